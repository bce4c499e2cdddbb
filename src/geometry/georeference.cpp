// SPDX-License-Identifier: MIT
#include "geometry/georeference.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace hg::geometry {

namespace {

// The plane model: forwards distance and projection to the lattice's free functions and measures
// the offset in grid metres.
class PlaneLines : public LineModel {
 public:
  double distanceToLine(const grid::RunValues& pair, grid::Single G, GroundPoint p) const override {
    return geometry::distanceToLine(pair, G, p);
  }
  GroundPoint ontoLine(const grid::RunValues& pair, grid::Single G, GroundPoint p) const override {
    return geometry::ontoLine(pair, G, p);
  }
  // W and Dab are in kilometres, so line G stands for (G·W − Dab)·1000 metres: with G = 3, W = 2
  // and Dab = 1 that is 5000 m.
  double offset(const grid::RunValues& pair, grid::Single G, GroundPoint p) const override {
    return rangeDifference(pair, p) - (double(G) * double(pair.W) - double(pair.Dab)) * 1000;
  }
  Model model() const override { return Model::Plane; }
};

}  // namespace

const LineModel& planeLines() {
  // One instance, built on first call, whose reference stays valid for the program's life.
  static const PlaneLines lines;
  return lines;
}

std::optional<GroundPoint> crossingAlong(const LineModel& lines, const grid::RunValues& pair, grid::Single G,
                                         GroundPoint p, GroundPoint across, double reach) {
  return crossingAlong([&](GroundPoint q) { return lines.offset(pair, G, q); }, p, across, reach);
}

std::optional<GroundPoint> crossingAlong(const std::function<double(GroundPoint)>& lineOffset, GroundPoint p,
                                         GroundPoint across, double reach) {
  auto at = [&](double s) { return GroundPoint{p.X + s * across.X, p.Y + s * across.Y}; };
  // A point the model cannot place, by throwing or by giving a non-finite value, counts as no
  // value.
  auto offset = [&](double s) -> std::optional<double> {
    try {
      const double f = lineOffset(at(s));
      if (std::isfinite(f)) return f;
    } catch (const std::exception&) {
    }
    return std::nullopt;
  };
  const std::optional<double> f0 = offset(0);
  if (!f0 || !(reach > 0)) return std::nullopt;
  // An exact zero at p needs no search.
  if (*f0 == 0) return p;

  // A bracket [inner, outer] on one side: the nearest sign change found by
  // stepping out from p, first where the line's first-order distance points,
  // then in growing steps on both sides up to `reach`.
  double inner = 0, outer = 0, fInner = *f0, fOuter = 0;
  bool found = false;
  auto tryStep = [&](double from, double fFrom, double to) {
    if (found || std::abs(to) > reach) return;
    const std::optional<double> f = offset(to);
    if (f && (*f == 0 || (*f < 0) != (fFrom < 0))) {
      inner = from, fInner = fFrom, outer = to, fOuter = *f;
      found = true;
    }
  };
  // A central difference over ±1 mm gives the slope along `across`, and −f0 / slope the
  // first-order step to the line. With f0 = 2, f(+h) = 2.002 and f(−h) = 1.998 the guess is −1 m;
  // 1, 1.5 and 3 times it are tried, each bracketed against p.
  constexpr double h = 1e-3;  // m
  const std::optional<double> fPlus = offset(h), fMinus = offset(-h);
  if (fPlus && fMinus && *fPlus != *fMinus) {
    const double guess = -*f0 * 2 * h / (*fPlus - *fMinus);
    if (std::isfinite(guess)) {
      for (double k : {1.0, 1.5, 3.0}) tryStep(0, *f0, guess * k);
    }
  }
  double previous = 0;
  double fPrevious[2] = {*f0, *f0};  // on the side of +across, of -across
  // Distances double from 1 mm until capped at `reach`; at each one the +across side is tried
  // before the −across side, and a point that cannot be placed ends the search.
  for (double s = std::min(reach, 1e-3); !found; s = std::min(2 * s, reach)) {
    for (int side = 0; side < 2 && !found; ++side) {
      const double sign = side == 0 ? 1 : -1;
      tryStep(sign * previous, fPrevious[side], sign * s);
      if (!found) {
        const std::optional<double> f = offset(sign * s);
        if (!f) return std::nullopt;
        fPrevious[side] = *f;
      }
    }
    if (s >= reach) break;
    previous = s;
  }
  if (!found) return std::nullopt;
  if (fOuter == 0) return at(outer);

  // Regula falsi, Illinois, between the two.
  int kept = 0;
  // Illinois rule: when the same end is replaced twice running, the other end's value is halved so
  // the next secant moves toward it. The loop stops at a micrometre or after 200 steps.
  for (int i = 0; i < 200 && std::abs(outer - inner) > 1e-6; ++i) {
    double s = (inner * fOuter - outer * fInner) / (fOuter - fInner);
    // A secant at or beyond either end, from rounding, falls back to bisection.
    if (!(s > std::min(inner, outer) && s < std::max(inner, outer))) s = inner + (outer - inner) / 2;
    const std::optional<double> f = offset(s);
    if (!f) return std::nullopt;
    if (*f == 0) return at(s);
    if ((*f < 0) == (fOuter < 0)) {
      outer = s, fOuter = *f;
      if (kept == -1) fInner /= 2;
      kept = -1;
    } else {
      inner = s, fInner = *f;
      if (kept == 1) fOuter /= 2;
      kept = 1;
    }
  }
  // The end nearer the line by value wins.
  return at(std::abs(fInner) < std::abs(fOuter) ? inner : outer);
}

}  // namespace hg::geometry
