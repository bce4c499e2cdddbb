// SPDX-License-Identifier: MIT
#include "output/coverage_features.h"

#include "geometry/contours.h"
#include "output/gis_course.h"
#include "output/number_text.h"
#include "output/points_table.h"

namespace hg::output {

namespace {

// Each ground point goes through the georeference in the same order, so lines and rings keep their
// shape when they are later cut and written.
std::vector<Wgs84Point> inWgs84(const Georeference& place, const std::vector<geometry::GroundPoint>& points) {
  std::vector<Wgs84Point> out;
  for (const geometry::GroundPoint& p : points) out.push_back(place.toWgs84(p));
  return out;
}

// The low-angle areas as polygons: each outer ring with the holes inside it.
std::vector<std::vector<const std::vector<geometry::GroundPoint>*>> polygons(const geometry::CoverageMap& map) {
  // Two passes over map.lowAngle. Rings of at least four points with positive ringArea2 become
  // outer rings, then rings with negative ringArea2 are attached as holes. Rings that pass neither
  // test (too few points, zero area) are dropped. The result points into map.lowAngle, so it holds
  // only while map lives unchanged.
  std::vector<std::vector<const std::vector<geometry::GroundPoint>*>> out;
  // Kept index for index with out, so that a hole can pick the smallest outer ring around it.
  std::vector<double> areas;
  for (const auto& ring : map.lowAngle) {
    if (ring.size() >= 4 && geometry::ringArea2(ring) > 0) {
      out.push_back({&ring});
      areas.push_back(geometry::ringArea2(ring));
    }
  }
  for (const auto& ring : map.lowAngle) {
    if (ring.size() < 4 || !(geometry::ringArea2(ring) < 0)) continue;
    // out.size() stands for no outer ring found yet. A hole goes to the outer ring of least area
    // that contains its first point: with outer A of area 100 and outer B of area 20 inside it, a
    // hole whose first point lies in both goes to B. A hole inside no outer ring is not written.
    std::size_t best = out.size();
    for (std::size_t k = 0; k < out.size(); ++k) {
      if (geometry::insideRing(*out[k].front(), ring.front()) && (best == out.size() || areas[k] < areas[best])) {
        best = k;
      }
    }
    if (best < out.size()) out[best].push_back(&ring);
  }
  return out;
}

// The value written as the pairs property: all pairs, or only the first ones.
std::string pairsText(const geometry::CoverageMap& map) { return map.allPairs ? "all" : "first"; }

}  // namespace

void appendCoverageFeatures(const geometry::CoverageMap& map, const Georeference& place, std::string& features,
                            bool& first) {
  // Writes one feature, with a newline before the first of the collection and a comma and newline
  // before every other. first belongs to the caller, so features appended before or after this
  // call share one sequence of separators.
  const auto feature = [&](const std::string& properties, const std::string& geometry) {
    features += first ? "\n" : ",\n";
    first = false;
    features += "{\"type\":\"Feature\",\"properties\":{" + properties + "},\"geometry\":" + geometry + "}";
  };
  // Sigma and the pairs used are added to every contour's properties, but not to the low-angle
  // areas.
  const std::string shared = ",\"sigma\":" + shortNumber(map.sigma) + ",\"pairs\":\"" + pairsText(map) + "\"";
  // Cut at the antimeridian as the lattice's lines are.
  for (const geometry::CoverageContour& contour : map.contours) {
    // A contour cut into more than one piece is written as a MultiLineString of the pieces, and
    // one piece as a plain LineString.
    const auto parts = cutLineAtAntimeridian(inWgs84(place, contour.points));
    std::string coordinates;
    for (const auto& part : parts) coordinates += (coordinates.empty() ? "[" : ",[") + geoJsonPositions(part) + "]";
    feature("\"kind\":\"coverage\",\"drms2_m\":" + shortNumber(contour.level) + shared,
            parts.size() == 1 ? "{\"type\":\"LineString\",\"coordinates\":[" + geoJsonPositions(parts.front()) + "]}"
                              : "{\"type\":\"MultiLineString\",\"coordinates\":[" + coordinates + "]}");
  }
  for (const auto& polygon : polygons(map)) {
    std::vector<std::vector<Wgs84Point>> wgs84;
    for (const auto* ring : polygon) wgs84.push_back(inWgs84(place, *ring));
    // Each part of the cut is a list of rings, outer ring first. all holds every part as a
    // bracketed list of rings: two single-ring parts p and q give [[p]],[[q]], which a
    // MultiPolygon wraps once more. A single part [[p]] is already a Polygon's coordinates.
    const auto parts = cutPolygonAtAntimeridian(wgs84);
    std::string all;
    for (const auto& part : parts) {
      std::string rings;
      for (const auto& ring : part) rings += (rings.empty() ? "[" : ",[") + geoJsonPositions(ring) + "]";
      all += (all.empty() ? "[" : ",[") + rings + "]";
    }
    // The crossing angle is written both as a number and as a readable note.
    feature("\"kind\":\"low_angle\",\"angle_below_deg\":" + shortNumber(geometry::kLowCrossingAngleDeg) +
                ",\"note\":\"crossing angle under " + shortNumber(geometry::kLowCrossingAngleDeg) + "°\"",
            parts.size() == 1 ? "{\"type\":\"Polygon\",\"coordinates\":" + all + "}"
                              : "{\"type\":\"MultiPolygon\",\"coordinates\":[" + all + "]}");
  }
}

namespace {

std::string kmlRing(const std::vector<Wgs84Point>& ring) {
  return "<LinearRing><coordinates>" + kmlPositions(ring) + "</coordinates></LinearRing>";
}

// One geometry, or a MultiGeometry of the parts either side of the antimeridian.
std::string kmlGeometries(const std::vector<std::string>& parts) {
  // The parts are concatenated, and only a single part is left without the MultiGeometry wrapper.
  std::string all;
  for (const std::string& part : parts) all += part;
  return parts.size() == 1 ? all : "<MultiGeometry>" + all + "</MultiGeometry>";
}

std::string kmlData(const std::string& name, const std::string& value) {
  return "<Data name=\"" + name + "\"><value>" + value + "</value></Data>";
}

}  // namespace

// One placemark per contour, then one per low-angle polygon, each ended by a line break. KML
// colours read alpha, blue, green, red: ff202020 is an opaque dark grey, and 40808080 is a grey at
// alpha 0x40 of 0xff.
std::string coveragePlacemarks(const geometry::CoverageMap& map, const Georeference& place) {
  // The legend's grey, thin; the low-angle areas a light grey veil.
  const std::string lineStyle = "<Style><LineStyle><color>ff202020</color><width>1</width></LineStyle></Style>";
  const std::string areaStyle =
      "<Style><LineStyle><color>ff202020</color><width>0.5</width></LineStyle>"
      "<PolyStyle><color>40808080</color></PolyStyle></Style>";
  std::string out;
  for (const geometry::CoverageContour& contour : map.contours) {
    std::vector<std::string> lines;
    // Tessellated so the lines follow the ground between their points. Each piece of the
    // antimeridian cut becomes its own LineString.
    for (const auto& part : cutLineAtAntimeridian(inWgs84(place, contour.points))) {
      lines.push_back("<LineString><tessellate>1</tessellate><coordinates>" + kmlPositions(part) +
                      "</coordinates></LineString>");
    }
    out += "<Placemark><name>2drms " + shortNumber(contour.level) + " m</name>" + lineStyle + "<ExtendedData>" +
           kmlData("kind", "coverage") + kmlData("drms2_m", shortNumber(contour.level)) +
           kmlData("sigma", shortNumber(map.sigma)) + kmlData("pairs", pairsText(map)) + "</ExtendedData>" +
           kmlGeometries(lines) + "</Placemark>\n";
  }
  const std::string angle = shortNumber(geometry::kLowCrossingAngleDeg);
  for (const auto& polygon : polygons(map)) {
    std::vector<std::vector<Wgs84Point>> wgs84;
    for (const auto* ring : polygon) wgs84.push_back(inWgs84(place, *ring));
    std::vector<std::string> parts;
    for (const auto& part : cutPolygonAtAntimeridian(wgs84)) {
      // The cut part's first ring is the outer boundary, and every later ring is a hole.
      std::string boundaries = "<outerBoundaryIs>" + kmlRing(part.front()) + "</outerBoundaryIs>";
      for (std::size_t k = 1; k < part.size(); ++k) {
        boundaries += "<innerBoundaryIs>" + kmlRing(part[k]) + "</innerBoundaryIs>";
      }
      parts.push_back("<Polygon>" + boundaries + "</Polygon>");
    }
    out += "<Placemark><name>crossing angle under " + angle + "°</name>" + areaStyle + "<ExtendedData>" +
           kmlData("kind", "low_angle") + kmlData("angle_below_deg", angle) + "</ExtendedData>" +
           kmlGeometries(parts) + "</Placemark>\n";
  }
  return out;
}

std::vector<std::string> coverageLegend(const geometry::CoverageMap& map, const geometry::Chart& chart) {
  std::string levels;
  // Levels are joined with commas: 50, 100 and 200 give "50, 100, 200".
  for (const double level : map.levels) levels += (levels.empty() ? "" : ", ") + shortNumber(level);
  // The pair names fall back to the fixed ВЩ1 and ВЩ2 when the chart has fewer than one or two
  // pairs. The hatching line names these first two pairs even when the contours use all of them.
  const std::string first = chart.pairs.size() > 0 ? chart.pairs[0].name : "ВЩ1";
  const std::string second = chart.pairs.size() > 1 ? chart.pairs[1].name : "ВЩ2";
  const std::string pairs = map.allPairs ? "все пары, МНК" : first + " и " + second;
  return {"Изолинии 2drms (" + pairs + ", σ " + shortNumber(map.sigma) + " полосы): " + levels + " м",
          "Штриховка: линии " + first + " и " + second + " пересекаются под углом менее " +
              shortNumber(geometry::kLowCrossingAngleDeg) + "°"};
}

// Every number of the coverage files and legend goes through here, so files and overlays show the
// same text.
std::string shortNumber(double value) { return shortestText(value); }

// Copies the rings that polygons only points to, so the result outlives the coverage map.
std::vector<std::vector<std::vector<geometry::GroundPoint>>> lowAngleAreas(const geometry::CoverageMap& coverage) {
  std::vector<std::vector<std::vector<geometry::GroundPoint>>> areas;
  for (const auto& rings : polygons(coverage)) {
    areas.emplace_back();
    for (const auto* ring : rings) areas.back().push_back(*ring);
  }
  return areas;
}

}  // namespace hg::output
