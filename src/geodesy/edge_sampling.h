// SPDX-License-Identifier: MIT
// The sheet's edges sampled for the true lattice: the geodesic ranges from
// both stations along each edge, dense enough that every line crosses an edge
// at most once between two samples, shared by every line of a run.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "geodesy/true_fix.h"
#include "geodesy/true_lattice.h"

namespace hg::geodesy::detail {

// One edge of the sheet: the points (fixed, w) or (w, fixed) for w from `from`
// to `to`, so that every point taken on it lies exactly on it.
struct Edge {
  bool fixedX;
  double fixed, from, to;
  geometry::GroundPoint at(double w) const {
    return fixedX ? geometry::GroundPoint{fixed, w} : geometry::GroundPoint{w, fixed};
  }
};

struct EdgeSample {
  double w;
  Ranges ranges;
  double difference() const { return ranges.fromA - ranges.fromB; }
};

// The ranges of a place of the sheet; counts the two inverse solutions.
Ranges rangesAt(const TrueFix& fix, const GridEllipsoid& grid, geometry::GroundPoint p, std::size_t& solutions);

// The place on [a, b] where value(w) is largest, to 1 mm, by golden section.
template <class Value>
double largestOn(double a, double b, const Value& value) {
  const double r = (std::sqrt(5.0) - 1) / 2;
  double x1 = b - r * (b - a), x2 = a + r * (b - a);
  double f1 = value(x1), f2 = value(x2);
  for (int i = 0; i < 200 && std::abs(b - a) > 1e-3; ++i) {
    if (f1 < f2) {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + r * (b - a);
      f2 = value(x2);
    } else {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - r * (b - a);
      f1 = value(x1);
    }
  }
  return f1 < f2 ? x2 : x1;
}

// The ranges along an edge, sampled at least every 5 cm of paper and at every
// place where the range difference turns, so that between two samples it
// runs one way and each line crosses there at most once.
std::vector<EdgeSample> sampleEdge(const Edge& edge, double fiveCm, const TrueFix& fix, const GridEllipsoid& grid,
                                   std::size_t& solutions);

// The least range from A on the sheet's edges: the least sample of each edge,
// refined between its neighbours to 1 mm along the edge.
double leastRangeFromA(const std::array<Edge, 4>& edges, const std::array<std::vector<EdgeSample>, 4>& samples,
                       const TrueFix& fix, const GridEllipsoid& grid, std::size_t& solutions);

}  // namespace hg::geodesy::detail
