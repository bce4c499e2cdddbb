// SPDX-License-Identifier: MIT
#include "output/geojson.h"

#include <cmath>
#include <optional>

#include "numeric/text.h"
#include "output/number_text.h"
#include "output/gis_course.h"
#include "output/points_table.h"
#include "output/run_properties.h"
#include "output/coverage_features.h"
#include "output/sheet_frame_features.h"

namespace hg::output {

namespace {

// The features of one pair's lattice, each after a comma or the opening.
void appendFeatures(const geometry::ChartPair& pair, bool namePair, const Georeference& place,
                    const LineModel& lines, std::string& out, bool& first) {
  const geometry::Lattice& lattice = pair.lattice;
  // The properties every feature of the pair shares: its run's entries and the CRS.
  std::string shared;
  for (const auto& [name, text] : runProperties(lattice, place, lines)) {
    shared += "," + jsonString(name) + ":" + jsonString(text);
  }
  // How the grid reached WGS 84, and how well: beside the CRS.
  const std::optional<double> accuracy = place.accuracyMetres();
  shared += ",\"transformation\":" + jsonString(place.transformation()) +
            ",\"accuracy_m\":" + (accuracy && std::isfinite(*accuracy) ? shortestText(*accuracy) : "null");
  const std::string pairProperty = namePair ? "\"pair\":" + jsonString(pair.name) + "," : "";
  for (const geometry::DrawnLine& line : lattice.lines) {
    const std::string number = numeric::singleText(line.G);
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      out += first ? "\n" : ",\n";
      first = false;
      out += "{\"type\":\"Feature\",\"properties\":{" + pairProperty + "\"line\":" + number +
             ",\"piece\":" + std::to_string(k + 1) + shared + "},\"geometry\":";
      // A piece cut at the antimeridian is one MultiLineString of its parts.
      const std::vector<std::vector<Wgs84Point>> parts = gisCourse(lattice, line.G, line.pieces[k], place, lines);
      const bool multi = parts.size() > 1;
      out += multi ? "{\"type\":\"MultiLineString\",\"coordinates\":[" : "{\"type\":\"LineString\",\"coordinates\":";
      for (std::size_t part = 0; part < parts.size(); ++part) {
        out += part ? ",[" : "[";
        bool firstVertex = true;
        for (const Wgs84Point& p : parts[part]) {
          out += firstVertex ? "[" : ",[";
          firstVertex = false;
          out += degreesText(p.lon) + "," + degreesText(p.lat) + "]";
        }
        out += "]";
      }
      if (parts.empty()) out += "[]";
      out += multi ? "]}}" : "}}";
    }
  }
}

}  // namespace

std::string geoJson(const geometry::Chart& chart, const Georeference& place, const LineModel& lines,
                    const geometry::CoverageMap* coverage) {
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  for (const geometry::ChartPair& pair : chart.pairs)
    appendFeatures(pair, chart.showsPairs(), place, lines, out, first);
  appendFrameFeature(chart, place, out, first);
  if (coverage) appendCoverageFeatures(*coverage, place, out, first);
  out += "\n]}\n";
  return out;
}

}  // namespace hg::output
