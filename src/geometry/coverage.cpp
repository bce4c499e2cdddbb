// SPDX-License-Identifier: MIT
#include "geometry/coverage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/contours.h"
#include "geometry/sheet.h"

namespace hg::geometry {

namespace {

// Below this the unit vectors from the two stations are taken as equal (a
// baseline's extension), and below its square two gradients as parallel.
constexpr double kVanishing = 1e-12;

// A distance on the ground: grid metres square well inside double's range,
// so the plain root serves (and is several times quicker than hypot).
double length(double dX, double dY) { return std::sqrt(dX * dX + dY * dY); }

// The difference of the unit vectors from the master and from the slave: the
// gradient of the range difference, without units.
std::optional<GroundPoint> unitDifference(const CoveragePair& pair, GroundPoint p) {
  const double ra = length(p.X - pair.master.X, p.Y - pair.master.Y);
  const double rb = length(p.X - pair.slave.X, p.Y - pair.slave.Y);
  if (!(ra > 0 && rb > 0) || !std::isfinite(ra) || !std::isfinite(rb)) return std::nullopt;
  return GroundPoint{(p.X - pair.master.X) / ra - (p.X - pair.slave.X) / rb,
                     (p.Y - pair.master.Y) / ra - (p.Y - pair.slave.Y) / rb};
}

// HᵀH's trace and determinant; the determinant as the sum of the squared
// cross products of every two gradients (Cauchy–Binet), which loses no digits
// where the lines run nearly together.
struct Normal {
  double trace = 0, det = 0;
  bool known = false;
};

Normal normalOf(std::span<const CoveragePair> pairs, GroundPoint p) {
  Normal n;
  if (pairs.size() < 2) return n;
  GroundPoint g[16];
  std::vector<GroundPoint> more;
  GroundPoint* gs = g;
  if (pairs.size() > 16) {
    more.resize(pairs.size());
    gs = more.data();
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const std::optional<GroundPoint> d = laneGradient(pairs[i], p);
    if (!d) return n;
    gs[i] = *d;
    n.trace += d->X * d->X + d->Y * d->Y;
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    for (std::size_t j = i + 1; j < pairs.size(); ++j) {
      const double cross = gs[i].X * gs[j].Y - gs[i].Y * gs[j].X;
      n.det += cross * cross;
    }
  }
  n.known = std::isfinite(n.trace) && std::isfinite(n.det) && n.det > kVanishing * kVanishing * n.trace * n.trace;
  return n;
}

// The direction across a pair's lines for the hatching: on the baseline's
// extension, where the gradient vanishes, its limit there, across the
// baseline (the lines run along the extension); nothing at a station.
std::optional<GroundPoint> across(const CoveragePair& pair, std::optional<GroundPoint> d) {
  if (!d) return std::nullopt;
  const double size = length(d->X, d->Y);
  if (size > 1e-9) return GroundPoint{d->X / size, d->Y / size};
  const double bX = pair.slave.X - pair.master.X, bY = pair.slave.Y - pair.master.Y, base = length(bX, bY);
  if (!(base > 0)) return std::nullopt;
  return GroundPoint{-bY / base, bX / base};
}

// |sin| of the angle between the two pairs' lines, continuous across the
// baselines' extensions; 1 (not hatched) at a station, where it has no limit.
double lowAngleField(const CoveragePair& one, const CoveragePair& two, std::optional<GroundPoint> da,
                     std::optional<GroundPoint> db) {
  const std::optional<GroundPoint> a = across(one, da), b = across(two, db);
  if (!a || !b) return 1;
  return std::abs(a->X * b->Y - a->Y * b->X);
}

double lowAngleField(const CoveragePair& one, const CoveragePair& two, GroundPoint p) {
  return lowAngleField(one, two, unitDifference(one, p), unitDifference(two, p));
}

}  // namespace

CoveragePair coveragePair(const grid::RunValues& v) {
  return {{double(v.Xa), double(v.Ya)}, {double(v.Xb), double(v.Yb)}, double(v.W) * 1000};
}

std::vector<CoveragePair> coveragePairs(const Chart& chart, bool all) {
  std::vector<CoveragePair> pairs;
  for (const ChartPair& pair : chart.pairs) {
    if (!all && pairs.size() == 2) break;
    pairs.push_back(coveragePair(pair.lattice.values));
  }
  return pairs;
}

std::optional<GroundPoint> laneGradient(const CoveragePair& pair, GroundPoint p) {
  const std::optional<GroundPoint> d = unitDifference(pair, p);
  if (!d || !(pair.wavelength > 0)) return std::nullopt;
  return GroundPoint{d->X / pair.wavelength, d->Y / pair.wavelength};
}

double laneWidth(const CoveragePair& pair, GroundPoint p) {
  const std::optional<GroundPoint> d = unitDifference(pair, p);
  if (!d || !(pair.wavelength > 0)) return INFINITY;
  const double size = length(d->X, d->Y);
  return size > kVanishing ? pair.wavelength / size : INFINITY;
}

double drms2(std::span<const CoveragePair> pairs, double sigma, GroundPoint p) {
  const Normal n = normalOf(pairs, p);
  if (!n.known || !(sigma >= 0)) return INFINITY;
  const double value = 2 * sigma * std::sqrt(n.trace / n.det);
  return std::isfinite(value) ? value : INFINITY;
}

double fixQuality(std::span<const CoveragePair> pairs, double sigma, GroundPoint p) {
  const Normal n = normalOf(pairs, p);
  if (!n.known || !(sigma > 0)) return 0;
  const double value = std::sqrt(n.det / n.trace) / (2 * sigma);
  return std::isfinite(value) ? value : 0;
}

std::optional<double> crossingAngle(const CoveragePair& one, const CoveragePair& two, GroundPoint p) {
  const std::optional<GroundPoint> a = unitDifference(one, p), b = unitDifference(two, p);
  if (!a || !b) return std::nullopt;
  if (!(length(a->X, a->Y) > kVanishing && length(b->X, b->Y) > kVanishing)) return std::nullopt;
  const double cross = std::abs(a->X * b->Y - a->Y * b->X), dot = std::abs(a->X * b->X + a->Y * b->Y);
  return std::atan2(cross, dot) * 180 / std::numbers::pi;
}

CoverageMap coverageMap(const grid::RunValues& v, std::span<const CoveragePair> pairs, double sigma,
                        const std::vector<double>& levels, bool allPairs) {
  CoverageMap map;
  map.sigma = sigma;
  map.allPairs = allPairs;
  map.levels = levels;
  if (!(v.Xn > v.Xs && v.Ye > v.Yw && v.c > 0) || pairs.size() < 2 || !(sigma > 0)) return map;
  const Sheet sheet = sheetOf(v);
  const double metresPerMm = sheet.metresPerMm();
  const double widthMm = sheet.widthMm(), heightMm = sheet.heightMm();
  constexpr double kMostCells = 2000;
  const double cellMm = std::max(kCoverageCellMm, std::max(widthMm, heightMm) / kMostCells);
  ContourGrid grid;
  grid.south = double(v.Xs), grid.north = double(v.Xn), grid.west = double(v.Yw), grid.east = double(v.Ye);
  grid.columns = std::max(1, int(std::ceil(widthMm / cellMm - 1e-9)));
  grid.rows = std::max(1, int(std::ceil(heightMm / cellMm - 1e-9)));
  grid.tolerance = kCoverageToleranceMm * metresPerMm;

  const CoveragePair one = pairs[0], two = pairs[1];
  const ScalarField quality = [&](GroundPoint p) { return fixQuality(pairs, sigma, p); };
  const ScalarField steep = [&](GroundPoint p) { return -lowAngleField(one, two, p); };
  // Both fields at every node in one pass; with the first two pairs alone the
  // gradients serve both.
  std::vector<double> nodes, steepNodes;
  const std::size_t count = std::size_t(grid.rows + 1) * std::size_t(grid.columns + 1);
  nodes.reserve(count);
  steepNodes.reserve(count);
  for (int j = 0; j <= grid.rows; ++j) {
    for (int i = 0; i <= grid.columns; ++i) {
      const GroundPoint p{grid.south + grid.cellHeight() * j, grid.west + grid.cellWidth() * i};
      if (allPairs && pairs.size() > 2) {
        nodes.push_back(quality(p));
        steepNodes.push_back(steep(p));
        continue;
      }
      const std::optional<GroundPoint> a = unitDifference(one, p), b = unitDifference(two, p);
      double q = 0;
      if (a && b) {
        const double la = length(a->X, a->Y), lb = length(b->X, b->Y);
        const double cross = a->X * b->Y - a->Y * b->X;
        // |g1 × g2| / √(|g1|² + |g2|²) / 2σ, the gradients in lanes per metre.
        const double crossLanes = cross / (one.wavelength * two.wavelength);
        const double ga = la / one.wavelength, gb = lb / two.wavelength;
        const double trace = ga * ga + gb * gb;
        if (crossLanes * crossLanes > kVanishing * kVanishing * trace * trace) {
          q = std::abs(crossLanes) / std::sqrt(trace) / (2 * sigma);
          if (!std::isfinite(q)) q = 0;
        }
      }
      nodes.push_back(q);
      steepNodes.push_back(-lowAngleField(one, two, a, b));
    }
  }
  for (const double level : levels) {
    if (!(level > 0) || !std::isfinite(level)) continue;
    for (std::vector<GroundPoint>& line : isolines(grid, nodes, quality, 1 / level)) {
      map.contours.push_back({level, std::move(line)});
    }
  }
  const double limit = -std::sin(kLowCrossingAngleDeg * std::numbers::pi / 180);
  map.lowAngle = regionRings(grid, steepNodes, steep, limit);
  return map;
}

}  // namespace hg::geometry
