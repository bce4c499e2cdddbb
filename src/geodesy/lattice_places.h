// SPDX-License-Identifier: MIT
// Between the sheet's grid and the ellipsoid for the true lattice, with the
// messages that name a place the grid cannot take.
#pragma once

#include <optional>
#include <string>

#include "geodesy/true_lattice.h"

namespace hg::geodesy::detail {

// "X 5600000, Y 4300000" for messages.
std::string coordinates(double X, double Y);
// Whole kilometres for messages.
std::string kilometres(double metres);

// The grid's toGeographic with its failure as a reason; nothing when the
// point is outside the projection's domain.
std::optional<GeodeticPoint> geographic(const GridEllipsoid& grid, double X, double Y,
                                        std::optional<Failure>& reason);

// A station on the ellipsoid; throws OutsideGrid naming it.
GeodeticPoint station(const GridEllipsoid& grid, double X, double Y, const char* name);

// A place of the sheet on the ellipsoid; throws OutsideGrid naming it.
GeodeticPoint sheetPlace(const GridEllipsoid& grid, double X, double Y);

// The grid place of a point on the ellipsoid; nothing when it is outside the
// projection's domain (and so off the sheet).
std::optional<geometry::GroundPoint> gridPlace(const GridEllipsoid& grid, GeodeticPoint p);

}  // namespace hg::geodesy::detail
