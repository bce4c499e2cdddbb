// SPDX-License-Identifier: MIT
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
#include <utility>
#include <vector>

#include "geometry/points.h"
#include "geometry/sheet.h"
#include "numeric/failure.h"

namespace hg::geodesy {

// Grid metres, degrees on the grid's own datum and WGS 84 degrees (geometry/points.h).
using geometry::GeodeticPoint;
using geometry::GroundPoint;
using geometry::Wgs84Point;

// The longest CRS text read, in bytes.
inline constexpr std::size_t kMaxDefinitionBytes = 64 * 1024;

// A coordinate reference system that cannot be read or used, or a point that cannot be
// converted. Its English words are a complete sentence.
class CrsError : public FailureError {
 public:
  using FailureError::FailureError;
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

// Another real transformation to WGS 84 that places the sheet's centre farther from where
// the sheet's own transformation places it than that one's stated accuracy.
struct Disagreement {
  std::string crs;  // "EPSG:28404"
  std::string crsName;
  std::string transformation;      // PROJ's name
  std::optional<double> accuracy;  // its stated accuracy, metres
  double metres = 0.0;             // between the two places of the sheet's centre
};

// One sheet's coordinate reference system together with its best transformation to WGS 84
// for the sheet: of PROJ's transformations whose area of use holds the whole sheet, a real
// one before a ballpark, then the most accurate, then the one made for the smaller area;
// when those are all ballparks, the best real one whose area meets the sheet, if any.
// That one transformation is used for every point, so all points of a sheet are converted
// consistently. Nothing is downloaded: only operations whose data is installed are
// considered. PROJ reads only regular files from its own folders.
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
  SheetCrs(std::string_view definition, const geometry::Sheet& sheet);

  // Throws CrsError when `definition` cannot be the grid of any sheet: PROJ cannot read it
  // (or it names a file outside PROJ's own folders, or one that is not a regular file), it
  // is longer than kMaxDefinitionBytes, it is not projected, or its axes are not in metres.
  // Whether a given sheet lies within its projection is the constructor's check.
  static void check(std::string_view definition);
  // The system's name as messages show it, "name (EPSG:NNNN)", and the Gauss–Krüger zone
  // its eastings carry (0 for other grids). Throws CrsError as check() does.
  static std::pair<std::string, int> describe(std::string_view definition);
  // How many definitions PROJ has been given to read in this process (a copy of a
  // SheetCrs reads none): what a caller that should read each text once can count.
  static std::size_t definitionsRead();

  // The default CRS of the Gauss–Krüger zone that the sheet's easting names (zone N for a
  // centre easting of N million metres and more), taken from the EPSG systems
  // "Pulkovo 1942 / Gauss-Kruger zone N", "Pulkovo 1942(58) / ..." and
  // "Pulkovo 1942(83) / ...". Of those whose area of use holds the whole sheet and that
  // have a transformation to WGS 84 over the sheet's area better than a ballpark, the one
  // with the most accurate transformation (then the smaller transformation area, then the
  // smaller area of use). Failing that, the smallest area of use holding the sheet's
  // centre; failing that, "Pulkovo 1942 / Gauss-Kruger zone N". Empty when PROJ knows no
  // such zone.
  static std::optional<SheetCrs> defaultFor(const geometry::Sheet& sheet);

  // Every system of the sheet's zone that defaultFor weighs, best first (the first is the
  // default, when there is one); those whose projection does not hold the sheet are left
  // out. Empty when the easting names no zone.
  static std::vector<SheetCrs> zoneCandidates(const geometry::Sheet& sheet);

  // Of the real transformations to WGS 84 (neither a ballpark nor of unknown accuracy, nor
  // one whose stated accuracy is 100 m or coarser) of
  // every system of the sheet's zone that defaultFor weighs, those whose area of use holds
  // the whole sheet and that place the sheet's centre farther from where this system's own
  // transformation places it than that one's stated accuracy; the most accurate first (of
  // equals, the farthest). PROJ's
  // areas of use are boxes, so a transformation made for one country also "holds" sheets
  // across its border: this says when the choice is doubtful. Empty when this system's
  // own transformation is a ballpark (which is said on its own) or the easting names no
  // zone.
  std::vector<Disagreement> zoneDisagreements(const geometry::Sheet& sheet) const;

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
  // The form a Shapefile's .prj holds, so that a GIS places the grid where the WGS 84
  // files put it: the system with the transformation chosen for the sheet as its TOWGS84
  // (or, bound to one by +towgs84, as given); the plain ESRI form for a system on WGS 84
  // or with only a ballpark. Throws CrsError when the chosen transformation is not one
  // Helmert step, which a .prj cannot hold, or PROJ cannot write it.
  std::string esriWkt() const;
  // The CRS's name as the files and messages show it: PROJ's, or for a system PROJ names
  // "unknown" (a PROJ string) the text as given, its blanks collapsed.
  std::string givenName() const;
  // The system bound to WGS 84 by the chosen transformation (WKT 1 with TOWGS84
  // for a Helmert transformation, else WKT 2), as a GeoPackage holds it.
  std::string boundWkt() const;
  const Ellipsoid& ellipsoid() const;

  // The sheet's extent in the grid's own longitude and latitude, the area the
  // transformation to WGS 84 was chosen for.
  const LonLatBox& sheetArea() const;
  const std::string& transformationName() const;
  // Stated accuracy of the transformation to WGS 84 in metres; empty when unknown, 0 for a
  // system already on WGS 84 (a conversion alone).
  std::optional<double> transformationAccuracy() const;
  // The transformation to WGS 84 is only a ballpark (the datums taken as equal, an error
  // of up to some hundred metres) or of unknown accuracy: whatever is shown in WGS 84
  // must say so.
  bool ballpark() const;
  // Whether the transformation's area of use holds the whole sheet. A real transformation
  // made for an area that only meets the sheet is taken before a ballpark.
  bool transformationHoldsSheet() const;
  // Whether the system's area of use holds the whole sheet, and the sheet's centre; true
  // when the system states no area of use.
  bool areaHoldsSheet() const;
  bool areaHoldsCentre() const;
  // The Gauss–Krüger zone N whose number the grid's eastings carry as their leading digits
  // (a false easting of N million metres and 500 000); empty for other grids.
  std::optional<int> zone() const;
  // For a transverse Mercator grid, the northings of the South and North Poles: the
  // grid folds back beyond them, so a northing outside is no place. Empty for other
  // projections.
  std::optional<std::pair<double, double>> poleNorthings() const;

  // Conversions. A point that is not finite, is no place on the ellipsoid (latitude beyond
  // ±90°, longitude beyond ±360°), lies outside the projection's domain or cannot be
  // transformed throws CrsError naming the point; a batch stops at its first such point.
  Wgs84Point toWgs84(GroundPoint point) const;
  GroundPoint fromWgs84(Wgs84Point point) const;
  std::vector<Wgs84Point> toWgs84(std::span<const GroundPoint> points) const;
  std::vector<GroundPoint> fromWgs84(std::span<const Wgs84Point> points) const;

  GeodeticPoint toGeodetic(GroundPoint point) const;
  GroundPoint fromGeodetic(GeodeticPoint point) const;
  std::vector<GeodeticPoint> toGeodetic(std::span<const GroundPoint> points) const;
  std::vector<GroundPoint> fromGeodetic(std::span<const GeodeticPoint> points) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The distance in metres between two places along the WGS 84 ellipsoid.
double wgs84Distance(Wgs84Point a, Wgs84Point b);

}  // namespace hg::geodesy
