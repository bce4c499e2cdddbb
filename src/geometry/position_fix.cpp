#include "geometry/position_fix.h"

#include <algorithm>
#include <cmath>

namespace hg::geometry {

namespace {

struct Level {
  GroundPoint a, b;  // the pair's stations
  double target;     // range from a minus range from b, m

  double value(GroundPoint p) const {
    return std::hypot(p.X - a.X, p.Y - a.Y) - std::hypot(p.X - b.X, p.Y - b.Y) - target;
  }
  // The gradient: unit vector from a minus unit vector from b.
  GroundPoint gradient(GroundPoint p) const {
    const double ra = std::hypot(p.X - a.X, p.Y - a.Y), rb = std::hypot(p.X - b.X, p.Y - b.Y);
    if (ra == 0 || rb == 0) return {};
    return {(p.X - a.X) / ra - (p.X - b.X) / rb, (p.Y - a.Y) / ra - (p.Y - b.Y) / rb};
  }
};

Level levelOf(const grid::RunValues& v, double line) {
  return {{v.Xa, v.Ya}, {v.Xb, v.Yb}, readingRangeDifference(v, line)};
}

// Newton's method on the two range differences from one seed.
bool converge(const Level& one, const Level& two, GroundPoint& p) {
  constexpr double kHeld = 1e-6;  // metres
  for (int i = 0; i < 60; ++i) {
    const double f = one.value(p), g = two.value(p);
    if (!std::isfinite(f) || !std::isfinite(g)) return false;
    if (std::abs(f) < kHeld && std::abs(g) < kHeld) return true;
    const GroundPoint df = one.gradient(p), dg = two.gradient(p);
    const double det = df.X * dg.Y - df.Y * dg.X;
    if (std::abs(det) < 1e-12) return false;
    const double dX = (f * dg.Y - g * df.Y) / det;
    const double dY = (g * df.X - f * dg.X) / det;
    p = {p.X - dX, p.Y - dY};
  }
  return std::abs(one.value(p)) < kHeld && std::abs(two.value(p)) < kHeld;
}

}  // namespace

double readingRangeDifference(const grid::RunValues& v, double line) {
  return (line * double(v.W) - double(v.Dab)) * 1000;
}

double readingAt(const grid::RunValues& v, GroundPoint p) {
  return (rangeDifference(v, p) / 1000 + double(v.Dab)) / double(v.W);
}

std::vector<GroundPoint> positionFix(const grid::RunValues& firstPair, double first,
                                     const grid::RunValues& secondPair, double second) {
  const Level one = levelOf(firstPair, first), two = levelOf(secondPair, second);
  // Seeds over a square about the sheet and the stations, twice their spread.
  const GroundPoint centre{(double(firstPair.Xn) + firstPair.Xs) / 2, (double(firstPair.Yw) + firstPair.Ye) / 2};
  double spread = std::hypot(double(firstPair.Xn) - firstPair.Xs, double(firstPair.Ye) - firstPair.Yw);
  for (const Level& l : {one, two}) {
    for (const GroundPoint& s : {l.a, l.b}) spread = std::max(spread, std::hypot(s.X - centre.X, s.Y - centre.Y));
  }
  constexpr int kSeeds = 24;
  std::vector<GroundPoint> found;
  for (int i = 0; i <= kSeeds; ++i) {
    for (int j = 0; j <= kSeeds; ++j) {
      GroundPoint p{centre.X + spread * (2.0 * i / kSeeds - 1) * 2, centre.Y + spread * (2.0 * j / kSeeds - 1) * 2};
      if (!converge(one, two, p)) continue;
      const bool known = std::any_of(found.begin(), found.end(),
                                     [&](const GroundPoint& q) { return std::hypot(q.X - p.X, q.Y - p.Y) < 1; });
      if (!known) found.push_back(p);
    }
  }
  std::sort(found.begin(), found.end(), [&](const GroundPoint& a, const GroundPoint& b) {
    return std::hypot(a.X - centre.X, a.Y - centre.Y) < std::hypot(b.X - centre.X, b.Y - centre.Y);
  });
  return found;
}

}  // namespace hg::geometry
