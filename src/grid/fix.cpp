// SPDX-License-Identifier: MIT
#include "grid/fix.h"

#include "numeric/functions.h"

namespace hg::grid {

using numeric::ext;
using numeric::Extended;
using numeric::kDegreesPerRadian;
using numeric::kRadiansPerDegree;
using numeric::store;

namespace {

// The arcsine takes the direction from (Y2 - Y1) / D with D rounded to Single,
// a relative error of up to 2^-24, which it magnifies by the tangent of the
// direction: up to |Y2 - Y1| / |X2 - X1| * 2^-24 radians. The steps of every
// fix after it store the angle at B, Tba -/+ B and its radians to Single,
// together up to about 11 * 2^-24 radians. While the tangent stays within 8
// the arcsine thus adds less than the fix loses anyway, and its results are
// kept as they are; beyond it the error grows without bound as the baseline
// turns east-west (the whole angle off east-west once the sine reaches 1),
// and the arctangent of the two differences, exact in Extended, is used.
constexpr Extended kArcSineTangentLimit = 8;

bool arcSineHolds(Extended north, Extended west) {
  const Extended n = north < 0 ? -north : north;
  const Extended w = west < 0 ? -west : west;
  return w <= kArcSineTangentLimit * n;
}

}  // namespace

Baseline makeBaseline(Single X1, Single Y1, Single X2, Single Y2) {
  Baseline b{X1, Y1, X2, Y2, 0, 0};
  b.D = store(numeric::hypot(ext(X2) - ext(X1), ext(Y2) - ext(Y1)));
  if (b.D == 0) return b;  // coinciding stations: no fix is ever made

  const Extended north = ext(X1) - ext(X2);  // from B to A
  const Extended west = ext(Y2) - ext(Y1);
  if (!arcSineHolds(north, west)) {
    b.Tba = store(numeric::arcTan2(west, north) * kDegreesPerRadian);
    return b;
  }
  // D is rounded to Single and may come out a hair shorter than |Y2 - Y1|;
  // the sine of a direction is at most 1.
  Extended sine = west / ext(b.D);
  if (sine > 1) sine = 1;
  if (sine < -1) sine = -1;
  const Extended angle = numeric::arcSin(sine) * kDegreesPerRadian;
  if (X1 >= X2) {
    b.Tba = store(angle);
  } else {
    b.Tba = store(angle >= 0 ? 180 - angle : -180 - angle);
  }
  return b;
}

Extended directionErrorBound(Single X1, Single Y1, Single X2, Single Y2) {
  // Half a Single unit in the binade from 2^e is 2^e * 2^-24: Tba and B are at
  // most 180 degrees (binade from 128), Tba -/+ B less than 360 (from 256),
  // its radians less than 2 pi (from 4).
  constexpr Extended kHalfUnit = 0x1p-24L;
  Extended units = (128 + 128 + 256) * kRadiansPerDegree + 4;
  const Extended north = ext(X1) - ext(X2);
  const Extended west = ext(Y2) - ext(Y1);
  if (north != 0 && arcSineHolds(north, west)) {
    units = units + (west < 0 ? -west : west) / (north < 0 ? -north : north);
  }
  return units * kHalfUnit;
}

namespace {

// Direction t (degrees) in radians, rounded to Single.
Single radians(Single t) { return store(ext(t) * kRadiansPerDegree); }

// The point at range Db from B in the direction of sc. Kept inline so that
// the sine and cosine stay in the x87 registers.
[[gnu::always_inline]] inline Point stepFromB(const Baseline& b, Single Db, const numeric::SineCosine& sc) {
  const Extended dx = ext(Db) * sc.cos;
  const Extended dy = ext(Db) * sc.sin;
  return Point{store(ext(b.X2) + dx), store(ext(b.Y2) - dy)};
}

}  // namespace

Crossings fix(const Baseline& b, Single Da, Single Db) {
  Crossings result;
  if (b.D == 0 || !(Db > 0)) return result;

  // Law of cosines for the angle at B: (D^2 + Db^2 - Da^2) / (2 D Db).
  const Extended numerator = (ext(b.D) * ext(b.D) + ext(Db) * ext(Db)) - ext(Da) * ext(Da);
  const Extended denominator = (2 * ext(b.D)) * ext(Db);
  const Extended cosine = numerator / denominator;
  if (cosine < -1 || cosine > 1) return result;  // the circles do not meet

  // Both directions, and then both their sines and cosines, are taken before
  // either point, so that the second fsincos need not wait for the first
  // point.
  const Single B = store(numeric::arcCos(cosine) * kDegreesPerRadian);
  const Single right = radians(store(ext(b.Tba) - ext(B)));
  const Single left = radians(store(ext(b.Tba) + ext(B)));
  const numeric::SineCosine towardsRight = numeric::sinCos(ext(right));
  const numeric::SineCosine towardsLeft = numeric::sinCos(ext(left));
  result.point[0] = stepFromB(b, Db, towardsRight);
  result.count = 1;
  if (B == 0 || B == 180) return result;  // touching circles: one point

  result.point[1] = stepFromB(b, Db, towardsLeft);
  result.count = 2;
  return result;
}

}  // namespace hg::grid
