// SPDX-License-Identifier: MIT
// How the window tells the user something in a box: one title (made from the
// executable's name) on every box, and a text that never carries a control
// character, a bidirectional mark or a line over kBoxLineLimit characters.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace hg::app {

// The longest line a box shows; a longer one is cut with "…".
inline constexpr qsizetype kBoxLineLimit = 1000;

// `text` as a box may show it: every control character but the line break,
// every line or paragraph separator and bidirectional mark as U+FFFD, and
// each line cut after kBoxLineLimit characters (never inside a character).
QString boxText(const QString& text);

// The message as the error box shows it (boxText): a full stop is added when
// the last character's code is above that of the full stop.
QString errorBoxText(const QString& message);

// The title made from the executable's file name: without its directory, cut
// at its first full stop, the first character in upper case and the rest in
// lower case ("hypergrid" gives "Hypergrid", "GRID.EXE" gives "Grid").
QString applicationTitle(const QString& executablePath);
// The title of every box the window shows: applicationTitle of the program.
QString boxTitle();

// Shows the application-modal box with the stop icon and one OK button, and
// returns when it is closed.
void showErrorBox(QWidget* parent, const QString& message);

// Shows a box with `icon`, `text` (through boxText) and `buttons` under the
// one title; returns the button pressed.
QMessageBox::StandardButton askInBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace hg::app
