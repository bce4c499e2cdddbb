// SPDX-License-Identifier: MIT
#include "geometry/position_fix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "geometry/coverage.h"
#include "numeric/failure.h"
#include "numeric/faults.h"

namespace hg::geometry {

namespace {

// A reading's line as a level set: value() is zero exactly where range from a minus range from b
// equals target, and converge drives two of these to zero together.
struct Level {
  GroundPoint a, b;  // the pair's stations
  double target;     // range from a minus range from b, m

  double value(GroundPoint p) const {
    // The residual in metres: positive when p's range difference exceeds the line's.
    return std::hypot(p.X - a.X, p.Y - a.Y) - std::hypot(p.X - b.X, p.Y - b.Y) - target;
  }
  // The gradient: unit vector from a minus unit vector from b.
  GroundPoint gradient(GroundPoint p) const {
    const double ra = std::hypot(p.X - a.X, p.Y - a.Y), rb = std::hypot(p.X - b.X, p.Y - b.Y);
    // At a station the unit vector is undefined; the zero gradient gives converge a zero
    // determinant, so that seed is given up.
    if (ra == 0 || rb == 0) return {};
    return {(p.X - a.X) / ra - (p.X - b.X) / rb, (p.Y - a.Y) / ra - (p.Y - b.Y) / rb};
  }
};

// The target is the reading turned into metres by readingRangeDifference.
Level levelOf(const grid::RunValues& v, double line) {
  return {{v.Xa, v.Ya}, {v.Xb, v.Yb}, readingRangeDifference(v, line)};
}

// Newton's method on the two range differences from one seed.
bool converge(const Level& one, const Level& two, GroundPoint& p) {
  // A micrometre: both residuals must fall below it for p to count as a crossing.
  constexpr double kHeld = 1e-6;  // metres
  // At most 60 Newton steps; a non-finite residual, lines tangent or parallel at p, or no settling
  // within 60 steps all give false.
  for (int i = 0; i < 60; ++i) {
    const double f = one.value(p), g = two.value(p);
    if (!std::isfinite(f) || !std::isfinite(g)) return false;
    if (std::abs(f) < kHeld && std::abs(g) < kHeld) return true;
    const GroundPoint df = one.gradient(p), dg = two.gradient(p);
    // The Jacobian's determinant; the step (dX, dY) solves J·d = (f, g) by Cramer's rule and is
    // subtracted.
    const double det = df.X * dg.Y - df.Y * dg.X;
    if (std::abs(det) < 1e-12) return false;
    const double dX = (f * dg.Y - g * df.Y) / det;
    const double dY = (g * df.X - f * dg.X) / det;
    p = {p.X - dX, p.Y - dY};
  }
  // The 60th step's result still gets one last check.
  return std::abs(one.value(p)) < kHeld && std::abs(two.value(p)) < kHeld;
}

// The sheet's centre, from which the crossings are ordered.
GroundPoint sheetCentre(const grid::RunValues& v) { return {(double(v.Xn) + v.Xs) / 2, (double(v.Yw) + v.Ye) / 2}; }

// std::sort is not stable, so crossings equally far from the centre come in no fixed order.
void nearestFirst(std::vector<GroundPoint>& found, GroundPoint centre) {
  std::sort(found.begin(), found.end(), [&](const GroundPoint& a, const GroundPoint& b) {
    return std::hypot(a.X - centre.X, a.Y - centre.Y) < std::hypot(b.X - centre.X, b.Y - centre.Y);
  });
}

}  // namespace

double readingRangeDifference(const grid::RunValues& v, double line) {
  return (line * double(v.W) - double(v.Dab)) * 1000;
}

// The inverse of readingRangeDifference: 845 m gives (0.845 + 1) / 0.18 = 10.25.
double readingAt(const grid::RunValues& v, GroundPoint p) {
  return (rangeDifference(v, p) / 1000 + double(v.Dab)) / double(v.W);
}

std::vector<GroundPoint> positionFix(const grid::RunValues& firstPair, double first,
                                     const grid::RunValues& secondPair, double second) {
  const Level one = levelOf(firstPair, first), two = levelOf(secondPair, second);
  // Seeds over a square about the sheet and the stations, twice their spread.
  const GroundPoint centre = sheetCentre(firstPair);
  // Spread starts at the sheet's diagonal and grows to the farthest station from the centre, so
  // every crossing near the stations lies inside the seeded square.
  double spread = std::hypot(double(firstPair.Xn) - firstPair.Xs, double(firstPair.Ye) - firstPair.Yw);
  for (const Level& l : {one, two}) {
    for (const GroundPoint& s : {l.a, l.b}) spread = std::max(spread, std::hypot(s.X - centre.X, s.Y - centre.Y));
  }
  // 25 × 25 = 625 seeds from −2·spread to +2·spread on each axis, spread/6 apart.
  constexpr int kSeeds = 24;
  std::vector<GroundPoint> found;
  for (int i = 0; i <= kSeeds; ++i) {
    for (int j = 0; j <= kSeeds; ++j) {
      GroundPoint p{centre.X + spread * (2.0 * i / kSeeds - 1) * 2, centre.Y + spread * (2.0 * j / kSeeds - 1) * 2};
      if (!converge(one, two, p)) continue;
      // A crossing within a metre of one already found is the same crossing; the first found is
      // kept.
      const bool known = std::any_of(found.begin(), found.end(),
                                     [&](const GroundPoint& q) { return std::hypot(q.X - p.X, q.Y - p.Y) < 1; });
      if (!known) found.push_back(p);
    }
  }
  nearestFirst(found, centre);
  return found;
}

std::vector<GroundPoint> chainFix(const grid::RunValues& firstPair, double first, const grid::RunValues& secondPair,
                                  double second) {
  const Level one = levelOf(firstPair, first), two = levelOf(secondPair, second);
  // The closed form needs one shared master, compared exactly.
  if (one.a.X != two.a.X || one.a.Y != two.a.Y) return positionFix(firstPair, first, secondPair, second);
  // The master at the origin: |P - b| = r - d gives P.b = (|b|^2 - d^2)/2 + r d
  // for each pair, two straight lines in P for a given r.
  const GroundPoint b1{one.b.X - one.a.X, one.b.Y - one.a.Y}, b2{two.b.X - one.a.X, two.b.Y - one.a.Y};
  const double d1 = one.target, d2 = two.target;
  const double det = b1.X * b2.Y - b1.Y * b2.X;
  const double scale = std::hypot(b1.X, b1.Y) * std::hypot(b2.X, b2.Y);
  // The sine of the baselines' angle below 1e-9 means master and slaves lie on one line; the
  // negated test also sends a NaN det to the search.
  if (!(std::abs(det) > 1e-9 * scale)) return positionFix(firstPair, first, secondPair, second);
  const double c1 = (b1.X * b1.X + b1.Y * b1.Y - d1 * d1) / 2, c2 = (b2.X * b2.X + b2.Y * b2.Y - d2 * d2) / 2;
  // P = u + r v
  const GroundPoint u{(c1 * b2.Y - c2 * b1.Y) / det, (b1.X * c2 - b2.X * c1) / det};
  const GroundPoint v{(d1 * b2.Y - d2 * b1.Y) / det, (b1.X * d2 - b2.X * d1) / det};
  // |P|^2 = r^2
  const double qa = v.X * v.X + v.Y * v.Y - 1, qb = 2 * (u.X * v.X + u.Y * v.Y), qc = u.X * u.X + u.Y * u.Y;
  std::vector<double> ranges;
  // With |v| = 1 the quadratic term vanishes and one linear root is left.
  if (std::abs(qa) < 1e-12) {
    if (qb != 0) ranges.push_back(-qc / qb);
  } else {
    const double discriminant = qb * qb - 4 * qa * qc;
    if (discriminant >= 0) {
      // Without the cancellation of -b + sqrt(...).
      const double q = -(qb + std::copysign(std::sqrt(discriminant), qb)) / 2;
      // The two roots are q/qa and qc/q; q = 0 would make the second divide by zero.
      ranges.push_back(q / qa);
      if (q != 0) ranges.push_back(qc / q);
    }
  }
  std::vector<GroundPoint> found;
  // The tolerance in metres grows with the baselines' lengths, so rounding in long baselines does
  // not reject a true root.
  const double tolerance = 1e-3 * (1 + std::hypot(b1.X, b1.Y) + std::hypot(b2.X, b2.Y));
  for (const double r : ranges) {
    // Ranges are never negative: the squared equations' other roots go.
    if (!std::isfinite(r) || r < -tolerance || r - d1 < -tolerance || r - d2 < -tolerance) continue;
    // The master's position is added back.
    GroundPoint p{one.a.X + u.X + r * v.X, one.a.Y + u.Y + r * v.Y};
    // Newton's method settles the closed-form point to a micrometre; a root it cannot hold is
    // dropped.
    if (!converge(one, two, p)) continue;
    const bool known = std::any_of(found.begin(), found.end(),
                                   [&](const GroundPoint& q) { return std::hypot(q.X - p.X, q.Y - p.Y) < 1; });
    if (!known) found.push_back(p);
  }
  nearestFirst(found, sheetCentre(firstPair));
  return found;
}

// Only spaces are trimmed; from_chars must consume all that is left, and a finite check refuses
// "inf" and "nan".
std::optional<double> readingValue(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  // Empty or all-space text; last is npos then too, so this comes before it is used.
  if (first == std::string_view::npos) return std::nullopt;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<FixRow> fixRows(const Chart& chart, const std::vector<grid::RunValues>& derived,
                            const std::vector<double>& readings, double sigma, const Georeference* place,
                            const TrueFixSearch& trueFix) {
  // derived and readings need at least two entries each.
  const grid::RunValues& first = derived[0];
  const grid::RunValues& second = derived[1];
  std::vector<GroundPoint> crossings = positionFix(first, readings[0], second, readings[1]);
  // The true search replaces the plane crossings with its own, seeded by them; its failure is
  // thrown as FailureError.
  if (trueFix) {
    Outcome<std::vector<GroundPoint>> found = trueFix(first, readings[0], second, readings[1], crossings);
    if (!found) throw FailureError(found.failure());
    crossings = std::move(found).value();
  }
  // A third reading picks the crossing it agrees with best (its plane
  // reading tells two crossings apart in either model).
  if (readings.size() > 2 && derived.size() > 2 && crossings.size() > 1) {
    const grid::RunValues& third = derived[2];
    // Being stable, the sort keeps the nearest-first order among crossings the third reading fits
    // equally well.
    std::stable_sort(crossings.begin(), crossings.end(), [&](auto a, auto b) {
      return std::abs(readingAt(third, a) - readings[2]) < std::abs(readingAt(third, b) - readings[2]);
    });
  }
  if (crossings.empty()) throw FailureError(Failure(FailureCode::FixLinesDoNotCross));
  // How good each fix is: the pairs read, and the first two's crossing angle.
  std::vector<CoveragePair> read = coveragePairs(chart, true);
  read.resize(std::min(read.size(), readings.size()));
  // c km per cm gives metres per cm: with c = 1, a point 2500 m north of Xs is 2.5 cm up the
  // sheet.
  const double cmOnGround = double(first.c) * 1000;
  std::vector<FixRow> rows;
  for (const GroundPoint& p : crossings) {
    FixRow row{p.X, p.Y, (p.X - first.Xs) / cmOnGround, (p.Y - first.Yw) / cmOnGround, {}, {}, {}, {}};
    // Without a place, lat and lon stay empty.
    if (place) {
      const Wgs84Point g = place->toWgs84(p);
      row.lat = g.lat;
      row.lon = g.lon;
    }
    row.drms2_m = drms2(read, sigma, p);
    row.angle_deg = crossingAngle(read[0], read[1], p);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace hg::geometry
