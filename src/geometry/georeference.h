// SPDX-License-Identifier: MIT
// What the floors above geometry need of the Earth and of the drawn lines,
// as interfaces: the sheet's place on the Earth (its coordinate reference and
// the way from its grid to WGS 84) and the model of the lattice's lines. The
// geodesy floor implements them on PROJ and GeographicLib; the files see only
// these.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "geometry/lattice.h"
#include "geometry/model.h"

namespace hg::geometry {

// Which lines a lattice holds, for the densification of its GIS courses: how
// far a point lies from line G of a pair, and the point of the line next to
// it. The plane model's lines are the hyperbolae of grid distances; the true
// model brings its own.
class LineModel {
 public:
  virtual ~LineModel() = default;
  virtual double distanceToLine(const grid::RunValues& pair, grid::Single G, GroundPoint p) const = 0;
  // The point of line G next to p, sought along the gradient of the range
  // difference no farther than twice the first-order distance; p itself where
  // the line is not found there (at a station, or where the range difference
  // hardly changes across the line).
  virtual GroundPoint ontoLine(const grid::RunValues& pair, grid::Single G, GroundPoint p) const = 0;
  // The range difference at p less line G's, in metres: zero on the line, its
  // sign telling the side. Throws where the model cannot place p.
  virtual double offset(const grid::RunValues& pair, grid::Single G, GroundPoint p) const = 0;
  // Model::Plane or Model::Ellipsoid.
  virtual Model model() const = 0;
};

// The plane model.
const LineModel& planeLines();

// Where line G crosses the straight line through p along the unit vector
// `across`, nearest to p and no farther than `reach` metres from it, to a
// micrometre along it; nothing when the line does not cross there (or the
// model cannot place the points tried). It never strays: every point tried
// lies within `reach` of p.
std::optional<GroundPoint> crossingAlong(const LineModel& lines, const grid::RunValues& pair, grid::Single G,
                                         GroundPoint p, GroundPoint across, double reach);
// The same for a line given by its offset function (LineModel::offset).
std::optional<GroundPoint> crossingAlong(const std::function<double(GroundPoint)>& offset, GroundPoint p,
                                         GroundPoint across, double reach);

class Georeference {
 public:
  virtual ~Georeference() = default;
  // Each throws std::runtime_error with a message for the user when the
  // point lies outside the projection's domain.
  virtual Wgs84Point toWgs84(GroundPoint p) const = 0;
  virtual GroundPoint fromWgs84(Wgs84Point p) const = 0;
  // "Pulkovo 1942(58) / Gauss-Kruger zone 4"
  virtual std::string name() const = 0;
  // "EPSG:3334", or the empty string for a CRS without a code.
  virtual std::string identifier() const = 0;
  // The CRS as ESRI WKT, for a Shapefile's .prj.
  virtual std::string esriWkt() const = 0;
  // The CRS with its way to WGS 84 as WKT, for a GeoPackage; the ESRI WKT where
  // the place knows no more.
  virtual std::string boundWkt() const { return esriWkt(); }
  // The transformation from the grid to WGS 84 as PROJ names it ("Inverse of
  // 6-degree Gauss-Kruger zone 4 + Pulkovo 1942(58) to WGS 84 (1)"), or the
  // empty string when it is not known.
  virtual std::string transformation() const { return {}; }
  // Its stated accuracy in metres; nothing when none is stated.
  virtual std::optional<double> accuracyMetres() const { return std::nullopt; }
};

}  // namespace hg::geometry
