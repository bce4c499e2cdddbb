// SPDX-License-Identifier: MIT
#include "output/geopackage.h"

#include <charconv>

#include <cmath>

#include "geometry/coverage.h"
#include "output/coverage_features.h"
#include "output/gis_course.h"
#include "output/number_text.h"
#include "output/run_properties.h"

namespace hg::output {

namespace {

// The wavelength in km as typed: the nearest double to its decimal text, not
// the calculation's single-precision value (0.18, not 0.18000000715255737);
// that value only when the text is no plain number.
std::string wavelengthText(const geometry::Lattice& lattice) {
  // The wavelength entry's text as typed; it is parsed here rather than taken from `values.W`, so
  // the file shows the user's decimal.
  const std::string& typed = lattice.entries[grid::Entry::Wavelength];
  double km = 0;
  const char* const end = typed.data() + typed.size();
  // The whole text must parse: "0.18" gives 0.18 and prints as "0.18", while "0.18 km" or an empty
  // entry stops early or fails and falls to the single-precision value below.
  const auto [at, error] = std::from_chars(typed.data(), end, km);
  if (error == std::errc() && at == end && std::isfinite(km)) return shortestText(km);
  return shortestText(double(lattice.values.W));
}

// A non-finite value gives an empty text, which the writer stores as a null field.
std::string number(double v, int decimals) { return std::isfinite(v) ? fixedText(v, decimals) : std::string(); }

}  // namespace

GeoPackageContent geopackageContent(const geometry::Chart& chart, const Georeference& place, const LineModel& lines,
                                    const geometry::CoverageMap* coverage, const std::vector<PointRow>* fixes,
                                    const std::string& keyName) {
  GeoPackageContent content;
  content.crsWkt = place.boundWkt();
  // One model name serves every line feature.
  const std::string model(geometry::modelName(lines.model()));

  // The value order pushed below must follow these fields: pair, line, piece, model,
  // wavelength_km.
  Layer lineLayer{"lines",
                  LayerGeometry::LineString,
                  {{"pair", FieldType::Text},
                   {"line", FieldType::Integer},
                   {"piece", FieldType::Integer},
                   {"model", FieldType::Text},
                   {"wavelength_km", FieldType::Real}},
                  {}};
  Layer stations{"stations", LayerGeometry::Point, {{"name", FieldType::Text}, {"role", FieldType::Text}}, {}};
  for (std::size_t n = 0; n < chart.pairs.size(); ++n) {
    const geometry::ChartPair& pair = chart.pairs[n];
    const grid::RunValues& v = pair.lattice.values;
    const std::string wavelength = wavelengthText(pair.lattice);
    for (const geometry::DrawnLine& line : pair.lattice.lines) {
      for (std::size_t k = 0; k < line.pieces.size(); ++k) {
        // One feature per piece, pieces numbered from 1; its one geometry part is the piece's
        // course densified and moved onto the line in grid metres.
        lineLayer.features.push_back(
            {{pair.name, std::to_string(static_cast<long long>(line.G)), std::to_string(k + 1), model, wavelength},
             {gridCourse(pair.lattice, line.G, line.pieces[k], lines)}});
      }
    }
    // The master is taken from the first pair alone, so it appears once; every pair adds its own
    // slave under the pair's name.
    if (n == 0) stations.features.push_back({{"ВМ", "master"}, {{{double(v.Xa), double(v.Ya)}}}});
    stations.features.push_back({{pair.name, "slave"}, {{{double(v.Xb), double(v.Yb)}}}});
  }
  content.layers.push_back(std::move(lineLayer));
  content.layers.push_back(std::move(stations));
  // A frame ring of fewer than four points is not written, and the layer is then left out.
  if (chart.frame && chart.frame->ring.size() >= 4) {
    content.layers.push_back({"frame",
                              LayerGeometry::Polygon,
                              {{"sheet", FieldType::Text}},
                              {{{chart.frame->sheet.name}, {chart.frame->ring}}}});
  }
  if (coverage) {
    // Whether the coverage counted every pair or only the first, repeated on each contour.
    const std::string pairs = coverage->allPairs ? "all" : "first";
    Layer contours{"coverage",
                   LayerGeometry::LineString,
                   {{"drms2_m", FieldType::Real}, {"sigma", FieldType::Real}, {"pairs", FieldType::Text}},
                   {}};
    for (const geometry::CoverageContour& c : coverage->contours) {
      // A contour of fewer than two points makes no line and is skipped.
      if (c.points.size() < 2) continue;
      contours.features.push_back({{shortestText(c.level), shortestText(coverage->sigma), pairs}, {c.points}});
    }
    Layer low{"low_angle", LayerGeometry::Polygon, {{"below_deg", FieldType::Real}}, {}};
    for (auto& rings : lowAngleAreas(*coverage)) {
      low.features.push_back({{shortestText(geometry::kLowCrossingAngleDeg)}, std::move(rings)});
    }
    content.layers.push_back(std::move(contours));
    content.layers.push_back(std::move(low));
  }
  if (fixes) {
    Layer points{"fixes",
                 LayerGeometry::Point,
                 {{keyName.empty() ? "id" : keyName, FieldType::Text},
                  {"drms2_m", FieldType::Real},
                  {"angle_deg", FieldType::Real}},
                 {}};
    for (const PointRow& f : *fixes) {
      points.features.push_back(
          {{f.key, f.drms2_m ? number(*f.drms2_m, 2) : "", f.angle_deg ? number(*f.angle_deg, 2) : ""}, {{f.at}}});
    }
    content.layers.push_back(std::move(points));
  }
  // This assignment replaces the metadata with the first pair's run entries; a chart without pairs
  // starts from none.
  if (!chart.pairs.empty()) content.metadata = runProperties(chart.pairs.front().lattice, place, lines);
  content.metadata.push_back({"crs_wkt", content.crsWkt});
  content.metadata.push_back({"transformation", place.transformation()});
  const std::optional<double> accuracy = place.accuracyMetres();
  content.metadata.push_back({"accuracy_m", accuracy ? shortestText(*accuracy) : "unknown"});
  // The first pair is already in the run entries, so each further pair gets one item: the third
  // pair (n = 2) is "pair_3", holding its name, slave position and wavelength.
  for (std::size_t n = 1; n < chart.pairs.size(); ++n) {
    const grid::RunValues& v = chart.pairs[n].lattice.values;
    content.metadata.push_back(
        {"pair_" + std::to_string(n + 1), chart.pairs[n].name + ": xb " + shortestText(double(v.Xb)) + ", yb " +
                                              shortestText(double(v.Yb)) + ", wavelength_km " +
                                              wavelengthText(chart.pairs[n].lattice)});
  }
  return content;
}

}  // namespace hg::output
