// SPDX-License-Identifier: MIT
#include "output/sheet_frame_features.h"

#include "output/gis_course.h"
#include "output/points_table.h"
#include "output/xml_text.h"

namespace hg::output {

namespace {

// Maps each ground point of the frame's ring to WGS 84 in ring order; callers call this only when
// chart.frame is set.
std::vector<Wgs84Point> outline(const geometry::Chart& chart, const Georeference& place) {
  std::vector<Wgs84Point> ring;
  for (const geometry::GroundPoint& p : chart.frame->ring) ring.push_back(place.toWgs84(p));
  return ring;
}

// A Polygon, or a MultiPolygon of the parts either side of the antimeridian.
std::string geoJsonPolygons(const std::vector<std::vector<Wgs84Point>>& rings) {
  // One ring gives a Polygon; several rings, as cutRingAtAntimeridian returns for an outline
  // crossing the antimeridian, each become a [[...]] member of a MultiPolygon, joined by commas.
  if (rings.size() == 1) return "{\"type\":\"Polygon\",\"coordinates\":[[" + geoJsonPositions(rings.front()) + "]]}";
  std::string parts;
  for (const auto& ring : rings) parts += (parts.empty() ? "[[" : ",[[") + geoJsonPositions(ring) + "]]";
  return "{\"type\":\"MultiPolygon\",\"coordinates\":[" + parts + "]}";
}

}  // namespace

void appendFrameFeature(const geometry::Chart& chart, const Georeference& place, std::string& out, bool& first) {
  // Without a frame nothing is appended and `first` stays as it was, so the next feature still
  // knows whether it needs a comma.
  if (!chart.frame) return;
  out += first ? "\n" : ",\n";
  first = false;
  // The scale goes out as a JSON string (for example "25000"), not as a number.
  out += "{\"type\":\"Feature\",\"properties\":{\"kind\":\"frame\",\"sheet\":" +
         jsonString(chart.frame->sheet.name) + ",\"scale\":" + jsonString(std::to_string(chart.frame->sheet.scale)) +
         "},\"geometry\":" + geoJsonPolygons(cutRingAtAntimeridian(outline(chart, place))) + "}";
}

std::string kmlFramePlacemark(const geometry::Chart& chart, const Georeference& place) {
  if (!chart.frame) return {};
  const std::string name = xmlText(chart.frame->sheet.name);
  std::string polygons;
  for (const std::vector<Wgs84Point>& ring : cutRingAtAntimeridian(outline(chart, place))) {
    polygons += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>" +
                kmlPositions(ring) + "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
  }
  // The search starts at 1, so it finds only a second "<Polygon>"; only a ring cut into several
  // pieces is wrapped in a MultiGeometry.
  if (polygons.find("<Polygon>", 1) != std::string::npos)
    polygons = "<MultiGeometry>" + polygons + "</MultiGeometry>";
  // The escaped name serves as both the placemark's name and its sheet value; the outline is
  // black, 2 wide, with fill off.
  return "<Placemark><name>" + name +
         "</name><Style><LineStyle><color>ff000000</color><width>2</width></LineStyle><PolyStyle><fill>0</fill>"
         "</PolyStyle></Style><ExtendedData><Data name=\"kind\"><value>frame</value></Data><Data name=\"sheet\"><value>" +
         name + "</value></Data><Data name=\"scale\"><value>" + std::to_string(chart.frame->sheet.scale) +
         "</value></Data></ExtendedData>" + polygons + "</Placemark>\n";
}

}  // namespace hg::output
