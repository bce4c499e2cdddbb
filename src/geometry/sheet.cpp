// SPDX-License-Identifier: MIT
#include "geometry/sheet.h"

#include "grid/calculation.h"

namespace hg::geometry {

// The field order matches Sheet's: north, south, west, east, then c.
Sheet sheetOf(const grid::RunValues& v) { return {v.Xn, v.Xs, v.Yw, v.Ye, v.c}; }

}  // namespace hg::geometry
