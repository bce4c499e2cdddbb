// SPDX-License-Identifier: MIT
// The true lattice through the sheet's CRS: the grid reaches the ellipsoid
// through the CRS's own geographic coordinates, and the lattice's lines are
// the lines of constant geodesic range difference on its ellipsoid.
#pragma once

#include <memory>
#include <string>

#include "geodesy/place.h"
#include "geodesy/true_lattice.h"
#include "geometry/georeference.h"

namespace hg::geodesy {

// The sheet's grid and the CRS's ellipsoid, for the true lattice.
class SheetGridEllipsoid : public GridEllipsoid {
 public:
  explicit SheetGridEllipsoid(SheetCrs crs) : crs_(std::move(crs)) {}
  GeodeticPoint toGeographic(GroundPoint p) const override;
  GroundPoint toGrid(GeodeticPoint p) const override;
  double a() const override { return crs_.ellipsoid().a; }
  double f() const override { return crs_.ellipsoid().f; }
  std::unique_ptr<GridEllipsoid> clone() const override { return std::make_unique<SheetGridEllipsoid>(crs_); }

 private:
  SheetCrs crs_;
};

// A run in the true model: its lattice (courses traced), the model of its
// lines for the GIS files, and, when asked for, its comparison with the plane.
struct TrueRun {
  geometry::Lattice lattice;
  std::unique_ptr<geometry::LineModel> lines;
  std::optional<ModelComparison> comparison;
};

// The true lattice of a run whose values the plane calculation derived, on the
// sheet placed by `place`, defined by the entries as typed. The lattice
// carries no entry texts: the caller adds them for the files. Throws
// numeric::Error for the true model's failures.
TrueRun runTrueModel(const grid::RunValues& values, const Entries& typed, const SheetPlace& place, bool compare);

}  // namespace hg::geodesy
