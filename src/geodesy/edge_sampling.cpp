// SPDX-License-Identifier: MIT
#include "geodesy/edge_sampling.h"

#include <algorithm>
#include <limits>

#include "geodesy/lattice_places.h"

namespace hg::geodesy::detail {

using geometry::GroundPoint;

Ranges rangesAt(const TrueFix& fix, const GridEllipsoid& grid, GroundPoint p, std::size_t& solutions) {
  solutions += 2;
  return fix.ranges(sheetPlace(grid, p.X, p.Y));
}

// The ranges along an edge, sampled at least every 5 cm of paper and at every
// place where the range difference turns, so that between two samples it
// runs one way and each line crosses there at most once.
std::vector<EdgeSample> sampleEdge(const Edge& edge, double fiveCm, const TrueFix& fix, const GridEllipsoid& grid,
                                   std::size_t& solutions) {
  const double length = edge.to - edge.from;
  const double wanted = length / fiveCm;
  const int steps = wanted > 64 ? (wanted < 4096 ? static_cast<int>(std::ceil(wanted)) : 4096) : 64;
  std::vector<EdgeSample> samples;
  for (int i = 0; i <= steps; ++i) {
    const double w = i == steps ? edge.to : edge.from + length * i / steps;
    samples.push_back({w, rangesAt(fix, grid, edge.at(w), solutions)});
  }
  std::vector<EdgeSample> turns;
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    const double before = samples[i].difference() - samples[i - 1].difference();
    const double after = samples[i + 1].difference() - samples[i].difference();
    if (before * after >= 0) continue;
    const double sign = before > 0 ? 1 : -1;  // a largest or a smallest value
    const double w = largestOn(samples[i - 1].w, samples[i + 1].w, [&](double x) {
      const Ranges r = rangesAt(fix, grid, edge.at(x), solutions);
      return sign * (r.fromA - r.fromB);
    });
    turns.push_back({w, rangesAt(fix, grid, edge.at(w), solutions)});
  }
  samples.insert(samples.end(), turns.begin(), turns.end());
  std::sort(samples.begin(), samples.end(), [](const EdgeSample& a, const EdgeSample& b) { return a.w < b.w; });
  return samples;
}

// The least range from A on the sheet's edges: the least sample of each edge,
// refined between its neighbours to 1 mm along the edge.
double leastRangeFromA(const std::array<Edge, 4>& edges, const std::array<std::vector<EdgeSample>, 4>& samples,
                       const TrueFix& fix, const GridEllipsoid& grid, std::size_t& solutions) {
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const std::vector<EdgeSample>& s = samples[i];
    const auto nearest = std::min_element(s.begin(), s.end(), [](const EdgeSample& a, const EdgeSample& b) {
      return a.ranges.fromA < b.ranges.fromA;
    });
    const std::size_t k = static_cast<std::size_t>(nearest - s.begin());
    const double from = s[k == 0 ? 0 : k - 1].w, to = s[std::min(k + 1, s.size() - 1)].w;
    auto negativeRange = [&](double w) { return -rangesAt(fix, grid, edges[i].at(w), solutions).fromA; };
    const double w = largestOn(from, to, negativeRange);
    least = std::min({least, nearest->ranges.fromA, -negativeRange(w)});
  }
  return least;
}

}  // namespace hg::geodesy::detail
