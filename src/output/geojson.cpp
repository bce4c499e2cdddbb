#include "output/geojson.h"

#include "numeric/text.h"
#include "output/gis_course.h"
#include "output/points_table.h"
#include "output/run_properties.h"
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
  const std::string pairProperty = namePair ? "\"pair\":" + jsonString(pair.name) + "," : "";
  for (const geometry::DrawnLine& line : lattice.lines) {
    const std::string number = numeric::singleText(line.G);
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      out += first ? "\n" : ",\n";
      first = false;
      out += "{\"type\":\"Feature\",\"properties\":{" + pairProperty + "\"line\":" + number +
             ",\"piece\":" + std::to_string(k + 1) + shared +
             "},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
      bool firstVertex = true;
      for (const LatLon& p : gisCourse(lattice, line.G, line.pieces[k], place, lines)) {
        out += firstVertex ? "[" : ",[";
        firstVertex = false;
        out += degreesText(p.lon) + "," + degreesText(p.lat) + "]";
      }
      out += "]}}";
    }
  }
}

}  // namespace

std::string geoJson(const geometry::Chart& chart, const Georeference& place, const LineModel& lines) {
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  for (const geometry::ChartPair& pair : chart.pairs) appendFeatures(pair, chart.showsPairs(), place, lines, out, first);
  appendFrameFeature(chart, place, out, first);
  out += "\n]}\n";
  return out;
}

}  // namespace hg::output
