// SPDX-License-Identifier: MIT
#include "geometry/sheet_outline.h"

#include <algorithm>

namespace hg::geometry {

bool insideOutline(const SheetOutline& outline, GroundPoint p) {
  // Even-odd rule along a ray to the east.
  bool inside = false;
  const std::vector<GroundPoint>& ring = outline.ring;
  // The ring is closed, so pairing the last point with the first adds only a zero-length edge,
  // which never toggles.
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const GroundPoint& a = ring[i];
    const GroundPoint& b = ring[j];
    // The half-open test counts a vertex at p's northing once, and skips edges of constant X, so
    // the division never divides by zero.
    if ((a.X > p.X) != (b.X > p.X) && p.Y < a.Y + (p.X - a.X) * (b.Y - a.Y) / (b.X - a.X)) inside = !inside;
  }
  return inside;
}

namespace {

// Where segment p→q crosses the ring, as fractions of the segment, in order.
std::vector<double> crossings(const std::vector<GroundPoint>& ring, GroundPoint p, GroundPoint q) {
  std::vector<double> at;
  const double dx = q.X - p.X, dy = q.Y - p.Y;
  // Only the consecutive point pairs are edges, so a closed ring needs no wrap-around edge.
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const GroundPoint& a = ring[i];
    const GroundPoint& b = ring[i + 1];
    // Edges whose bounding box misses the segment's are skipped before any arithmetic.
    if (std::max(a.X, b.X) < std::min(p.X, q.X) || std::min(a.X, b.X) > std::max(p.X, q.X) ||
        std::max(a.Y, b.Y) < std::min(p.Y, q.Y) || std::min(a.Y, b.Y) > std::max(p.Y, q.Y)) {
      continue;
    }
    const double ex = b.X - a.X, ey = b.Y - a.Y;
    const double denominator = dx * ey - dy * ex;
    if (denominator == 0) continue;  // parallel: the neighbouring edges decide
    const double t = ((a.X - p.X) * ey - (a.Y - p.Y) * ex) / denominator;
    const double u = ((a.X - p.X) * dy - (a.Y - p.Y) * dx) / denominator;
    // t runs along p→q and u along the ring edge; an end of the segment that only touches the ring
    // is no cut, while a crossing at a ring vertex can appear twice.
    if (t > 0 && t < 1 && u >= 0 && u <= 1) at.push_back(t);
  }
  std::sort(at.begin(), at.end());
  return at;
}

}  // namespace

Lattice clippedToOutline(const Lattice& lattice, const SheetOutline& outline) {
  Lattice clipped;
  clipped.values = lattice.values;
  clipped.entries = lattice.entries;
  // Under four points there is no closed ring, and the lattice is returned whole.
  if (outline.ring.size() < 4) return lattice;
  for (const DrawnLine& line : lattice.lines) {
    DrawnLine kept;
    kept.G = line.G;
    for (std::size_t i = 0; i < line.listed.size(); ++i) {
      const GroundPoint at = listedPlace(lattice.values, line, i);
      if (!insideOutline(outline, at)) continue;
      kept.listed.push_back(line.listed[i]);
      // Places are filled only when the source line carried them.
      if (!line.places.empty()) kept.places.push_back(at);
    }
    for (const std::vector<GroundPoint>& piece : line.pieces) {
      // Each step is cut where it crosses the ring; of its parts those whose
      // middle lies inside are kept, joined to the part before when it was
      // kept too.
      std::vector<GroundPoint> current;
      const auto close = [&] {
        // A part of one point draws nothing and is dropped.
        if (current.size() > 1) kept.pieces.push_back(std::move(current));
        current.clear();
      };
      for (std::size_t i = 1; i < piece.size(); ++i) {
        const GroundPoint from = piece[i - 1], to = piece[i];
        const auto at = [&](double t) {
          return GroundPoint{from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t};
        };
        std::vector<double> cuts = crossings(outline.ring, from, to);
        cuts.insert(cuts.begin(), 0.0);
        cuts.push_back(1.0);
        for (std::size_t k = 1; k < cuts.size(); ++k) {
          // Zero-length parts from repeated cuts are skipped.
          if (cuts[k] <= cuts[k - 1]) continue;
          // Between consecutive cuts a part does not cross the ring, so its middle tells whether
          // all of it is inside.
          if (!insideOutline(outline, at((cuts[k - 1] + cuts[k]) / 2))) {
            close();
            continue;
          }
          if (current.empty()) current.push_back(at(cuts[k - 1]));
          // The step's own end point is kept rather than a recomputed one, and the next kept step
          // appends only its end, so joined steps share vertices without repeating them.
          current.push_back(k + 1 == cuts.size() ? to : at(cuts[k]));
        }
      }
      close();
    }
    clipped.lines.push_back(std::move(kept));
  }
  return clipped;
}

}  // namespace hg::geometry
