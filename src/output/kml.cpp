#include "output/kml.h"

#include "numeric/text.h"
#include "output/gis_course.h"
#include "output/points_table.h"
#include "output/run_properties.h"

namespace hg::output {

namespace {

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string coordinate(const LatLon& p) { return degreesText(p.lon) + "," + degreesText(p.lat) + ",0"; }

std::string placemark(const std::string& name, const std::string& data, const std::string& geometry) {
  return "<Placemark><name>" + escaped(name) + "</name>" + data + geometry + "</Placemark>\n";
}

}  // namespace

std::string kml(const geometry::Lattice& lattice, const Georeference& place) {
  const grid::RunValues& v = lattice.values;
  std::string description;
  for (const auto& [name, text] : runProperties(lattice, place)) description += name + " " + text + "; ";

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
      "<name>Hyperbolic grid, lines " + numeric::singleText(v.Gmin) + " to " +
      numeric::singleText(v.Gmax) + "</name>\n<description>" + escaped(description) +
      "</description>\n"
      "<Style id=\"line\"><LineStyle><color>ffa85f1f</color><width>1.5</width></LineStyle></Style>\n";
  for (const geometry::DrawnLine& line : lattice.lines) {
    const std::string number = numeric::singleText(line.G);
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      std::string coordinates;
      for (const LatLon& p : gisCourse(lattice, line.G, line.pieces[k], place)) {
        coordinates += coordinate(p) + " ";
      }
      out += placemark(number,
                       "<styleUrl>#line</styleUrl><ExtendedData><Data name=\"line\"><value>" + number +
                           "</value></Data><Data name=\"piece\"><value>" + std::to_string(k + 1) +
                           "</value></Data></ExtendedData>",
                       "<LineString><tessellate>1</tessellate><coordinates>" + coordinates +
                           "</coordinates></LineString>");
    }
  }
  const std::pair<const char*, geometry::GroundPoint> stations[] = {{"ВМ", {v.Xa, v.Ya}},
                                                                     {"ВЩ", {v.Xb, v.Yb}}};
  for (const auto& [name, at] : stations) {
    out += placemark(name, "", "<Point><coordinates>" + coordinate(place.toWgs84(at)) +
                                   "</coordinates></Point>");
  }
  out += "</Document></kml>\n";
  return out;
}

}  // namespace hg::output
