#pragma once

// The coordinate reference system of a map sheet: which projected grid the sheet's
// X (northing) and Y (easting) belong to, and conversions between that grid, WGS 84 and
// the grid's own geodetic latitude and longitude. Built on PROJ.

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hg::geodesy {

// A coordinate reference system that cannot be read or used, or a point that cannot be
// converted. The message is a complete sentence.
class CrsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A point of the sheet's grid: X northing, Y easting, in the grid's own unit (metres for
// every Gauss–Krüger zone).
struct GridPoint {
  double x = 0.0;
  double y = 0.0;
};

// WGS 84 longitude and latitude in degrees, east and north positive.
struct LonLat {
  double lon = 0.0;
  double lat = 0.0;
};

// Latitude and longitude in degrees on the grid's own ellipsoid and datum (the projected
// system's base geodetic system, no datum shift). A separate type from LonLat so that the
// two datums cannot be mixed up.
struct GeodeticPoint {
  double lat = 0.0;
  double lon = 0.0;
};

// The sheet's edges in grid coordinates, as entered for the window.
struct SheetEdges {
  double north = 0.0;
  double south = 0.0;
  double west = 0.0;
  double east = 0.0;
};

// A longitude/latitude box in degrees. west > east when it crosses the 180° meridian.
struct LonLatBox {
  double west = 0.0;
  double south = 0.0;
  double east = 0.0;
  double north = 0.0;
};

struct AreaOfUse {
  std::string name;
  LonLatBox box;
};

struct Ellipsoid {
  std::string name;
  double a = 0.0;  // semi-major axis, metres
  double f = 0.0;  // flattening (0 for a sphere)
};

// One sheet's coordinate reference system together with the transformation to WGS 84 that
// PROJ ranks best for the sheet's area; that one transformation is used for every point, so
// all points of a sheet are converted consistently. Nothing is downloaded: only operations
// whose data is installed are considered.
//
// Every object owns its own PROJ context. Its methods may be called from several threads,
// but they take turns; for real parallel work give each thread its own copy. A moved-from
// object may only be assigned to or destroyed.
class SheetCrs {
 public:
  // The system named by `definition` (an "AUTH:CODE" such as "EPSG:3334", a PROJ string
  // or WKT) for the given sheet. The system must be projected; of a compound system its
  // horizontal part is used. Throws CrsError with PROJ's reason when the text is not
  // understood, the system is not projected, or the sheet lies outside the projection.
  SheetCrs(std::string_view definition, const SheetEdges& sheet);

  // The Gauss–Krüger zone that the sheet's easting names (zone N for a centre easting of
  // N million metres and more): of the EPSG systems "Pulkovo 1942 / Gauss-Kruger zone N",
  // "Pulkovo 1942(58) / ..." and "Pulkovo 1942(83) / ..." whose area of use contains the
  // sheet's centre, the one with the smallest area; when none contains it,
  // "Pulkovo 1942 / Gauss-Kruger zone N". Empty when PROJ knows no such zone.
  static std::optional<SheetCrs> defaultFor(const SheetEdges& sheet);

  SheetCrs(const SheetCrs& other);
  SheetCrs& operator=(const SheetCrs& other);
  SheetCrs(SheetCrs&&) noexcept;
  SheetCrs& operator=(SheetCrs&&) noexcept;
  ~SheetCrs();

  // "EPSG:3334" when the system carries an identifier, else empty.
  const std::string& identifier() const;
  const std::string& name() const;
  const std::optional<AreaOfUse>& areaOfUse() const;
  // The area of use's name and bounds, or "unknown".
  std::string areaOfUseText() const;
  std::string wkt2() const;
  // The form a Shapefile's .prj holds. Throws CrsError when the system has none.
  std::string esriWkt() const;
  const Ellipsoid& ellipsoid() const;

  // The sheet's extent in the grid's own longitude and latitude, the area the
  // transformation to WGS 84 was chosen for.
  const LonLatBox& sheetArea() const;
  const std::string& transformationName() const;
  // Stated accuracy of the transformation to WGS 84 in metres; empty when unknown, 0 for a
  // system already on WGS 84 (a conversion alone).
  std::optional<double> transformationAccuracy() const;

  // Conversions. A point that is not finite, is no place on the ellipsoid (latitude beyond
  // ±90°, longitude beyond ±360°), lies outside the projection's domain or cannot be
  // transformed throws CrsError naming the point; a batch stops at its first such point.
  LonLat toWgs84(GridPoint point) const;
  GridPoint fromWgs84(LonLat point) const;
  std::vector<LonLat> toWgs84(std::span<const GridPoint> points) const;
  std::vector<GridPoint> fromWgs84(std::span<const LonLat> points) const;

  GeodeticPoint toGeodetic(GridPoint point) const;
  GridPoint fromGeodetic(GeodeticPoint point) const;
  std::vector<GeodeticPoint> toGeodetic(std::span<const GridPoint> points) const;
  std::vector<GridPoint> fromGeodetic(std::span<const GeodeticPoint> points) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hg::geodesy
