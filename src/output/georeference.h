// The sheet's place on the Earth as the files need it: its coordinate
// reference (CRS) and the way from its grid to WGS 84 longitude and latitude.
// Built from PROJ in the geodesy floor; the files see only this.
#pragma once

#include <optional>
#include <string>

#include "geometry/lattice.h"

namespace hg::output {

struct LatLon {
  double lat = 0;  // degrees north
  double lon = 0;  // degrees east
};

// Which lines a lattice holds, for the densification of its GIS courses: how
// far a point lies from line G of a pair, and the point of the line next to
// it. The plane model's lines are the hyperbolae of grid distances; the true
// model brings its own.
class LineModel {
 public:
  virtual ~LineModel() = default;
  virtual double distanceToLine(const grid::RunValues& pair, grid::Single G, geometry::GroundPoint p) const = 0;
  virtual geometry::GroundPoint ontoLine(const grid::RunValues& pair, grid::Single G,
                                         geometry::GroundPoint p) const = 0;
  // "plane" or "ellipsoid", as the files name it.
  virtual std::string name() const = 0;
};

// The plane model.
const LineModel& planeLines();

class Georeference {
 public:
  virtual ~Georeference() = default;
  // Each throws std::runtime_error with a message for the user when the
  // point lies outside the projection's domain.
  virtual LatLon toWgs84(geometry::GroundPoint p) const = 0;
  virtual geometry::GroundPoint fromWgs84(LatLon p) const = 0;
  // "Pulkovo 1942(58) / Gauss-Kruger zone 4"
  virtual std::string name() const = 0;
  // "EPSG:3334", or the empty string for a CRS without a code.
  virtual std::string identifier() const = 0;
  // The CRS as ESRI WKT, for a Shapefile's .prj.
  virtual std::string esriWkt() const = 0;
  // The transformation from the grid to WGS 84 as PROJ names it ("Inverse of
  // 6-degree Gauss-Kruger zone 4 + Pulkovo 1942(58) to WGS 84 (1)"), or the
  // empty string when it is not known.
  virtual std::string transformation() const { return {}; }
  // Its stated accuracy in metres; nothing when none is stated.
  virtual std::optional<double> accuracyMetres() const { return std::nullopt; }
};

}  // namespace hg::output
