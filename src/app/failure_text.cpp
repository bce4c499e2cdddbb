// SPDX-License-Identifier: MIT
#include "app/failure_text.h"

#include <QCoreApplication>

namespace hg::app {

QString windowText(const Failure& failure) {
  std::vector<std::string> texts;
  texts.reserve(failure.arguments().size());
  for (const FailureArgument& a : failure.arguments())
    texts.push_back(a.isReason() ? windowText(a.reason()).toStdString() : a.text());
  // The catalogue's texts are literals: their views end in a NUL.
  const QString translated = QCoreApplication::translate("hg::Failure", englishTemplate(failure.code()).data());
  return QString::fromStdString(withArguments(translated.toStdString(), texts));
}

}  // namespace hg::app
