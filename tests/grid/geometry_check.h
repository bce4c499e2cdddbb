// SPDX-License-Identifier: MIT
// Independent checks of listed points in double precision: a point of line G
// has range from A minus range from B equal to G*W - Dab.
#pragma once

#include <algorithm>
#include <cmath>

#include "grid/calculation.h"

namespace hg::grid::testing {

inline double rangeDifference(const RunValues& v, double X, double Y) {
  return std::hypot(X - v.Xa, Y - v.Ya) - std::hypot(X - v.Xb, Y - v.Yb);
}

// A listed point (offsets in metres) lies on the sheet and within `metres` of
// its line, give or take the Single rounding of the calculation:
// - each sweep step rounds R1 and R2 to the nearest Single (a relative 6e-8),
//   and steps of one size in one binade round alike, so R1 - R2 drifts with
//   the number of steps;
// - the law of cosines takes the angle at B from Single ranges; its cosine is
//   off by about 1e-7 of (D^2 + Db^2 + Da^2) / (2 D Db), which moves the point
//   along the circle about B by Db times that over the sine of the angle.
// With `rounding` false the allowance is `metres` alone.
inline bool onSheetAndLine(const RunValues& v, Single line, Single north, Single east, double metres = 2,
                           bool rounding = true) {
  const bool onSheet = north >= 0 && double(north) <= double(v.Xn) - v.Xs && east >= 0 &&
                       double(east) <= double(v.Ye) - v.Yw;
  const double X = double(v.Xs) + north, Y = double(v.Yw) + east;
  const double expected = (double(line) * v.W - v.Dab) * 1000;
  const double ra = std::hypot(X - v.Xa, Y - v.Ya), rb = std::hypot(X - v.Xb, Y - v.Yb);
  const double d = std::hypot(double(v.Xb) - v.Xa, double(v.Yb) - v.Ya);
  const double steps = (ra / 1000 - v.Dmin) / (5 * double(v.c)) + 1;
  const double cosB = (d * d + rb * rb - ra * ra) / (2 * d * rb);
  const double sinB = std::sqrt(std::max(1e-24, 1 - cosB * cosB));
  const double cosineError = 1e-7 * (d * d + rb * rb + ra * ra) / (2 * d * rb);
  const double tolerance = metres + (rounding ? (steps + 32) * (ra + rb) * 6e-8 + rb * cosineError / sinB : 0);
  return onSheet && std::abs(rangeDifference(v, X, Y) - expected) <= tolerance;
}

// How far a listed point (offsets in metres) lies off its line, in
// wavelengths.
inline double wavelengthsOffLine(const RunValues& v, Single line, Single north, Single east) {
  const double X = double(v.Xs) + north, Y = double(v.Yw) + east;
  const double expected = (double(line) * v.W - v.Dab) * 1000;
  return std::abs(rangeDifference(v, X, Y) - expected) / std::abs(double(v.W) * 1000);
}

// Length in metres of line G inside the sheet, traced by both crossings of
// the range circles in steps of half a millimetre of paper.
inline double lengthOnSheet(const RunValues& v, Single G) {
  const double delta = (double(G) * v.W - v.Dab) * 1000;  // ra - rb
  const double bx = double(v.Xb) - v.Xa, by = double(v.Yb) - v.Ya;
  const double d = std::hypot(bx, by);
  const double step = double(v.c) * 1000 * 0.05;
  auto inside = [&](double X, double Y) { return X >= v.Xs && X <= v.Xn && Y >= v.Yw && Y <= v.Ye; };
  double total = 0;
  for (int side = -1; side <= 1; side += 2) {
    bool havePrev = false;
    double px = 0, py = 0;
    for (double ra = double(v.Dmin) * 1000; ra <= double(v.Dmax) * 1000 + step; ra += step) {
      const double rb = ra - delta;
      // Foot of the chord along A->B at distance a from A, half chord h.
      const double a = (ra * ra - rb * rb + d * d) / (2 * d);
      const double h2 = ra * ra - a * a;
      if (rb <= 0 || h2 < 0) {
        havePrev = false;
        continue;
      }
      const double h = std::sqrt(h2) * side;
      const double X = v.Xa + (a * bx - h * by) / d;
      const double Y = v.Ya + (a * by + h * bx) / d;
      const bool in = inside(X, Y);
      if (in && havePrev) total += std::hypot(X - px, Y - py);
      havePrev = in;
      px = X;
      py = Y;
    }
  }
  return total;
}

}  // namespace hg::grid::testing
