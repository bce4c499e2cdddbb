// SPDX-License-Identifier: MIT
// The mathematical functions of the calculation, in Extended.
//
// Hypot, ArcCos, ArcSin and Round are built from their defining formulas, step
// by step, so their last bits are reproducible. The two-argument arctangent,
// the cosine and the sine are the x87 unit's own instructions (fpatan, fcos,
// fsin, and fsincos for both of one angle).
#pragma once

#include <cstdint>

#include "numeric/extended.h"

namespace hg::numeric {

// Radians to degrees and back, as the Extended values of the constants.
inline constexpr Extended kDegreesPerRadian = 57.295779513082320877L;
inline constexpr Extended kRadiansPerDegree = 0.017453292519943295769L;

// Larger magnitude times sqrt(1 + (smaller / larger)^2); the larger alone when
// the smaller is zero.
Extended hypot(Extended x, Extended y);

// Angle of (x, y), in (-pi, pi].
inline Extended arcTan2(Extended y, Extended x) {
  Extended r;
  // fpatan: st(0) = atan(st(1) / st(0)) with the quadrant of (st(0), st(1)).
  asm("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

// ArcTan2(sqrt((1 + x)(1 - x)), x); invalid operation when |x| > 1.
inline Extended arcCos(Extended x) {
  const Extended onePlus = 1 + x;
  const Extended oneMinus = 1 - x;
  const Extended product = onePlus * oneMinus;
  return arcTan2(squareRoot(product), x);
}

// ArcTan2(x, sqrt(1 - x*x)); invalid operation when |x| > 1.
Extended arcSin(Extended x);

// Cosine and sine of an angle in radians. The calculation only passes angles
// of at most a few turns; the x87 instructions accept |x| < 2^63.
inline Extended cos(Extended x) {
  Extended r;
  asm("fcos" : "=t"(r) : "0"(x));
  return r;
}

inline Extended sin(Extended x) {
  Extended r;
  asm("fsin" : "=t"(r) : "0"(x));
  return r;
}

// Sine and cosine of one angle from a single fsincos, which takes the angle
// through the same reduction as fsin and fcos and gives their bits (the tests
// compare the three over the angles the fix passes).
struct SineCosine {
  Extended sin;
  Extended cos;
};

inline SineCosine sinCos(Extended x) {
  SineCosine r;
  // fsincos: st(0) becomes the sine, then the cosine is pushed above it.
  asm("fsincos" : "=t"(r.cos), "=u"(r.sin) : "0"(x));
  return r;
}

// Nearest whole number, ties to even; invalid operation outside the 64-bit
// signed range.
std::int64_t round(Extended x);

}  // namespace hg::numeric
