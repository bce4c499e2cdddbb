// SPDX-License-Identifier: MIT
#include "numeric/faults.h"

#include <utf8.h>

#include <iterator>

namespace hg::numeric {

const char* FloatFault::message(Fault kind) noexcept {
  switch (kind) {
    case Fault::InvalidOperation:
      return "Invalid floating point operation";
    case Fault::DivisionByZero:
      return "Floating point division by zero";
    case Fault::Overflow:
      return "Floating point overflow";
  }
  return "Invalid floating point operation";
}

FloatFault::FloatFault(Fault kind) : Error(message(kind)), kind_(kind) {}

namespace {

// Characters that would not show as themselves in a message: the control
// characters (C0, DEL, C1), the line and paragraph separators, the marks and
// overrides of bidirectional text, which would reorder the message, and the
// zero-width characters and byte order mark, which would hide a difference.
bool invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace

std::string shownText(const std::string& text) {
  constexpr std::size_t kShownCharacters = 40;
  constexpr char32_t kReplacement = 0xFFFD;
  std::string valid;
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), kReplacement);
  std::string shown;
  auto it = valid.cbegin();
  for (std::size_t n = 0; it != valid.cend() && n < kShownCharacters; ++n) {
    const char32_t c = utf8::unchecked::next(it);
    utf8::append(invisible(c) ? kReplacement : c, shown);
  }
  if (it != valid.cend()) shown += "\u2026";
  return shown;
}

namespace {

std::string conversionMessage(const std::string& text) {
  std::string message = "'";
  message += shownText(text);
  message += "' is not a valid floating point value";
  return message;
}

}  // namespace

ConversionError::ConversionError(const std::string& text) : Error(conversionMessage(text)), text_(text) {}

std::string shownMessage(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

}  // namespace hg::numeric
