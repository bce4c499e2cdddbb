// SPDX-License-Identifier: MIT
#include "geodesy/true_model.h"

#include <cmath>

namespace hg::geodesy {

GeodeticPoint SheetGridEllipsoid::toGeographic(GroundPoint p) const { return crs_.toGeodetic(p); }

GroundPoint SheetGridEllipsoid::toGrid(GeodeticPoint p) const { return crs_.fromGeodetic(p); }

namespace {

// The true lines as level sets of the geodesic range difference, for the GIS
// files: its gradient in the grid is taken over a metre on either side.
class TrueLines : public geometry::LineModel {
 public:
  TrueLines(const SheetGridEllipsoid& grid, const Entries& typed)
      : grid_(grid), geodesic_(grid.a(), grid.f()), typed_(typed) {}

  double distanceToLine(const grid::RunValues& pair, grid::Single G, geometry::GroundPoint p) const override {
    const Level level = levelOf(pair, G);
    const double off = level.value(p);
    const geometry::GroundPoint g = level.gradient(p);
    const double norm = std::hypot(g.X, g.Y);
    return norm > 0 ? std::abs(off) / norm : std::abs(off);
  }

  // Along the gradient, within twice the first-order distance, as the plane
  // model's lines.
  geometry::GroundPoint ontoLine(const grid::RunValues& pair, grid::Single G,
                                 geometry::GroundPoint p) const override {
    const Level level = levelOf(pair, G);
    const double off = level.value(p);
    if (std::abs(off) < 1e-6) return p;
    const geometry::GroundPoint g = level.gradient(p);
    const double norm = std::hypot(g.X, g.Y);
    if (!(norm > 0)) return p;
    const auto q = geometry::crossingAlong([&level](geometry::GroundPoint at) { return level.value(at); }, p,
                                           {g.X / norm, g.Y / norm}, 2 * std::abs(off) / norm + 1e-3);
    return q ? *q : p;
  }

  double offset(const grid::RunValues& pair, grid::Single G, geometry::GroundPoint p) const override {
    return levelOf(pair, G).value(p);
  }

  geometry::Model model() const override { return geometry::Model::Ellipsoid; }

 private:
  struct Level {
    const TrueLines* lines;
    GeodeticPoint A, B;
    double target;  // s(P, A) - s(P, B), m
    double value(geometry::GroundPoint p) const {
      const GeodeticPoint at = lines->grid_.toGeographic({p.X, p.Y});
      double sA = 0, sB = 0;
      lines->geodesic_.Inverse(at.lat, at.lon, A.lat, A.lon, sA);
      lines->geodesic_.Inverse(at.lat, at.lon, B.lat, B.lon, sB);
      return sA - sB - target;
    }
    geometry::GroundPoint gradient(geometry::GroundPoint p) const {
      constexpr double h = 1;  // m
      return {(value({p.X + h, p.Y}) - value({p.X - h, p.Y})) / (2 * h),
              (value({p.X, p.Y + h}) - value({p.X, p.Y - h})) / (2 * h)};
    }
  };

  // The pair's stations and wavelength: as typed for the run the lines were
  // made for, else as the pair's values hold them.
  Level levelOf(const grid::RunValues& pair, grid::Single G) const {
    const bool own = grid::Single(typed_.Xa) == pair.Xa && grid::Single(typed_.Ya) == pair.Ya &&
                     grid::Single(typed_.Xb) == pair.Xb && grid::Single(typed_.Yb) == pair.Yb &&
                     grid::Single(typed_.wavelength) == pair.W;
    const Entries e = own ? typed_ : entriesOf(pair);
    const GeodeticPoint A = grid_.toGeographic({e.Xa, e.Ya}), B = grid_.toGeographic({e.Xb, e.Yb});
    double baseline = 0;
    geodesic_.Inverse(A.lat, A.lon, B.lat, B.lon, baseline);
    return {this, A, B, double(G) * e.wavelength * 1000 - baseline};
  }

  SheetGridEllipsoid grid_;
  GeographicLib::Geodesic geodesic_;
  Entries typed_;
};

}  // namespace

TrueRun runTrueModel(const grid::RunValues& values, const Entries& typed, const SheetPlace& place, bool compare) {
  const SheetGridEllipsoid grid(place.crs());
  TrueLattice run = trueLattice(values, typed, grid);
  TrueRun result;
  if (compare) result.comparison = compareWithPlane(run, grid);
  result.lattice = std::move(run.lattice);
  result.lines = std::make_unique<TrueLines>(grid, typed);
  return result;
}

}  // namespace hg::geodesy
