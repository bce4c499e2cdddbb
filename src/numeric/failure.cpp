// SPDX-License-Identifier: MIT
#include "numeric/failure.h"

#include <algorithm>
#include <array>

namespace hg {

namespace {

struct Entry {
  FailureCode code;
  std::string_view name;
  std::string_view english;
};

// Each row comes from the same catalogue file, in the same order, as the FailureCode enum, so a
// code's numeric value is its row's index here.
constexpr Entry kCatalogue[] = {
#define HG_FAILURE(code, english) {FailureCode::code, #code, english},
#include "numeric/failure_catalogue.def"
#undef HG_FAILURE
};

const Entry& entry(FailureCode code) { return kCatalogue[static_cast<std::size_t>(code)]; }

}  // namespace

std::string_view englishTemplate(FailureCode code) { return entry(code).english; }

std::string_view failureName(FailureCode code) { return entry(code).name; }

const std::vector<FailureCode>& allFailureCodes() {
  // Filled once, on the first call, and shared by every later caller.
  static const std::vector<FailureCode> codes = [] {
    std::vector<FailureCode> all;
    for (const Entry& e : kCatalogue) all.push_back(e.code);
    return all;
  }();
  return codes;
}

Quoted::Quoted(std::string_view raw) : shown_(numeric::shownText(std::string(raw))) {}

Quoted Quoted::message(std::string_view raw) {
  constexpr std::size_t kShownCharacters = 1000;
  Quoted quoted;
  std::size_t characters = 0;
  // Counts characters, not bytes, and each one goes through shownText on its own, so shownText's
  // own cut at 40 never applies; at 1000 characters the rest is dropped and "…" is appended.
  for (std::size_t at = 0; at < raw.size(); ++characters) {
    if (characters == kShownCharacters) {
      quoted.shown_ += "\u2026";
      break;
    }
    const auto lead = static_cast<unsigned char>(raw[at]);
    // The byte count comes from the lead byte: 0xE2 takes 3 bytes, while a stray continuation byte
    // or a lead of 0xF8 or more takes 1; a sequence cut short at the end takes only what is left.
    const std::size_t bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    const std::size_t taken = std::min(bytes, raw.size() - at);
    quoted.shown_ += numeric::shownText(std::string(raw.substr(at, taken)));
    at += taken;
  }
  return quoted;
}

FailureArgument::FailureArgument(const Failure& reason) : value_(std::make_shared<const Failure>(reason)) {}

std::string withArguments(std::string_view text, const std::vector<std::string>& arguments) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      // %1 maps to arguments[0]; a mark with no matching argument is dropped, while "%0" or a
      // trailing "%" is copied as it stands.
      if (next >= '1' && next <= '9') {
        const std::size_t n = static_cast<std::size_t>(next - '1');
        if (n < arguments.size()) out += arguments[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string Failure::english() const {
  std::vector<std::string> texts;
  texts.reserve(arguments_.size());
  // A reason argument is put into words by its own english(), so nested failures come out in
  // English too.
  for (const FailureArgument& a : arguments_) texts.push_back(a.isReason() ? a.reason().english() : a.text());
  return withArguments(englishTemplate(code_), texts);
}

}  // namespace hg
