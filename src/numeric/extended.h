// SPDX-License-Identifier: MIT
// Extended and Single arithmetic with explicit fault checks.
//
// Every quantity of the grid calculation is a Single (32-bit float). Arithmetic
// between them runs in Extended (the 80-bit x87 format: 64-bit significand,
// 15-bit exponent) and is rounded to Single only where a value is stored. In
// C++ a `float - float` is evaluated in single precision, so every operand is
// widened with `ext()` before it takes part in an expression, and every store
// goes through `store()`, which also checks for overflow.
//
// The three arithmetic faults (invalid operation, division by zero, overflow)
// are detected by explicit checks at the operation that would cause them, never
// by floating-point traps.
#pragma once

#include <cmath>
#include <limits>

#include "numeric/faults.h"

namespace hg::numeric {

using Extended = long double;
using Single = float;

static_assert(std::numeric_limits<Extended>::digits == 64 && std::numeric_limits<Extended>::max_exponent == 16384 &&
                  std::numeric_limits<Extended>::radix == 2,
              "hypergrid needs the 80-bit extended format as long double "
              "(x86 or x86-64 with the x87 unit); this target does not have it");
static_assert(std::numeric_limits<Single>::digits == 24 && std::numeric_limits<Single>::max_exponent == 128,
              "hypergrid needs IEEE single precision as float");

// Widens a Single exactly.
constexpr Extended ext(Single s) { return static_cast<Extended>(s); }

// Rounds to Single (nearest, ties to even). A rounded magnitude beyond the
// largest Single is an overflow fault; values below the Single range become
// subnormal or zero without a fault.
inline Single store(Extended v) {
  const Single s = static_cast<Single>(v);
  if (std::isinf(s)) throw FloatFault(Fault::Overflow);
  return s;
}

// a / b with the faults of the x87 unit: 0/0 is an invalid operation, any other
// value over zero a division by zero, a quotient beyond the Extended range an
// overflow.
inline Extended divide(Extended a, Extended b) {
  if (b == 0) throw FloatFault(a == 0 ? Fault::InvalidOperation : Fault::DivisionByZero);
  const Extended q = a / b;
  if (std::isinf(q)) throw FloatFault(Fault::Overflow);
  return q;
}

// Square root, correctly rounded; a negative operand is an invalid operation.
inline Extended squareRoot(Extended v) {
  if (v < 0) throw FloatFault(Fault::InvalidOperation);
  return std::sqrt(v);
}

}  // namespace hg::numeric
