// SPDX-License-Identifier: MIT
#include "cli/number_list.h"

#include <charconv>
#include <cmath>

namespace hg::cli {

// Blanks are trimmed by hand because from_chars takes none. Other text must be consumed to its
// last character, and the value must be finite. For example, "5m" stops at 'm', "0x10" stops at
// 'x', "1e999" reports out of range and "nan" fails isfinite.
std::optional<double> parseNumber(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  // An empty or all-blank text has no first character; returning here also keeps `last + 1` from
  // being computed from npos.
  if (first == std::string::npos) return std::nullopt;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

Outcome<std::vector<double>> parseNumberList(const std::vector<std::string>& values, FailureCode refusal) {
  std::vector<double> numbers;
  for (const std::string& value : values) {
    // Each value is cut at every comma, including a trailing one. "10," yields "10" and then "",
    // and the empty item is refused.
    for (std::size_t from = 0;;) {
      const std::size_t comma = value.find(',', from);
      const std::string item = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      const std::optional<double> number = parseNumber(item);
      // The whole list fails on the first bad item, and the numbers already read are dropped.
      if (!number) return Failure(refusal, {Quoted(item)});
      numbers.push_back(*number);
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  return numbers;
}

}  // namespace hg::cli
