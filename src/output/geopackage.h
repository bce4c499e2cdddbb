// SPDX-License-Identifier: MIT
// The GeoPackage a GIS user opens whole: the chart's layers in the sheet's
// grid with its CRS, and the run's entries in the file's metadata. Written
// through GDAL, which the command line loads as a module of its own
// (hypergrid-gdal.so) only when a GeoPackage is asked for. Nothing is thrown
// across the module's interface.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "geometry/module_entry.h"
#include "geometry/points.h"

#define HYPERGRID_GEOPACKAGE_MODULE_VERSION 1
#define HYPERGRID_GEOPACKAGE_ENTRY HYPERGRID_ENTRY_NAME(hypergrid_gdal, HYPERGRID_GEOPACKAGE_MODULE_VERSION)

namespace hg::output {

inline constexpr int kGeoPackageModuleVersion = HYPERGRID_GEOPACKAGE_MODULE_VERSION;
inline constexpr char kGeoPackageEntryPoint[] = HYPERGRID_ENTRY_TEXT(hypergrid_gdal,
                                                                     HYPERGRID_GEOPACKAGE_MODULE_VERSION);

enum class FieldType { Text, Integer, Real };
enum class LayerGeometry { Point, LineString, Polygon };

struct LayerField {
  std::string name;
  FieldType type = FieldType::Text;
};

// A feature: its fields' values as texts ("." decimals; empty for null), one
// per field, and its geometry in grid metres: a point's one part of one point,
// a line's one part, a polygon's rings (the outer first).
struct LayerFeature {
  std::vector<std::string> values;
  std::vector<std::vector<geometry::GroundPoint>> parts;
};

struct Layer {
  std::string name;
  LayerGeometry geometry = LayerGeometry::LineString;
  std::vector<LayerField> fields;
  std::vector<LayerFeature> features;
};

struct GeoPackageContent {
  std::string crsWkt;  // the sheet's CRS, with its way to WGS 84 where it has one
  std::vector<Layer> layers;
  std::vector<std::pair<std::string, std::string>> metadata;  // the file's own, name and value
};

class GeoPackageWriter {
 public:
  virtual ~GeoPackageWriter() = default;
  // The file's bytes; returns an empty string or the message for the user.
  virtual std::string geopackage(const GeoPackageContent& content, std::string& bytes) const = 0;
};
// The entry point: extern "C" const GeoPackageWriter* HYPERGRID_GEOPACKAGE_ENTRY().
using GeoPackageEntry = const GeoPackageWriter* (*)();

}  // namespace hg::output

#include <optional>

#include "geometry/chart.h"
#include "output/georeference.h"

namespace hg::geometry {
struct CoverageMap;
}

namespace hg::output {

// A fix of a log for the GeoPackage's fixes layer.
struct PointRow {
  std::string key;  // the reading set's id or time; empty for none
  geometry::GroundPoint at;
  std::optional<double> drms2_m, angle_deg;
};

// The GeoPackage of a chart whose courses are traced: layers "lines" (every
// pair's pieces, with pair, line, piece, model, wavelength_km), "stations",
// "frame" (a named sheet's), "coverage" and "low_angle" (with a coverage),
// "fixes" (with fixes; `keyName` their key's field), all in the sheet's grid;
// the metadata the run's entries, model, CRS and transformation to WGS 84.
GeoPackageContent geopackageContent(const geometry::Chart& chart, const Georeference& place, const LineModel& lines,
                                    const geometry::CoverageMap* coverage, const std::vector<PointRow>* fixes,
                                    const std::string& keyName);

}  // namespace hg::output
