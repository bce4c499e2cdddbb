// SPDX-License-Identifier: MIT
// Number texts: the entries' text to Extended, and Extended to the texts shown
// in the lists and captions.
//
// Both conversions read the process-wide decimal separator at every call. The
// window fixes it to "." when it is created; it is never changed afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/extended.h"

namespace hg::numeric {

// The process-wide number format (only its decimal separator matters here).
char decimalSeparator() noexcept;
void setDecimalSeparator(char separator) noexcept;

// Nearest Extended value to 10^k for 0 <= k <= 4608, or +infinity for larger k.
Extended powerOfTen(std::int64_t k);

// v * 10^n (v / 10^-n when n < 0) in at most three steps, each rounded to
// Extended: by 10^(|n| mod 32), by 10^(32 * ((|n| div 32) mod 16)), and by
// 10^(512 * (|n| div 512)).
Extended scaleByPowerOfTen(Extended v, std::int64_t n);

// Reads a number: blanks, one optional sign, digits with an optional
// separator and fraction (at least one of them), an optional exponent, blanks.
// Returns nothing when the text is not such a number or exceeds the Extended
// range.
std::optional<Extended> parseFloat(std::string_view text);

// parseFloat, failing with "'<text>' is not a valid floating point value".
Extended strToFloat(const std::string& text);

// General format with 15 significant digits: "3.833", "210", "0.0615",
// "9.999E-5", "1E15", "-2.5", "INF", "NAN".
std::string floatToStr(Extended v);

// The text of a stored Single, as the lists and captions show it.
inline std::string singleText(Single v) { return floatToStr(ext(v)); }

}  // namespace hg::numeric
