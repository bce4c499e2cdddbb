#include "output/coverage_features.h"

#include <charconv>

#include "geometry/contours.h"
#include "output/points_table.h"

namespace hg::output {

namespace {

std::string lonLat(const Georeference& place, geometry::GroundPoint p) {
  const Wgs84Point g = place.toWgs84(p);
  return degreesText(g.lon) + "," + degreesText(g.lat);
}

// The low-angle areas as polygons: each outer ring with the holes inside it.
std::vector<std::vector<const std::vector<geometry::GroundPoint>*>> polygons(const geometry::CoverageMap& map) {
  std::vector<std::vector<const std::vector<geometry::GroundPoint>*>> out;
  std::vector<double> areas;
  for (const auto& ring : map.lowAngle) {
    if (ring.size() >= 4 && geometry::ringArea2(ring) > 0) {
      out.push_back({&ring});
      areas.push_back(geometry::ringArea2(ring));
    }
  }
  for (const auto& ring : map.lowAngle) {
    if (ring.size() < 4 || !(geometry::ringArea2(ring) < 0)) continue;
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

std::string pairsText(const geometry::CoverageMap& map) { return map.allPairs ? "all" : "first"; }

void addGeoJson(const geometry::CoverageMap& map, const Georeference& place, std::string& bytes) {
  const std::string closing = "\n]}\n";
  const std::size_t at = bytes.rfind(closing);
  if (at == std::string::npos) return;
  bool first = at > 0 && bytes[at - 1] == '[';
  std::string features;
  const auto feature = [&](const std::string& properties, const std::string& geometry) {
    features += first ? "\n" : ",\n";
    first = false;
    features += "{\"type\":\"Feature\",\"properties\":{" + properties + "},\"geometry\":" + geometry + "}";
  };
  const std::string shared = ",\"sigma\":" + shortNumber(map.sigma) + ",\"pairs\":\"" + pairsText(map) + "\"";
  for (const geometry::CoverageContour& contour : map.contours) {
    std::string coordinates;
    for (const geometry::GroundPoint& p : contour.points) {
      coordinates += (coordinates.empty() ? "[" : ",[") + lonLat(place, p) + "]";
    }
    feature("\"kind\":\"coverage\",\"drms2_m\":" + shortNumber(contour.level) + shared,
            "{\"type\":\"LineString\",\"coordinates\":[" + coordinates + "]}");
  }
  for (const auto& polygon : polygons(map)) {
    std::string rings;
    for (const auto* ring : polygon) {
      std::string coordinates;
      for (const geometry::GroundPoint& p : *ring)
        coordinates += (coordinates.empty() ? "[" : ",[") + lonLat(place, p) + "]";
      rings += (rings.empty() ? "[" : ",[") + coordinates + "]";
    }
    feature("\"kind\":\"low_angle\",\"angle_below_deg\":" + shortNumber(geometry::kLowCrossingAngleDeg) +
                ",\"note\":\"crossing angle under " + shortNumber(geometry::kLowCrossingAngleDeg) + "°\"",
            "{\"type\":\"Polygon\",\"coordinates\":[" + rings + "]}");
  }
  bytes.insert(at, features);
}

std::string kmlRing(const Georeference& place, const std::vector<geometry::GroundPoint>& ring) {
  std::string coordinates;
  for (const geometry::GroundPoint& p : ring) coordinates += lonLat(place, p) + ",0 ";
  return "<LinearRing><coordinates>" + coordinates + "</coordinates></LinearRing>";
}

std::string kmlData(const std::string& name, const std::string& value) {
  return "<Data name=\"" + name + "\"><value>" + value + "</value></Data>";
}

void addKml(const geometry::CoverageMap& map, const Georeference& place, std::string& bytes) {
  const std::string closing = "</Document></kml>";
  const std::size_t at = bytes.rfind(closing);
  if (at == std::string::npos) return;
  // The legend's grey, thin; the low-angle areas a light grey veil.
  const std::string lineStyle = "<Style><LineStyle><color>ff202020</color><width>1</width></LineStyle></Style>";
  const std::string areaStyle =
      "<Style><LineStyle><color>ff202020</color><width>0.5</width></LineStyle>"
      "<PolyStyle><color>40808080</color></PolyStyle></Style>";
  std::string out;
  for (const geometry::CoverageContour& contour : map.contours) {
    std::string coordinates;
    for (const geometry::GroundPoint& p : contour.points) coordinates += lonLat(place, p) + ",0 ";
    out += "<Placemark><name>2drms " + shortNumber(contour.level) + " m</name>" + lineStyle + "<ExtendedData>" +
           kmlData("kind", "coverage") + kmlData("drms2_m", shortNumber(contour.level)) +
           kmlData("sigma", shortNumber(map.sigma)) + kmlData("pairs", pairsText(map)) +
           "</ExtendedData><LineString><tessellate>1</tessellate><coordinates>" + coordinates +
           "</coordinates></LineString></Placemark>\n";
  }
  const std::string angle = shortNumber(geometry::kLowCrossingAngleDeg);
  for (const auto& polygon : polygons(map)) {
    std::string boundaries = "<outerBoundaryIs>" + kmlRing(place, *polygon.front()) + "</outerBoundaryIs>";
    for (std::size_t k = 1; k < polygon.size(); ++k) {
      boundaries += "<innerBoundaryIs>" + kmlRing(place, *polygon[k]) + "</innerBoundaryIs>";
    }
    out += "<Placemark><name>crossing angle under " + angle + "°</name>" + areaStyle + "<ExtendedData>" +
           kmlData("kind", "low_angle") + kmlData("angle_below_deg", angle) + "</ExtendedData><Polygon>" +
           boundaries + "</Polygon></Placemark>\n";
  }
  bytes.insert(at, out);
}

}  // namespace

void addCoverageFeatures(FileKind kind, const geometry::CoverageMap& coverage, const Georeference* place,
                         std::string& bytes) {
  if (!place) return;
  if (kind == FileKind::GeoJson) addGeoJson(coverage, *place, bytes);
  if (kind == FileKind::Kml) addKml(coverage, *place, bytes);
}

std::vector<std::string> coverageLegend(const geometry::CoverageMap& map, const geometry::Chart& chart) {
  std::string levels;
  for (const double level : map.levels) levels += (levels.empty() ? "" : ", ") + shortNumber(level);
  const std::string first = chart.pairs.size() > 0 ? chart.pairs[0].name : "ВЩ1";
  const std::string second = chart.pairs.size() > 1 ? chart.pairs[1].name : "ВЩ2";
  const std::string pairs = map.allPairs ? "все пары, МНК" : first + " и " + second;
  return {"Изолинии 2drms (" + pairs + ", σ " + shortNumber(map.sigma) + " полосы): " + levels + " м",
          "Штриховка: линии " + first + " и " + second + " пересекаются под углом менее " +
              shortNumber(geometry::kLowCrossingAngleDeg) + "°"};
}

std::string shortNumber(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::vector<std::vector<std::vector<geometry::GroundPoint>>> lowAngleAreas(const geometry::CoverageMap& coverage) {
  std::vector<std::vector<std::vector<geometry::GroundPoint>>> areas;
  for (const auto& rings : polygons(coverage)) {
    areas.emplace_back();
    for (const auto* ring : rings) areas.back().push_back(*ring);
  }
  return areas;
}

}  // namespace hg::output
