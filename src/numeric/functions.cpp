// SPDX-License-Identifier: MIT
#include "numeric/functions.h"

namespace hg::numeric {

Extended hypot(Extended x, Extended y) {
  const Extended a = x < 0 ? -x : x;
  const Extended b = y < 0 ? -y : y;
  const Extended larger = a > b ? a : b;
  const Extended smaller = a > b ? b : a;
  if (smaller == 0) return larger;
  const Extended q = smaller / larger;
  const Extended q2 = q * q;
  const Extended sum = 1 + q2;
  const Extended root = squareRoot(sum);
  return larger * root;
}

Extended arcSin(Extended x) {
  const Extended square = x * x;
  const Extended rest = 1 - square;
  return arcTan2(x, squareRoot(rest));
}

std::int64_t round(Extended x) {
  // Adding 2^63 to a magnitude below 2^63 leaves a number whose unit in the
  // last place is 1, so the addition itself rounds to a whole number, ties to
  // even; subtracting 2^63 again is exact.
  constexpr Extended kTwo63 = 9223372036854775808.0L;
  const bool negative = x < 0;
  const Extended magnitude = negative ? -x : x;
  if (!(magnitude < kTwo63)) {
    if (x == -kTwo63) return INT64_MIN;
    throw FloatFault(Fault::InvalidOperation);  // also catches a NaN
  }
  const Extended shifted = magnitude + kTwo63;
  const Extended whole = shifted - kTwo63;
  if (whole >= kTwo63) {
    if (negative) return INT64_MIN;
    throw FloatFault(Fault::InvalidOperation);
  }
  const auto n = static_cast<std::int64_t>(whole);
  return negative ? -n : n;
}

}  // namespace hg::numeric
