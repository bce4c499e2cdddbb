// SPDX-License-Identifier: MIT
// A failure as a value: what went wrong (a code of the catalogue) and what it
// quotes, made where it happens. Inside a floor a FailureError may carry it;
// at a floor's edge and across a module's interface it travels as an Outcome,
// returned, never thrown. Only the two faces put it into words: the command
// line in English (english()), the window through Qt's translation system,
// with the catalogue's English text as the source of each translation.
//
// A text from the user or from a file enters a failure only as a Quoted,
// which applies the entry fields' rule (numeric::shownText) when it is made.
// The original calculation's own refusals (grid::RunRefused, FloatFault,
// ConversionError) keep their exact texts and are not failures of this kind.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "numeric/faults.h"

namespace hg {

// Every failure the product reports in words of its own. Each entry of
// numeric/failure_catalogue.def is a code and its English text, in which %1 …
// %9 stand for the arguments in the order given.
enum class FailureCode : std::uint16_t {
#define HG_FAILURE(code, english) code,
#include "numeric/failure_catalogue.def"
#undef HG_FAILURE
};

// The English text of a code, with its %n marks; the source text of the
// window's translation (context "hg::Failure").
std::string_view englishTemplate(FailureCode code);

// The code's name as written in the catalogue ("SheetNumberOutOfRange").
std::string_view failureName(FailureCode code);

// Every code of the catalogue, in its order.
const std::vector<FailureCode>& allFailureCodes();

// A text from the user or from a file (a name, a path, a field, a CRS's own
// name), as a message shows it: numeric::shownText applied once, here.
class Quoted {
 public:
  explicit Quoted(std::string_view raw);
  // A library's own message that may hold a file's or the user's text (a
  // parser's reason, PROJ's words): every character through the same rule,
  // without the cut at 40, the whole cut after 1000 characters with "…".
  static Quoted message(std::string_view raw);
  const std::string& text() const noexcept { return shown_; }

 private:
  Quoted() = default;
  std::string shown_;
};

class Failure;

// One argument of a failure: a text of the program's own (a number, an
// option's name, a scale), a Quoted text of the user's, or another failure
// (a reason), put into words in the same language as the one quoting it.
class FailureArgument {
 public:
  FailureArgument(const Quoted& quoted) : value_(quoted.text()) {}       // NOLINT
  FailureArgument(const Failure& reason);                                // NOLINT
  FailureArgument(long long number) : value_(std::to_string(number)) {}  // NOLINT
  FailureArgument(int number) : value_(std::to_string(number)) {}        // NOLINT
  // A text the program made itself (never one the user typed).
  static FailureArgument own(std::string text) { return FailureArgument(std::move(text), 0); }

  bool isReason() const noexcept { return std::holds_alternative<std::shared_ptr<const Failure>>(value_); }
  const std::string& text() const { return std::get<std::string>(value_); }
  const Failure& reason() const { return *std::get<std::shared_ptr<const Failure>>(value_); }

 private:
  FailureArgument(std::string text, int) : value_(std::move(text)) {}
  std::variant<std::string, std::shared_ptr<const Failure>> value_;
};

class Failure {
 public:
  explicit Failure(FailureCode code, std::initializer_list<FailureArgument> arguments = {})
      : code_(code), arguments_(arguments) {}
  Failure(FailureCode code, std::vector<FailureArgument> arguments)
      : code_(code), arguments_(std::move(arguments)) {}

  FailureCode code() const noexcept { return code_; }
  const std::vector<FailureArgument>& arguments() const noexcept { return arguments_; }

  // The command line's words: the English text with its arguments in place
  // (reasons in English too).
  std::string english() const;

 private:
  FailureCode code_;
  std::vector<FailureArgument> arguments_;
};

// A text with "%1" … "%9" replaced by arguments[0] … [8] in one pass (a "%n"
// inside an argument stays as it is); "%%" is a percent sign.
std::string withArguments(std::string_view text, const std::vector<std::string>& arguments);

// A failure carried inside a floor. Derived from numeric::Error so that a
// face that reads what() gets the English words.
class FailureError : public numeric::Error {
 public:
  explicit FailureError(Failure failure) : numeric::Error(failure.english()), failure_(std::move(failure)) {}
  const Failure& failure() const noexcept { return failure_; }

 private:
  Failure failure_;
};

// The result of a step that may fail: its value, or the failure.
template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}            // NOLINT
  Outcome(Failure failure) : value_(std::move(failure)) {}  // NOLINT

  bool ok() const noexcept { return std::holds_alternative<T>(value_); }
  explicit operator bool() const noexcept { return ok(); }
  const T& value() const& { return std::get<T>(value_); }
  T& value() & { return std::get<T>(value_); }
  T&& value() && { return std::get<T>(std::move(value_)); }
  const T* operator->() const { return &value(); }
  const T& operator*() const& { return value(); }
  const Failure& failure() const { return std::get<Failure>(value_); }

 private:
  std::variant<T, Failure> value_;
};

// A step that yields nothing but may fail.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::make_shared<const Failure>(std::move(failure))) {}  // NOLINT

  bool ok() const noexcept { return !failure_; }
  explicit operator bool() const noexcept { return ok(); }
  const Failure& failure() const { return *failure_; }

 private:
  std::shared_ptr<const Failure> failure_;
};

// Runs `step` (which may throw FailureError) and returns its outcome: for a
// floor's edge, so that nothing thrown inside crosses it.
template <class Step>
auto outcomeOf(Step&& step) -> Outcome<decltype(step())> {
  try {
    if constexpr (std::is_void_v<decltype(step())>) {
      step();
      return {};
    } else {
      return step();
    }
  } catch (const FailureError& e) {
    return e.failure();
  }
}

}  // namespace hg
