// SPDX-License-Identifier: MIT
// One line of the true lattice: its listed points, swept as the plane
// calculation sweeps them, and its course traced across the sheet from edge
// crossing to edge crossing.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "geodesy/edge_sampling.h"
#include "geodesy/true_fix.h"
#include "geodesy/true_lattice.h"
#include "geometry/sheet.h"

namespace hg::geodesy::detail {

// What the sweep of every line shares.
struct Run {
  const TrueFix& fix;
  const geometry::Sheet& sheet;
  const std::array<Edge, 4>& edges;
  const std::array<std::vector<EdgeSample>, 4>& samples;
  const grid::RunValues& v;
  double Dmin, Dmax, step;
  double longestSegment = 0;  // of a course, grid metres
  // Ground metres per cm of paper, from the scale as typed: the listed
  // offsets' texts in cm.
  long double metresPerCm = 0;
  // Ranges from B that reach the sheet, and the one side of the line through
  // the stations the sheet lies on when it lies clear of that line.
  double DbLow = 0, DbHigh = 0;
  std::optional<Side> onlySide = std::nullopt;
};

// A bound on the ranges from B over the sheet, and the side the sheet keeps
// to, from the edge samples: between two samples a range can fall below the
// smaller by at most their spacing, and a sheet whose edges keep clear of the
// line through the stations by twice the spacing lies on one side of it. The
// clearance of a sample is its distance from that line on the sphere of the
// ellipsoid's equatorial radius, less 1 % of its range for the ellipsoid.
void screen(const std::array<std::vector<EdgeSample>, 4>& samples, bool BonSheet, Run& run);

struct LineResult {
  geometry::DrawnLine drawn;
  TrueLine truth;
  TrueRunStats stats;
};

// The line's points on the sheet, listed with the plane calculation's texts.
void listPoints(const Run& run, const GridEllipsoid& grid, LineResult& line);

// The line's course: pieces from edge crossing to edge crossing through the
// listed points, with vertices close enough that the straight segments stay
// within centimetres of the line.
void traceCourse(const Run& run, const GridEllipsoid& grid, LineResult& line);

}  // namespace hg::geodesy::detail
