#include "output/gis_course.h"

#include <cmath>

namespace hg::output {

namespace {

// Splits a segment whose midpoint strays too far, depth first, so the vertices
// come out in order along the line.
class Densifier {
 public:
  Densifier(const geometry::Lattice& lattice, grid::Single G, const Georeference& place,
            const LineModel& lines)
      : values_(lattice.values), G_(G), place_(place), lines_(lines) {}

  void add(geometry::GroundPoint a, LatLon la, geometry::GroundPoint b, LatLon lb, int depth,
           std::vector<LatLon>& out) const {
    // A tenth below the tolerance keeps a margin.
    constexpr double kSplitBeyond = kGisSegmentToleranceM * 0.9;
    constexpr int kDeepest = 24;  // 2^24 pieces of a 100 km segment: 6 mm
    const LatLon middle{(la.lat + lb.lat) / 2, (la.lon + lb.lon) / 2};
    const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
    if (depth < kDeepest && length > 0) {
      // Where the line crosses the segment's normal through its middle: how
      // far the straight segment strays there, and the vertex that splits it,
      // between a and b on the line. A crossing off the sheet is not taken.
      const geometry::GroundPoint q = place_.fromWgs84(middle);
      const auto m = geometry::crossingAlong(lines_, values_, G_, q, {-dy / length, dx / length}, length);
      if (m && std::hypot(m->X - q.X, m->Y - q.Y) > kSplitBeyond && geometry::onSheet(values_, *m, kOnSheetMarginM)) {
        const LatLon lm = place_.toWgs84(*m);
        add(a, la, *m, lm, depth + 1, out);
        add(*m, lm, b, lb, depth + 1, out);
        return;
      }
    }
    out.push_back(lb);
  }

 private:
  const grid::RunValues& values_;
  grid::Single G_;
  const Georeference& place_;
  const LineModel& lines_;
};

}  // namespace

std::vector<LatLon> gisCourse(const geometry::Lattice& lattice, grid::Single G,
                              const std::vector<geometry::GroundPoint>& piece,
                              const Georeference& place, const LineModel& lines) {
  std::vector<LatLon> course;
  if (piece.empty()) return course;
  const Densifier densifier(lattice, G, place, lines);
  // A course runs through the listed points, which the calculation's single
  // precision puts up to metres beside the line: in a GIS the line itself is
  // drawn, each vertex moved onto it.
  geometry::GroundPoint from = lines.ontoLine(lattice.values, G, piece.front());
  LatLon previous = place.toWgs84(from);
  course.push_back(previous);
  for (std::size_t i = 1; i < piece.size(); ++i) {
    const geometry::GroundPoint to = lines.ontoLine(lattice.values, G, piece[i]);
    // A listed point that cannot be brought onto the line on the sheet is
    // left out; the densification fills in from the line itself.
    const bool kept = to.X != piece[i].X || to.Y != piece[i].Y ||
                      lines.distanceToLine(lattice.values, G, to) <= kOnSheetMarginM;
    if (i + 1 < piece.size() && (!kept || !geometry::onSheet(lattice.values, to, kOnSheetMarginM))) continue;
    const LatLon next = place.toWgs84(to);
    densifier.add(from, previous, to, next, 0, course);
    from = to;
    previous = next;
  }
  return course;
}

}  // namespace hg::output
