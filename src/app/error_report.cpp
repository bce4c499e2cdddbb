// SPDX-License-Identifier: MIT
#include "app/error_report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "numeric/faults.h"

namespace hg::app {

QString errorBoxText(const QString& message) {
  return QString::fromStdString(numeric::shownMessage(message.toStdString()));
}

QString applicationTitle(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

void showErrorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, applicationTitle(QCoreApplication::applicationFilePath()),
                  errorBoxText(message), QMessageBox::Ok, parent);
  box.setObjectName("ErrorBox");
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace hg::app
