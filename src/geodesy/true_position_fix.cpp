// SPDX-License-Identifier: MIT
#include "geodesy/true_position_fix.h"

#include <GeographicLib/Geodesic.hpp>

#include "geodesy/true_lattice.h"

#include <cmath>

namespace hg::geodesy {

namespace {

// One pair's line in the true model: the range difference at a grid point
// less the reading's, in metres.
class TrueLevel {
 public:
  TrueLevel(const GridEllipsoid& grid, const GeographicLib::Geodesic& geodesic, const grid::RunValues& pair,
            double reading)
      : grid_(grid), geodesic_(geodesic) {
    const Entries typed = entriesOf(pair);
    A_ = grid.toGeographic({typed.Xa, typed.Ya});
    B_ = grid.toGeographic({typed.Xb, typed.Yb});
    double baseline = 0;
    geodesic.Inverse(A_.lat, A_.lon, B_.lat, B_.lon, baseline);
    target_ = reading * typed.wavelength * 1000 - baseline;
  }

  double offset(geometry::GroundPoint p) const {
    const GeodeticPoint at = grid_.toGeographic({p.X, p.Y});
    double sA = 0, sB = 0;
    geodesic_.Inverse(at.lat, at.lon, A_.lat, A_.lon, sA);
    geodesic_.Inverse(at.lat, at.lon, B_.lat, B_.lon, sB);
    return sA - sB - target_;
  }

 private:
  const GridEllipsoid& grid_;
  const GeographicLib::Geodesic& geodesic_;
  GeodeticPoint A_, B_;
  double target_ = 0;
};

constexpr int kMostSteps = 30;
constexpr double kHeld = 1e-4;           // m of range difference
constexpr double kLongestStep = 50'000;  // m: farther than any plane fix strays
constexpr double kDerivativeStep = 1;    // m, either side

}  // namespace

std::optional<geometry::GroundPoint> trueCrossing(const GridEllipsoid& grid, const grid::RunValues& firstPair,
                                                  double first, const grid::RunValues& secondPair, double second,
                                                  geometry::GroundPoint start) {
  try {
    const GeographicLib::Geodesic geodesic(grid.a(), grid.f());
    const TrueLevel one(grid, geodesic, firstPair, first), two(grid, geodesic, secondPair, second);
    geometry::GroundPoint p = start;
    for (int step = 0; step < kMostSteps; ++step) {
      const double f1 = one.offset(p), f2 = two.offset(p);
      if (!std::isfinite(f1) || !std::isfinite(f2)) return std::nullopt;
      if (std::abs(f1) <= kHeld && std::abs(f2) <= kHeld) return p;
      // The Jacobian of both range differences in grid metres, by central
      // differences: the range differences are smooth away from the stations.
      const double h = kDerivativeStep;
      const geometry::GroundPoint north{p.X + h, p.Y}, south{p.X - h, p.Y}, east{p.X, p.Y + h}, west{p.X, p.Y - h};
      const double a = (one.offset(north) - one.offset(south)) / (2 * h);
      const double b = (one.offset(east) - one.offset(west)) / (2 * h);
      const double c = (two.offset(north) - two.offset(south)) / (2 * h);
      const double d = (two.offset(east) - two.offset(west)) / (2 * h);
      const double det = a * d - b * c;
      // Lines crossing at less than about a twentieth of a degree give no fix.
      if (!std::isfinite(det) || std::abs(det) < 1e-3 * std::hypot(a, b) * std::hypot(c, d)) return std::nullopt;
      double dX = -(d * f1 - b * f2) / det, dY = -(a * f2 - c * f1) / det;
      const double length = std::hypot(dX, dY);
      if (!std::isfinite(length)) return std::nullopt;
      if (length > kLongestStep) {
        dX *= kLongestStep / length;
        dY *= kLongestStep / length;
      }
      p = {p.X + dX, p.Y + dY};
    }
  } catch (const std::exception&) {  // a point the grid cannot place
  }
  return std::nullopt;
}

}  // namespace hg::geodesy
