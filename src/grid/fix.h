// SPDX-License-Identifier: MIT
// Two-range position fix: where the circle of range Da about station A meets
// the circle of range Db about station B.
//
// Directions are angles in degrees growing from north (+X) towards west (-Y):
// the unit step along direction t is (cos t, -sin t). The right-hand crossing
// (seen from B looking towards A, north up, east right) lies at direction
// Tba - B from station B, the left-hand one at Tba + B, where Tba is the
// direction from B to A and B the angle at station B of the triangle A, B,
// point (law of cosines).
#pragma once

#include "numeric/extended.h"

namespace hg::grid {

using numeric::Single;

struct Point {
  Single x = 0;  // northing, m
  Single y = 0;  // easting, m
};

// What depends on the two stations alone, computed once per run.
struct Baseline {
  Single X1 = 0, Y1 = 0;  // station A
  Single X2 = 0, Y2 = 0;  // station B
  Single D = 0;           // distance between the stations, m
  Single Tba = 0;         // direction from B to A, degrees
};

// D and Tba for stations A (X1, Y1) and B (X2, Y2). Tba is the true direction
// in (-180, 180]: the arcsine gives it for A north of or level with B, and is
// mirrored about the east-west axis when A lies south of B. For a baseline
// within about 7 degrees of east-west (|Y2 - Y1| > 8 |X2 - X1|) the direction
// comes from the arctangent of the two differences instead. Faults only when
// D overflows the Single range.
Baseline makeBaseline(Single X1, Single Y1, Single X2, Single Y2);

// The most, in radians, by which the Single steps of a fix with these
// stations can turn the direction from B to a crossing: the direction from B
// to A as makeBaseline takes it, the angle at B, their sum or difference and
// its radians, each rounded to Single. A crossing's range from A moves by at
// most its range from B times this.
numeric::Extended directionErrorBound(Single X1, Single Y1, Single X2, Single Y2);

// The crossings of one fix, right-hand first. count is 0 when the circles do
// not meet (or Db <= 0, or the stations coincide), 1 when they touch (the
// angle at B is exactly 0 or 180), else 2.
struct Crossings {
  int count = 0;
  Point point[2];
};

// The fix for ranges Da from A and Db from B, in metres. Every step is
// evaluated in Extended and stored to Single where the result is named; the
// coordinates of a crossing may overflow the Single range (a fault).
Crossings fix(const Baseline& baseline, Single Da, Single Db);

}  // namespace hg::grid
