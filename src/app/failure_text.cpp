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

QString windowText(const std::exception& thrown) {
  if (const auto* failure = dynamic_cast<const FailureError*>(&thrown)) return windowText(failure->failure());
  return QString::fromStdString(thrown.what());
}

Failure reported(const std::string& words) {
  // The safe writer still words its failures itself ("Cannot write PATH:
  // REASON", output::cannotWrite): told as the catalogue's, so that the
  // window says it in its language, until the writer returns failures.
  constexpr std::string_view kCannotWrite = "Cannot write ";
  if (const std::size_t colon = words.rfind(": ");
      words.starts_with(kCannotWrite) && colon != std::string::npos && colon > kCannotWrite.size()) {
    const std::string path = words.substr(kCannotWrite.size(), colon - kCannotWrite.size());
    return Failure(FailureCode::CannotWrite,
                   {FailureArgument::own(path), FailureArgument::own(words.substr(colon + 2))});
  }
  return Failure(FailureCode::Reported, {FailureArgument::own(words)});
}

}  // namespace hg::app
