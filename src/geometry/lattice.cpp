// SPDX-License-Identifier: MIT
#include "geometry/lattice.h"

#include <algorithm>
#include <cmath>

#include "geometry/georeference.h"
#include "geometry/sheet.h"

namespace hg::geometry {

namespace {

struct Vertex {
  double t;
  GroundPoint p;
};

// Where the line crosses the sheet's edge between an inside and an outside
// parameter.
double edgeCrossing(const PlaneBranch& line, const Sheet& sheet, double inside, double outside) {
  for (int i = 0; i < 200 && inside != outside; ++i) {
    const double mid = inside + (outside - inside) / 2;
    if (mid == inside || mid == outside) break;
    (sheet.contains(line.at(mid)) ? inside : outside) = mid;
  }
  return inside;
}

constexpr int kSamples = 4096;

}  // namespace

PlaneBranch::PlaneBranch(const RunValues& v, Single G, double dabKm) {
  const double AX = v.Xa, AY = v.Ya, BX = v.Xb, BY = v.Yb;
  const double d = std::hypot(BX - AX, BY - AY);
  const double c = d / 2;
  a_ = (double(G) * double(v.W) - dabKm) * 1000 / 2;
  b2_ = c * c - a_ * a_;
  valid_ = d > 0 && b2_ > 0 && std::isfinite(b2_);
  if (!valid_) return;
  mx_ = (AX + BX) / 2;
  my_ = (AY + BY) / 2;
  ux_ = (BX - AX) / d;
  uy_ = (BY - AY) / d;
}

GroundPoint PlaneBranch::at(double t) const {
  const double x = a_ * std::sqrt(1 + t * t / b2_);
  return {mx_ + x * ux_ - t * uy_, my_ + x * uy_ + t * ux_};
}

double rangeDifference(const RunValues& v, GroundPoint p) {
  return std::hypot(p.X - v.Xa, p.Y - v.Ya) - std::hypot(p.X - v.Xb, p.Y - v.Yb);
}

namespace {

// The range difference line G stands for, in metres.
double lineValue(const RunValues& v, Single G) { return (double(G) * v.W - v.Dab) * 1000; }

// The gradient of the range difference: the unit vector from A minus the unit
// vector from B. Zero at a station.
GroundPoint gradient(const RunValues& v, GroundPoint p) {
  const double ra = std::hypot(p.X - v.Xa, p.Y - v.Ya), rb = std::hypot(p.X - v.Xb, p.Y - v.Yb);
  if (ra == 0 || rb == 0) return {};
  return {(p.X - v.Xa) / ra - (p.X - v.Xb) / rb, (p.Y - v.Ya) / ra - (p.Y - v.Yb) / rb};
}

}  // namespace

double distanceToLine(const RunValues& v, Single G, GroundPoint p) {
  const GroundPoint g = gradient(v, p);
  const double norm = std::hypot(g.X, g.Y);
  const double off = std::abs(rangeDifference(v, p) - lineValue(v, G));
  return norm > 0 ? off / norm : off;
}

GroundPoint ontoLine(const RunValues& v, Single G, GroundPoint p) {
  const GroundPoint g = gradient(v, p);
  const double norm = std::hypot(g.X, g.Y);
  if (!(norm > 0)) return p;
  // Along the gradient, within twice the first-order distance: where the
  // gradient nearly vanishes (beyond a station, along the baseline) the
  // line is not sought farther than that.
  const double reach = 2 * std::abs(rangeDifference(v, p) - lineValue(v, G)) / norm + 1e-3;
  if (const auto q = crossingAlong(planeLines(), v, G, p, {g.X / norm, g.Y / norm}, reach)) return *q;
  return p;
}

std::vector<std::vector<GroundPoint>> courseOnSheet(const RunValues& v, Single G,
                                                    const std::vector<ListedPoint>& listed) {
  std::vector<std::vector<GroundPoint>> pieces;
  const PlaneBranch line(v, G, v.Dab);
  const Sheet sheet = sheetOf(v);
  if (!line.valid() || !(sheet.Xs <= sheet.Xn && sheet.Yw <= sheet.Ye)) return pieces;

  // The part of the line that can be on the sheet lies between the corners'
  // parameters.
  const GroundPoint corners[] = {
      {sheet.Xs, sheet.Yw}, {sheet.Xn, sheet.Yw}, {sheet.Xn, sheet.Ye}, {sheet.Xs, sheet.Ye}};
  double tmin = line.parameter(corners[0]), tmax = tmin;
  for (const GroundPoint& c : corners) {
    tmin = std::min(tmin, line.parameter(c));
    tmax = std::max(tmax, line.parameter(c));
  }

  std::vector<Vertex> points;  // listed points, ordered along the line
  for (const ListedPoint& p : listed) {
    const GroundPoint g = groundPoint(v, p);
    points.push_back({line.parameter(g), g});
  }
  std::sort(points.begin(), points.end(), [](const Vertex& a, const Vertex& b) { return a.t < b.t; });

  std::vector<double> samples;
  for (int i = 0; i <= kSamples; ++i) samples.push_back(tmin + (tmax - tmin) * i / kSamples);
  for (const Vertex& p : points) samples.push_back(std::clamp(p.t, tmin, tmax));
  std::sort(samples.begin(), samples.end());

  // Stretches of the line on the sheet, from edge to edge.
  std::vector<std::pair<double, double>> stretches;
  bool inside = false;
  double start = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool now = sheet.contains(line.at(samples[i]));
    if (now && !inside) start = i == 0 ? samples[i] : edgeCrossing(line, sheet, samples[i], samples[i - 1]);
    if (!now && inside) stretches.emplace_back(start, edgeCrossing(line, sheet, samples[i - 1], samples[i]));
    inside = now;
  }
  if (inside) stretches.emplace_back(start, samples.back());

  const double fiveCm = 5 * sheet.metresPerCm();  // metres on the ground
  std::size_t next = 0;
  for (const auto& [from, to] : stretches) {
    std::vector<Vertex> course{{from, line.at(from)}};
    // A listed point computed in Single may lie a hair off the exact stretch.
    while (next < points.size() && points[next].t < from) ++next;
    for (; next < points.size() && points[next].t <= to; ++next) course.push_back(points[next]);
    course.push_back({to, line.at(to)});

    std::vector<GroundPoint> piece;
    for (std::size_t i = 0; i < course.size(); ++i) {
      piece.push_back(course[i].p);
      if (i + 1 == course.size()) break;
      const Vertex& a = course[i];
      const Vertex& b = course[i + 1];
      const double gap = std::hypot(b.p.X - a.p.X, b.p.Y - a.p.Y);
      const int fill = fiveCm > 0 ? static_cast<int>(std::min(gap / fiveCm, 1e4)) : 0;
      for (int k = 1; k <= fill; ++k) piece.push_back(line.at(a.t + (b.t - a.t) * k / (fill + 1)));
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

void LatticeRecorder::sweepStarting(const RunValues& values) { lattice_ = Lattice{values, {}, {}}; }

void LatticeRecorder::lineStarting(Single G) { lattice_.lines.push_back({G, {}, {}, {}}); }

// A point belongs to the line being swept.
void LatticeRecorder::pointListed(const ListedPoint& point) { lattice_.lines.back().listed.push_back(point); }

Lattice LatticeRecorder::take() { return std::move(lattice_); }

void traceCourses(Lattice& lattice) {
  for (DrawnLine& line : lattice.lines) line.pieces = courseOnSheet(lattice.values, line.G, line.listed);
}

}  // namespace hg::geometry
