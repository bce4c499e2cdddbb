// SPDX-License-Identifier: MIT
// The navigator's fix in the true model: where line `first` of one pair
// crosses line `second` of another, lines of constant geodesic range
// difference on the ellipsoid of the sheet's grid. The plane fix
// (geometry::positionFix) lies within metres of it on a sheet, so the search
// starts there and refines by Newton's method on the two range differences.
#pragma once

#include <optional>

#include "geodesy/true_lattice.h"
#include "geometry/lattice.h"

namespace hg::geodesy {

// The crossing of the true lines of the readings next to `start` (grid
// metres): both range differences hold to 0.1 mm. Nothing when the search
// does not settle within its steps, leaves the grid's domain, or meets lines
// that run parallel there.
std::optional<geometry::GroundPoint> trueCrossing(const GridEllipsoid& grid, const grid::RunValues& firstPair,
                                                  double first, const grid::RunValues& secondPair, double second,
                                                  geometry::GroundPoint start);

}  // namespace hg::geodesy
