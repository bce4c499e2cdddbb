#include "output/geojson.h"

#include "numeric/text.h"
#include "output/gis_course.h"
#include "output/points_table.h"
#include "output/run_properties.h"

namespace hg::output {

std::string geoJson(const geometry::Lattice& lattice, const Georeference& place) {
  // The properties every feature shares: the run's entries and the CRS.
  std::string shared;
  for (const auto& [name, text] : runProperties(lattice, place)) {
    shared += "," + jsonString(name) + ":" + jsonString(text);
  }
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  for (const geometry::DrawnLine& line : lattice.lines) {
    const std::string number = numeric::singleText(line.G);
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      out += first ? "\n" : ",\n";
      first = false;
      out += "{\"type\":\"Feature\",\"properties\":{\"line\":" + number +
             ",\"piece\":" + std::to_string(k + 1) + shared +
             "},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
      bool firstVertex = true;
      for (const LatLon& p : gisCourse(lattice, line.G, line.pieces[k], place)) {
        out += firstVertex ? "[" : ",[";
        firstVertex = false;
        out += degreesText(p.lon) + "," + degreesText(p.lat) + "]";
      }
      out += "]}}";
    }
  }
  out += "\n]}\n";
  return out;
}

}  // namespace hg::output
