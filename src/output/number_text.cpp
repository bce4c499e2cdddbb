// SPDX-License-Identifier: MIT
#include "output/number_text.h"

#include <charconv>
#include <cmath>

namespace hg::output {

std::string fixedText(double value, int decimals) {
  // 309 digits before the point at most, the decimals, a sign and the point.
  char text[400];
  // A precision given with fixed format rounds to nearest as printf does; the only error is
  // running out of buffer, which returns an empty string.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  return std::string(text, end);
}

std::string fixedOrNonFiniteText(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const std::string text = fixedText(value, decimals);
  // Only a failed conversion gives an empty text here, and the cell then shows "nan".
  return text.empty() ? "nan" : text;
}

std::string shortestFixedText(float value) {
  char text[64];
  // Formatting the float itself, not a double, gives the fewest digits that read back as that
  // float: 0.18f is "0.18" rather than its longer double expansion.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return {};
  return std::string(text, end);
}

std::string significantText(double value, int digits) {
  char text[64];
  // General format works as "%.*g": trailing zeros are dropped and an exponent appears when the
  // exponent is below -4 or at least `digits`, so 100000 with 1 digit is "1e+05".
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  if (error != std::errc()) return {};
  return std::string(text, end);
}

std::string shortestText(double value) {
  char text[40];
  // With no format or precision, to_chars picks the shortest text that reads back exactly, fixed
  // or scientific, whichever is shorter.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return {};
  return std::string(text, end);
}

}  // namespace hg::output
