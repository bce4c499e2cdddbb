#include "grid/fix.h"

#include "numeric/functions.h"

namespace hg::grid {

using numeric::ext;
using numeric::Extended;
using numeric::kDegreesPerRadian;
using numeric::kRadiansPerDegree;
using numeric::store;

Baseline makeBaseline(Single X1, Single Y1, Single X2, Single Y2) {
  Baseline b{X1, Y1, X2, Y2, 0, 0};
  b.D = store(numeric::hypot(ext(X2) - ext(X1), ext(Y2) - ext(Y1)));
  if (b.D == 0) return b;  // coinciding stations: no fix is ever made

  // D is rounded to Single and may come out a hair shorter than |Y2 - Y1|;
  // the sine of a direction is at most 1.
  Extended sine = (ext(Y2) - ext(Y1)) / ext(b.D);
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

namespace {

// The point at range Db from B in direction t (degrees).
Point stepFromB(const Baseline& b, Single Db, Single t) {
  const Single r = store(ext(t) * kRadiansPerDegree);
  const Extended dx = ext(Db) * numeric::cos(ext(r));
  const Extended dy = ext(Db) * numeric::sin(ext(r));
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

  const Single B = store(numeric::arcCos(cosine) * kDegreesPerRadian);
  const Single Tbp = store(ext(b.Tba) - ext(B));
  result.point[0] = stepFromB(b, Db, Tbp);
  result.count = 1;
  if (B == 0 || B == 180) return result;  // touching circles: one point

  const Single Tbq = store(ext(b.Tba) + ext(B));
  result.point[1] = stepFromB(b, Db, Tbq);
  result.count = 2;
  return result;
}

}  // namespace hg::grid
