// SPDX-License-Identifier: MIT
// How far the plane calculation's lines lie from the true lines.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "geodesy/edge_sampling.h"
#include "geodesy/lattice_places.h"
#include "geodesy/lattice_threads.h"
#include "geodesy/true_lattice.h"
#include "geometry/sheet.h"
#include "numeric/functions.h"

namespace hg::geodesy {

using detail::coordinates;
using detail::forEachIndex;
using detail::geographic;
using detail::largestOn;
using geometry::GroundPoint;
using geometry::Sheet;
using grid::RunValues;
using grid::Single;
using numeric::divide;
using numeric::ext;
using numeric::store;

namespace {

// The unit normal of plane line G at p, towards growing range difference, and
// the gradient's length (the plane line itself is geometry::PlaneBranch).
GroundPoint planeNormal(const RunValues& v, GroundPoint p, double& gradient) {
  const double ra = std::hypot(p.X - v.Xa, p.Y - v.Ya), rb = std::hypot(p.X - v.Xb, p.Y - v.Yb);
  const double gx = (p.X - v.Xa) / ra - (p.X - v.Xb) / rb;
  const double gy = (p.Y - v.Ya) / ra - (p.Y - v.Yb) / rb;
  gradient = std::hypot(gx, gy);
  return {gx / gradient, gy / gradient};
}

struct Measure {
  bool counts = false;
  double metres = 0;
  GroundPoint at, plane;
};

// From the plane line's point at t along its normal to the true line.
Measure measure(const RunValues& v, const geometry::PlaneBranch& branch, const TrueFix& fix,
                const GridEllipsoid& grid, const Sheet& sheet, double delta, double t) {
  Measure m;
  const GroundPoint q = branch.at(t);
  double gradient = 0;
  const GroundPoint n = planeNormal(v, q, gradient);
  if (!(gradient > 0)) return m;
  auto offset = [&](double u) -> std::optional<double> {
    std::optional<Failure> reason;
    const auto p = geographic(grid, q.X + u * n.X, q.Y + u * n.Y, reason);
    if (!p) return std::nullopt;
    const Ranges r = fix.ranges(*p);
    return r.fromA - r.fromB - delta;
  };
  double u0 = 0;
  auto f0 = offset(u0);
  if (!f0) return m;
  double u1 = -*f0 / gradient;
  for (int i = 0; i < 40 && std::abs(u1 - u0) > 1e-4; ++i) {
    const auto f1 = offset(u1);
    if (!f1) return m;
    const double next = *f1 == *f0 ? u1 : u1 - *f1 * (u1 - u0) / (*f1 - *f0);
    u0 = u1;
    f0 = f1;
    u1 = next;
  }
  if (!(std::abs(u1 - u0) <= 1e-4)) {
    throw NoConvergence(Failure(FailureCode::TrueLineUnsettled, {FailureArgument::own(coordinates(q.X, q.Y))}));
  }
  m.plane = q;
  m.at = {q.X + u1 * n.X, q.Y + u1 * n.Y};
  m.metres = std::abs(u1);
  m.counts = sheet.contains(m.at);
  return m;
}

}  // namespace

ModelComparison compareWithPlane(const TrueLattice& run, const GridEllipsoid& grid, unsigned threads,
                                 int samplesPerLine) {
  const RunValues& v = run.lattice.values;
  const TrueFix fix(grid.a(), grid.f(), run.A, run.B);
  const Sheet sheet = geometry::sheetOf(v);
  // Dab as the plane calculation makes it.
  const Single planeDab = store(divide(numeric::hypot(ext(v.Xb) - ext(v.Xa), ext(v.Yb) - ext(v.Ya)), 1000));
  const double paperMmPerMetre = 1 / sheet.metresPerMm();
  const int samples = std::max(samplesPerLine, 8);

  std::vector<std::optional<LineDifference>> found(run.lattice.lines.size());
  forEachIndex(found.size(), threads, grid, [&](std::size_t i, const GridEllipsoid& own) {
    const Single G = run.lattice.lines[i].G;
    const geometry::PlaneBranch branch(v, G, planeDab);
    if (!branch.valid()) return;
    const double delta = run.lines[i].rangeDifference;
    double tmin = branch.parameter({v.Xs, v.Yw}), tmax = tmin;
    for (GroundPoint c : {GroundPoint{v.Xn, v.Yw}, GroundPoint{v.Xn, v.Ye}, GroundPoint{v.Xs, v.Ye}}) {
      tmin = std::min(tmin, branch.parameter(c));
      tmax = std::max(tmax, branch.parameter(c));
    }
    const double margin = (tmax - tmin) * 0.02 + 500;
    tmin -= margin;
    tmax += margin;
    const double spacing = (tmax - tmin) / samples;
    Measure best;
    double bestT = 0;
    for (int k = 0; k <= samples; ++k) {
      const double t = tmin + spacing * k;
      const Measure m = measure(v, branch, fix, own, sheet, delta, t);
      if (m.counts && (!best.counts || m.metres > best.metres)) {
        best = m;
        bestT = t;
      }
    }
    if (!best.counts) return;
    // The largest lies within a sample of the best one; where it is cut off by
    // the sheet's edge, the search closes in on the edge from the sheet.
    largestOn(bestT - spacing, bestT + spacing, [&](double t) {
      const Measure m = measure(v, branch, fix, own, sheet, delta, t);
      if (!m.counts) return -1.0;
      if (m.metres > best.metres) best = m;
      return m.metres;
    });
    found[i] = LineDifference{G, best.metres, best.metres * paperMmPerMetre, best.at, best.plane};
  });

  ModelComparison result;
  for (const auto& line : found) {
    if (!line) continue;
    result.lines.push_back(*line);
    if (line->metres > result.largest.metres) result.largest = *line;
  }
  return result;
}

}  // namespace hg::geodesy
