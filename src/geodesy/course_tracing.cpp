// SPDX-License-Identifier: MIT
#include "geodesy/course_tracing.h"

#include <algorithm>
#include <cmath>

#include "geodesy/lattice_places.h"
#include "numeric/functions.h"
#include "numeric/text.h"

namespace hg::geodesy::detail {

using geometry::GroundPoint;
using grid::RunValues;
using grid::Single;
using numeric::divide;
using numeric::ext;
using numeric::Extended;
using numeric::store;

namespace {

// True line G as a curve. With s the baseline and delta = G*W - s, the points
// of the line are the crossings of the ranges Da = (sigma + delta) / 2 and
// Db = (sigma - delta) / 2 for every sigma >= s, one on each side; sigma = s
// where the line crosses the baseline. In the plane the parameter
// t = +/- b sqrt((sigma / s)^2 - 1), b = sqrt(s^2 - delta^2) / 2, is the
// distance from the line through the stations; here it orders the points
// along the line, right of the line from B to A for t > 0.
class Curve {
 public:
  Curve(const TrueFix& fix, const GridEllipsoid& grid, double delta)
      : fix_(fix), grid_(grid), delta_(delta), s_(fix.baseline()) {
    const double b2 = (s_ - delta) * (s_ + delta) / 4;
    b_ = b2 > 0 ? std::sqrt(b2) : 0;
  }

  bool valid() const { return b_ > 0 && std::isfinite(b_); }

  double parameter(double Da, double Db, Side side) const {
    const double q = (Da + Db) / s_;
    const double t = b_ * std::sqrt(std::max(0.0, (q - 1) * (q + 1)));
    return side == Side::Right ? t : -t;
  }

  // The point at t; each side keeps its own continuation.
  std::optional<GroundPoint> at(double t, std::size_t& solutions) {
    const double sigma = s_ * std::hypot(1.0, t / b_);
    const double Da = (sigma + delta_) / 2;
    const double Db = Da - delta_;
    const auto c = fix_.crossing(Da, Db, t >= 0 ? Side::Right : Side::Left, t >= 0 ? &right_ : &left_);
    if (!c) return std::nullopt;
    solutions += static_cast<std::size_t>(c->inverses);
    return gridPlace(grid_, c->at);
  }

 private:
  const TrueFix& fix_;
  const GridEllipsoid& grid_;
  double delta_, s_, b_ = 0;
  // The course is traced by halving, not in even steps.
  TrueFix::Continuation right_{false}, left_{false};
};

struct Vertex {
  double t;
  GroundPoint p;
};

double distance(GroundPoint a, GroundPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

double distanceToSegment(GroundPoint p, GroundPoint a, GroundPoint b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  double k = length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0;
  k = std::clamp(k, 0.0, 1.0);
  return distance(p, {a.X + k * dx, a.Y + k * dy});
}

// Straight segments between vertices stay this close to the line (grid
// metres; the middle of a segment is tested, its largest departure is close to
// that there).
constexpr double kChordTolerance = 0.04;

}  // namespace

// A bound on the ranges from B over the sheet, and the side the sheet keeps
// to, from the edge samples: between two samples a range can fall below the
// smaller by at most their spacing, and a sheet whose edges keep clear of the
// line through the stations by twice the spacing lies on one side of it. The
// clearance of a sample is its distance from that line on the sphere of the
// ellipsoid's equatorial radius, less 1 % of its range for the ellipsoid.
void screen(const std::array<std::vector<EdgeSample>, 4>& samples, bool BonSheet, Run& run) {
  constexpr double kRadian = 3.14159265358979323846 / 180;
  const double radius = run.fix.geodesic().EquatorialRadius();
  double spacing = 0, low = 1e300, high = 0, clearance = 1e300;
  bool right = false, left = false;
  for (const std::vector<EdgeSample>& s : samples) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i > 0) spacing = std::max(spacing, s[i].w - s[i - 1].w);
      const Ranges& r = s[i].ranges;
      low = std::min(low, r.fromB);
      high = std::max(high, r.fromB);
      (r.side == Side::Right ? right : left) = true;
      const double turn = std::remainder(r.azimuthA - run.fix.azimuthAB(), 360.0) * kRadian;
      const double across = std::min(1.0, std::abs(std::sin(r.fromA / radius) * std::sin(turn)));
      clearance = std::min(clearance, radius * std::asin(across) - 0.01 * r.fromA);
    }
  }
  run.DbLow = BonSheet ? 0 : std::max(0.0, low - spacing);
  run.DbHigh = high + spacing;
  if (right != left && clearance > 2 * spacing) run.onlySide = right ? Side::Right : Side::Left;
}

void listPoints(const Run& run, const GridEllipsoid& grid, LineResult& line) {
  const Extended cmOnGround = run.metresPerCm;
  TrueFix::Continuation right, left;
  for (std::size_t k = 0;; ++k) {
    const double Da = run.Dmin + static_cast<double>(k) * run.step;
    if (!(Da < run.Dmax)) break;
    const double Db = Da - line.truth.rangeDifference;
    // Crossings that cannot be on the sheet are not solved.
    if (Db < run.DbLow || Db > run.DbHigh) continue;
    TrueCrossings crossings;
    for (Side side : {Side::Right, Side::Left}) {
      if (run.onlySide && side != *run.onlySide) continue;
      const auto c = run.fix.crossing(Da, Db, side, side == Side::Right ? &right : &left);
      if (!c) break;
      crossings.point[crossings.count++] = *c;
      if (c->inverses == 0) break;  // touching circles: one crossing
    }
    for (int i = 0; i < crossings.count; ++i) {
      const TrueCrossing& c = crossings.point[i];
      ++line.stats.crossings;
      line.stats.inverses += static_cast<std::size_t>(c.inverses);
      line.stats.mostInversesPerCrossing = std::max(line.stats.mostInversesPerCrossing, c.inverses);
      const auto p = gridPlace(grid, c.at);
      if (!p || !run.sheet.contains(*p)) continue;
      // The offsets stay in double: a Single holds an offset of 70 km only
      // to 4 mm.
      const double north = p->X - run.sheet.Xs;
      const double east = p->Y - run.sheet.Yw;
      line.drawn.listed.push_back({line.drawn.G, store(north), store(east),
                                   numeric::floatToStr(divide(static_cast<Extended>(north), cmOnGround)),
                                   numeric::floatToStr(divide(static_cast<Extended>(east), cmOnGround))});
      line.drawn.places.push_back(*p);
      line.truth.listed.push_back({*p, c.at, Da, Db, c.side});
    }
  }
}

