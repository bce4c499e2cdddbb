// SPDX-License-Identifier: MIT
#include "app/failure_text.h"

#include <QCoreApplication>

namespace hg::app {

QString windowText(const Failure& failure) {
  std::vector<std::string> texts;
  texts.reserve(failure.arguments().size());
  // Arguments that are themselves failures are rendered recursively, so they come out in the
  // window's language; plain arguments keep their own text.
  for (const FailureArgument& a : failure.arguments())
    texts.push_back(a.isReason() ? windowText(a.reason()).toStdString() : a.text());
  // The catalogue's texts are literals: their views end in a NUL.
  const QString translated = QCoreApplication::translate("hg::Failure", englishTemplate(failure.code()).data());
  // withArguments puts the argument texts into the translated template. The QString to std::string
  // round trip is UTF-8.
  return QString::fromStdString(withArguments(translated.toStdString(), texts));
}

QString windowText(const std::exception& thrown) {
  // Only a FailureError carries a catalogued failure. Any other exception shows its what() as
  // given, untranslated.
  if (const auto* failure = dynamic_cast<const FailureError*>(&thrown)) return windowText(failure->failure());
  return QString::fromStdString(thrown.what());
}

Failure reported(const std::string& words) { return Failure(FailureCode::Reported, {FailureArgument::own(words)}); }

}  // namespace hg::app
