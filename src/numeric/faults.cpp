#include "numeric/faults.h"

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

ConversionError::ConversionError(const std::string& text)
    : Error("'" + text + "' is not a valid floating point value"), text_(text) {}

std::string shownMessage(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

}  // namespace hg::numeric
