// SPDX-License-Identifier: MIT
// Numbers as the files and the standard output write them: "." as the decimal
// point and no grouping, whatever LANG, LC_ALL or LC_NUMERIC say and whether or
// not a Qt application object has switched the C library to the user's locale.
// Every writer outside the exact core formats its numbers here; the core's own
// texts (the lists' digits) come from numeric::floatToStr.
#pragma once

#include <string>

namespace hg::output {

// `value` with `decimals` digits after the point, rounded to nearest as
// printf's "%.*f" rounds it: fixedText(49.90366804, 7) is "49.9036680".
std::string fixedText(double value, int decimals);

// The same, "nan", "inf" or "-inf" for a value that is not finite: the
// tables' cells.
std::string fixedOrNonFiniteText(double value, int decimals);

// The shortest text that reads back as `value`: "1", "0.25", "1e+20".
std::string shortestText(double value);

// The shortest text without an exponent that reads back as the same single
// value: "0.18", "5600000" (an entry as typed, where it was exact); empty
// when it does not fit.
std::string shortestFixedText(float value);

// `value` to `digits` significant digits: "1e+05", "0.333".
std::string significantText(double value, int digits);

}  // namespace hg::output
