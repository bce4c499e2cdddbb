// SPDX-License-Identifier: MIT
// How a failed run is reported: a modal box titled after the program.
#pragma once

#include <QString>

class QWidget;

namespace hg::app {

// The message as the box shows it: a full stop is added when the last
// character's code is above that of the full stop.
QString errorBoxText(const QString& message);

// The title made from the executable's file name: without its directory, cut
// at its first full stop, the first character in upper case and the rest in
// lower case ("hypergrid" gives "Hypergrid", "GRID.EXE" gives "Grid").
QString applicationTitle(const QString& executablePath);

// Shows the application-modal box with the stop icon and one OK button, and
// returns when it is closed.
void showErrorBox(QWidget* parent, const QString& message);

}  // namespace hg::app
