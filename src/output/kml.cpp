// SPDX-License-Identifier: MIT
#include "output/kml.h"

#include <cmath>
#include <optional>

#include "numeric/text.h"
#include "output/number_text.h"
#include "output/gis_course.h"
#include "output/points_table.h"
#include "output/print_layout.h"
#include "output/run_properties.h"
#include "output/coverage_features.h"
#include "output/sheet_frame_features.h"
#include "output/xml_text.h"

namespace hg::output {

namespace {

std::string escaped(const std::string& text) { return xmlText(text); }

std::string coordinate(const Wgs84Point& p) { return degreesText(p.lon) + "," + degreesText(p.lat) + ",0"; }

std::string placemark(const std::string& name, const std::string& data, const std::string& geometry) {
  return "<Placemark><name>" + escaped(name) + "</name>" + data + geometry + "</Placemark>\n";
}

// KML writes a colour as alpha, blue, green, red: "#d01c1c" is "ff1c1cd0". The
// lines of a single run are the overlay's blue, as in the drawings.
std::string kmlColour(const std::string& rgb) {
  if (rgb.size() != 7) return "ffa85f1f";
  return "ff" + rgb.substr(5, 2) + rgb.substr(3, 2) + rgb.substr(1, 2);
}

}  // namespace

namespace {

std::string data(const std::string& name, const std::string& value) {
  return "<Data name=\"" + name + "\"><value>" + escaped(value) + "</value></Data>";
}

// One pair as the files describe it: its slave as typed, its wavelength, its
// first and end line and its colour.
std::string pairText(const geometry::ChartPair& pair) {
  const geometry::Lattice& l = pair.lattice;
  return pair.name + ": xb " + l.entries[grid::Entry::Xb] + ", yb " + l.entries[grid::Entry::Yb] +
         ", wavelength_km " + l.entries[grid::Entry::Wavelength] + ", lines " + numeric::singleText(l.values.Gmin) +
         " to " + numeric::singleText(l.values.Gmax) + ", colour " + pair.colour;
}

}  // namespace

// A single run's lines and stations lie in the document; a chart gives each
// pair a folder of its own (its name, description, data and lines, and its
// slave station), and the document's description lists every pair.
std::string kml(const geometry::Chart& chart, const Georeference& place, const LineModel& lines,
                const geometry::CoverageMap* coverage) {
  const geometry::Lattice& first = chart.pairs.front().lattice;
  const grid::RunValues& v = first.values;
  const bool folders = chart.showsPairs();
  std::string description;
  for (const auto& [name, text] : runProperties(first, place, lines)) {
    // A chart's slaves and wavelengths are its pairs', listed below.
    if (folders && (name == "xb" || name == "yb" || name == "wavelength_km")) continue;
    description += name + " " + text + "; ";
  }
  const std::optional<double> accuracy = place.accuracyMetres();
  description += "transformation " + place.transformation() + "; accuracy_m " +
                 (accuracy && std::isfinite(*accuracy) ? shortestText(*accuracy) : "unknown") + "; ";
  if (folders) {
    description += "pairs " + std::to_string(chart.pairs.size()) + ":";
    for (const geometry::ChartPair& pair : chart.pairs) description += " " + pairText(pair) + ";";
  }

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>\n"
      "<name>" +
      escaped(chartTitle(chart)) + "</name>\n<description>" + escaped(description) + "</description>\n";
  for (std::size_t n = 0; n < chart.pairs.size(); ++n) {
    out += "<Style id=\"pair" + std::to_string(n + 1) + "\"><LineStyle><color>" +
           kmlColour(folders ? chart.pairs[n].colour : std::string()) +
           "</color><width>1.5</width></LineStyle></Style>\n";
  }
  // The master once, in the document.
  const auto station = [&place](const std::string& name, geometry::GroundPoint at) {
    return placemark(name, "", "<Point><coordinates>" + coordinate(place.toWgs84(at)) + "</coordinates></Point>");
  };
  for (std::size_t n = 0; n < chart.pairs.size(); ++n) {
    const geometry::ChartPair& pair = chart.pairs[n];
    const grid::RunValues& p = pair.lattice.values;
    const std::string pairData = folders ? data("pair", pair.name) : "";
    if (folders) {
      const geometry::Lattice& l = pair.lattice;
      out += "<Folder><name>" + escaped(pair.name) + "</name><description>" + escaped(pairText(pair)) +
             "</description><ExtendedData>" + data("pair", pair.name) + data("colour", pair.colour) +
             data("xb", l.entries[grid::Entry::Xb]) + data("yb", l.entries[grid::Entry::Yb]) +
             data("wavelength_km", l.entries[grid::Entry::Wavelength]) +
             data("first_line", numeric::singleText(p.Gmin)) + data("end_line", numeric::singleText(p.Gmax)) +
             "</ExtendedData>\n";
    }
    for (const geometry::DrawnLine& line : pair.lattice.lines) {
      const std::string number = numeric::singleText(line.G);
      for (std::size_t k = 0; k < line.pieces.size(); ++k) {
        // A piece cut at the antimeridian is one placemark of several lines.
        const std::vector<std::vector<Wgs84Point>> parts = gisCourse(pair.lattice, line.G, line.pieces[k], place,
                                                                     lines);
        std::string shape;
        for (const std::vector<Wgs84Point>& part : parts) {
          shape += "<LineString><tessellate>1</tessellate><coordinates>";
          for (const Wgs84Point& q : part) shape += coordinate(q) + " ";
          shape += "</coordinates></LineString>";
        }
        if (parts.size() > 1) shape = "<MultiGeometry>" + shape + "</MultiGeometry>";
        if (parts.empty()) shape = "<LineString><tessellate>1</tessellate><coordinates></coordinates></LineString>";
        out += placemark(number,
                         "<styleUrl>#pair" + std::to_string(n + 1) + "</styleUrl><ExtendedData>" + pairData +
                             "<Data name=\"line\"><value>" + number + "</value></Data><Data name=\"piece\"><value>" +
                             std::to_string(k + 1) + "</value></Data></ExtendedData>",
                         shape);
      }
    }
    if (folders) out += station(pair.name, {p.Xb, p.Yb}) + "</Folder>\n";
  }
  out += station("ВМ", {v.Xa, v.Ya});
  if (!folders) out += station("ВЩ", {v.Xb, v.Yb});
  out += kmlFramePlacemark(chart, place);
  if (coverage) out += coveragePlacemarks(*coverage, place);
  out += "</Document></kml>\n";
  return out;
}

}  // namespace hg::output
