// SPDX-License-Identifier: MIT
// The failures that end a run, each carrying the exact text the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace hg::numeric {

// Base of every failure reported to the user; what() is the message as shown
// (the window adds the closing full stop).
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Fault { InvalidOperation, DivisionByZero, Overflow };

// An arithmetic fault of the floating-point unit.
class FloatFault : public Error {
 public:
  explicit FloatFault(Fault kind);
  Fault kind() const noexcept { return kind_; }
  static const char* message(Fault kind) noexcept;

 private:
  Fault kind_;
};

// A text as a message shows it: UTF-8 with every invalid sequence, control
// character, line separator and bidirectional mark as U+FFFD, cut after 40
// characters with "…" (never inside a character).
std::string shownText(const std::string& text);

// A text that is not a number. The message quotes shownText(text); text()
// is the text as it was.
class ConversionError : public Error {
 public:
  explicit ConversionError(const std::string& text);
  const std::string& text() const noexcept { return text_; }

 private:
  std::string text_;
};

// A failure's message as it is shown to the user: with a full stop added when
// its last character's code is above that of the full stop (any letter, digit
// or non-ASCII character). UTF-8 in and out.
std::string shownMessage(const std::string& message);

}  // namespace hg::numeric
