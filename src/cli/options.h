// SPDX-License-Identifier: MIT
// hypergrid-calc's options: one per entry of the window, each taking the text
// as typed there, and what to write.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "grid/entries.h"
#include "geometry/model.h"
#include "geometry/sheet_outline.h"
#include "output/points_table.h"

namespace hg::cli {

struct CalcOptions {
  grid::EntryTexts entries;  // as typed, the window's default where not given
  output::TableFormat format = output::TableFormat::Tsv;
  std::string crs;                                   // the sheet's CRS; empty for the zone's default
  bool latLon = false;                               // points with latitude and longitude
  std::string pdf, svg, geojson, kml, shp;           // files to write; empty for none
  geometry::Model lattice = geometry::Model::Plane;  // the plane lattice or the true one (on the ellipsoid)
  bool compare = false;                              // the two models compared instead of the points
  std::string chart;                                 // a chart file instead of the entries
  std::vector<double> fix;                           // readings: a line number per pair
  std::string paper;       // the PDF in tiles on this paper; empty for one page of the overlay's size
  bool crsInfo = false;    // the sheet's CRS and its zone's other candidates instead of the points
  std::string sheet;       // a standard sheet by its nomenclature, for the four edges and the scale
  bool sheetScale = true;  // the scale is the named sheet's (--scale not given)
  bool sheetInfo = false;  // the named sheet's frame as JSON instead of the points
  std::shared_ptr<const geometry::SheetOutline> frame;  // the named sheet's frame, once placed
  std::vector<double> coverage;                         // 2drms contours to draw, metres; none for no coverage
  bool coverageAll = false;                             // the coverage of every pair rather than the first two
  double sigma = 0.01;                                  // the readings' error, lanes
  bool laneWidth = false;                               // every listed point with its lane's width
  std::string fixes;          // a log of reading sets, one a line ("-": the standard input)
  bool allCrossings = false;  // every crossing of a reading set, not only the nearest
  std::string readingsAt;     // points to give the readings at ("-": the standard input)
  bool inputLonLat = false;   // the points as WGS 84 latitude and longitude rather than grid X and Y
  std::string gpx;            // the stations and the fixes as GPX; empty for none
  std::string gpkg;           // the chart's layers as a GeoPackage; empty for none
  std::string output;         // the table into this file instead of the standard output

  bool trueLattice() const { return lattice == geometry::Model::Ellipsoid; }
  bool log() const { return !fixes.empty() || !readingsAt.empty(); }

  bool drawing() const { return !pdf.empty() || !svg.empty(); }
  bool gisFile() const { return !geojson.empty() || !kml.empty() || !shp.empty() || !gpkg.empty(); }
  bool anyFile() const { return drawing() || gisFile(); }
  // The sheet's place on the Earth is needed.
  bool place() const { return latLon || gisFile() || trueLattice() || compare || !gpx.empty() || inputLonLat; }
};

// The name a file option takes for the standard output ("-" as given).
std::string standardOutputPath();
// A message with that name as the user gave it: "-".
std::string standardOutputNamed(std::string message);

// Reads the arguments: the options of a run; nothing when the tool is done,
// after --help or --version (written to `out`); or the usage error.
Outcome<std::optional<CalcOptions>> parseOptions(int argc, const char* const* argv, std::ostream& out);

}  // namespace hg::cli
