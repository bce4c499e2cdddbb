// SPDX-License-Identifier: MIT
// The map sheet as a value: its edges in grid metres and the scale it is
// printed at, with the sheet's sizes on the ground and on paper.
#pragma once

#include "geometry/points.h"

namespace hg::grid {
struct RunValues;
}

namespace hg::geometry {

struct Sheet {
  double Xn = 0, Xs = 0;  // the north and south edges (northing X), m
  double Yw = 0, Ye = 0;  // the west and east edges (easting Y), m
  // km on the ground per cm of paper (the run's c, scale / 10^5); 0 for edges
  // that come without a scale, whose sizes on paper are then meaningless.
  double c = 0;

  // Whether p lies on the sheet, or within `margin` metres beyond its edges.
  bool contains(GroundPoint p, double margin = 0) const {
    return p.X >= Xs - margin && p.X <= Xn + margin && p.Y >= Yw - margin && p.Y <= Ye + margin;
  }

  // On the ground, m.
  double height() const { return Xn - Xs; }
  double width() const { return Ye - Yw; }

  // Ground metres per cm and per mm of paper.
  double metresPerCm() const { return c * 1000; }
  double metresPerMm() const { return c * 100; }

  // On paper, cm and mm.
  double heightCm() const { return height() / 1000 / c; }
  double widthCm() const { return width() / 1000 / c; }
  double heightMm() const { return height() / metresPerMm(); }
  double widthMm() const { return width() / metresPerMm(); }
};

// The sheet of a run's values: its edges and c, each exactly as the run holds
// it.
Sheet sheetOf(const grid::RunValues& values);

}  // namespace hg::geometry
