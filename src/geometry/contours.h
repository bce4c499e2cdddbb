// SPDX-License-Identifier: MIT
// Contours of a scalar field over a rectangle of the ground, by marching
// squares on a regular grid with every vertex on the true contour: each
// crossing of a cell's edge is found on the field itself (not interpolated),
// and each chord between two vertices is checked at its quarter points and
// middle; where one lies farther from the contour than a quarter of the
// tolerance (to first order: |f − level| / |∇f|), the point of the contour
// next to the chord's middle is inserted and both halves are checked again.
// A chord that cannot be brought within the tolerance (the field has a ridge
// or a trough narrower than a cell, which the grid does not resolve) leaves
// the line open there. So every line drawn lies on a true contour to the
// tolerance; a contour, or a piece of one, smaller than a cell may be missed.
// A region's boundary is always closed.
#pragma once

#include <functional>
#include <vector>

#include "geometry/lattice.h"

namespace hg::geometry {

using ScalarField = std::function<double(GroundPoint)>;

struct ContourGrid {
  double south = 0, north = 0, west = 0, east = 0;  // the rectangle, grid metres
  int columns = 1, rows = 1;                        // cells east and north
  double tolerance = 1;                             // metres of the ground

  double cellWidth() const { return (east - west) / columns; }
  double cellHeight() const { return (north - south) / rows; }
};

// The field's values at every node of the grid, row by row from the south
// west: (rows + 1) × (columns + 1).
std::vector<double> sampleField(const ContourGrid& grid, const ScalarField& field);

// The lines where the field equals `level`, each with the region where it is
// larger on its left (anticlockwise round a peak); a line that meets the
// rectangle's edge starts and ends there, any other is closed (its first
// point repeated at its end).
std::vector<std::vector<GroundPoint>> isolines(const ContourGrid& grid, const std::vector<double>& nodes,
                                               const ScalarField& field, double level);

// The region where the field exceeds `level`, clipped to the rectangle, as
// closed rings (first point repeated at the end): outer rings anticlockwise
// (east to the right, north up), holes clockwise.
std::vector<std::vector<GroundPoint>> regionRings(const ContourGrid& grid, const std::vector<double>& nodes,
                                                  const ScalarField& field, double level);

// Whether `p` lies inside a closed ring (even–odd rule).
bool insideRing(const std::vector<GroundPoint>& ring, GroundPoint p);

// Twice the signed area of a closed ring: positive when anticlockwise.
double ringArea2(const std::vector<GroundPoint>& ring);

}  // namespace hg::geometry
