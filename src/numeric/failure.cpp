// SPDX-License-Identifier: MIT
#include "numeric/failure.h"

#include <array>

namespace hg {

namespace {

struct Entry {
  FailureCode code;
  std::string_view name;
  std::string_view english;
};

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
  static const std::vector<FailureCode> codes = [] {
    std::vector<FailureCode> all;
    for (const Entry& e : kCatalogue) all.push_back(e.code);
    return all;
  }();
  return codes;
}

Quoted::Quoted(std::string_view raw) : shown_(numeric::shownText(std::string(raw))) {}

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
  for (const FailureArgument& a : arguments_) texts.push_back(a.isReason() ? a.reason().english() : a.text());
  return withArguments(englishTemplate(code_), texts);
}

}  // namespace hg
