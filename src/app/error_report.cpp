// SPDX-License-Identifier: MIT
#include "app/error_report.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "numeric/faults.h"

namespace hg::app {

namespace {

// Shown as U+FFFD: what could move the cursor, clear or reorder what is shown.
bool hidden(char32_t c) {
  // C0 and C1 control codes are hidden: everything below U+0020, and U+007F to U+009F. The line
  // break is the one exception; boxText already handles it before calling this function.
  if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return c != u'\n';
  // Hides the Arabic letter mark, the left-to-right and right-to-left marks, U+2028 to U+202E (the
  // line and paragraph separators and the embeddings and overrides), and the isolates U+2066 to
  // U+2069.
  return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

// Works on UCS-4 code points rather than UTF-16 units, so neither a replacement nor a cut ever
// splits a surrogate pair.
QString boxText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  qsizetype line = 0;  // characters of the line so far
  bool cut = false;
  const QList<uint> characters = text.toUcs4();
  for (const uint c : characters) {
    if (c == u'\n') {
      shown += u'\n';
      line = 0;
      cut = false;
      continue;
    }
    if (cut) continue;
    // The count is per line. With kBoxLineLimit at 1000, the 1001st character of a line becomes
    // "…" and the rest of that line is dropped, until a line break resets both line and cut.
    if (line == kBoxLineLimit) {
      shown += QChar(0x2026);
      cut = true;
      continue;
    }
    const char32_t character = hidden(char32_t(c)) ? U'\uFFFD' : char32_t(c);
    shown += QString::fromUcs4(&character, 1);
    ++line;
  }
  return shown;
}

QString errorBoxText(const QString& message) {
  // shownMessage works on std::string, so the text takes a UTF-8 round trip before boxText cleans
  // it.
  return boxText(QString::fromStdString(numeric::shownMessage(message.toStdString())));
}

QString applicationTitle(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  const qsizetype dot = name.indexOf(u'.');
  // The name is cut at its first dot, so "grid.v2.exe" gives "grid".
  if (dot >= 0) name.truncate(dot);
  // An empty name gives an empty title before left() and mid() run, for example a name that starts
  // with a dot such as ".hidden".
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

QString boxTitle() { return applicationTitle(QCoreApplication::applicationFilePath()); }

void showErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, boxTitle(), errorBoxText(message), QMessageBox::Ok, parent);
  box.setObjectName("ErrorBox");
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

QMessageBox::StandardButton askInBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, boxTitle(), boxText(text), buttons, parent);
  // NoButton leaves the choice of the default button to Qt.
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace hg::app
