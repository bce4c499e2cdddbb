// The mathematical functions of the calculation, in Extended.
//
// Hypot, ArcCos, ArcSin and Round are built from their defining formulas, step
// by step, so their last bits are reproducible. The two-argument arctangent,
// the cosine and the sine are the x87 unit's own instructions (fpatan, fcos,
// fsin).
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
Extended arcTan2(Extended y, Extended x);

// ArcTan2(sqrt((1 + x)(1 - x)), x); invalid operation when |x| > 1.
Extended arcCos(Extended x);

// ArcTan2(x, sqrt(1 - x*x)); invalid operation when |x| > 1.
Extended arcSin(Extended x);

// Cosine and sine of an angle in radians. The calculation only passes angles
// of at most a few turns; the x87 instructions accept |x| < 2^63.
Extended cos(Extended x);
Extended sin(Extended x);

// Nearest whole number, ties to even; invalid operation outside the 64-bit
// signed range.
std::int64_t round(Extended x);

}  // namespace hg::numeric