namespace {

// Where the line crosses an edge between two samples whose range differences
// lie either side of it: regula falsi (Illinois) until the place along the
// edge is within 0.1 mm, so that the crossing is on the edge and within
// 0.1 mm of the line.
Vertex edgeCrossing(const Run& run, const GridEllipsoid& grid, const Edge& edge, const Curve& curve, double delta,
                    EdgeSample a, EdgeSample b, std::size_t& solutions) {
  double fa = a.difference() - delta, fb = b.difference() - delta;
  EdgeSample c = a;
  int kept = 0;
  for (int i = 0; i < 200; ++i) {
    double w = (a.w * fb - b.w * fa) / (fb - fa);
    if (!(w > std::min(a.w, b.w) && w < std::max(a.w, b.w))) w = a.w + (b.w - a.w) / 2;
    const double slope = (fb - fa) / (b.w - a.w);
    c = {w, rangesAt(run.fix, grid, edge.at(w), solutions)};
    const double fc = c.difference() - delta;
    if (fc == 0 || std::abs(fc) <= 1e-4 * std::abs(slope) || std::abs(b.w - a.w) <= 1e-4) break;
    if ((fc < 0) == (fb < 0)) {
      b = c;
      fb = fc;
      if (kept == -1) fa /= 2;
      kept = -1;
    } else {
      a = c;
      fa = fc;
      if (kept == 1) fb /= 2;
      kept = 1;
    }
  }
  return {curve.parameter(c.ranges.fromA, c.ranges.fromB, c.ranges.side), edge.at(c.w)};
}

// Appends to `out` the vertices after a up to b, halving the stretch of the
// line between them until each segment is at most run.longestSegment long and
// its middle lies within kChordTolerance of the line.
void refine(Curve& curve, const Run& run, Vertex a, Vertex b, int depth, std::vector<GroundPoint>& out,
            std::size_t& solutions) {
  if (depth < 48 && b.t - a.t > 1e-6) {
    const double t = a.t + (b.t - a.t) / 2;
    if (const auto m = curve.at(t, solutions)) {
      if (distance(a.p, b.p) > run.longestSegment || distanceToSegment(*m, a.p, b.p) > kChordTolerance) {
        refine(curve, run, a, {t, *m}, depth + 1, out, solutions);
        refine(curve, run, {t, *m}, b, depth + 1, out, solutions);
        return;
      }
    }
  }
  out.push_back(b.p);
}

}  // namespace

void traceCourse(const Run& run, const GridEllipsoid& grid, LineResult& line) {
  const double delta = line.truth.rangeDifference;
  Curve curve(run.fix, grid, delta);
  if (!curve.valid()) return;
  std::size_t& solutions = line.stats.courseSolutions;

  std::vector<Vertex> crossings;
  for (std::size_t e = 0; e < run.edges.size(); ++e) {
    const std::vector<EdgeSample>& s = run.samples[e];
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
      if ((s[i].difference() - delta < 0) != (s[i + 1].difference() - delta < 0)) {
        crossings.push_back(edgeCrossing(run, grid, run.edges[e], curve, delta, s[i], s[i + 1], solutions));
      }
    }
  }
  std::sort(crossings.begin(), crossings.end(), [](const Vertex& a, const Vertex& b) { return a.t < b.t; });
  // A line through a corner crosses both its edges there.
  crossings.erase(std::unique(crossings.begin(), crossings.end(),
                              [](const Vertex& a, const Vertex& b) { return distance(a.p, b.p) < 0.01; }),
                  crossings.end());

  std::vector<Vertex> listed;
  for (const TruePoint& p : line.truth.listed) {
    listed.push_back({curve.parameter(p.Da, p.Db, p.side), p.at});
  }
  std::sort(listed.begin(), listed.end(), [](const Vertex& a, const Vertex& b) { return a.t < b.t; });

  for (std::size_t j = 0; j + 1 < crossings.size(); ++j) {
    const Vertex& from = crossings[j];
    const Vertex& to = crossings[j + 1];
    const auto middle = curve.at(from.t + (to.t - from.t) / 2, solutions);
    if (!middle || !run.sheet.contains(*middle)) continue;
    std::vector<Vertex> course{from};
    for (const Vertex& p : listed) {
      if (p.t > from.t && p.t < to.t) course.push_back(p);
    }
    course.push_back(to);
    std::vector<GroundPoint> piece{from.p};
    for (std::size_t i = 0; i + 1 < course.size(); ++i) {
      refine(curve, run, course[i], course[i + 1], 0, piece, solutions);
    }
    line.drawn.pieces.push_back(std::move(piece));
  }
}

}  // namespace hg::geodesy::detail
