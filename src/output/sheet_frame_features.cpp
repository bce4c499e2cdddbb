#include "output/sheet_frame_features.h"

#include "output/points_table.h"
#include "output/xml_text.h"

namespace hg::output {

void appendFrameFeature(const geometry::Chart& chart, const Georeference& place, std::string& out, bool& first) {
  if (!chart.frame) return;
  out += first ? "\n" : ",\n";
  first = false;
  out += "{\"type\":\"Feature\",\"properties\":{\"kind\":\"frame\",\"sheet\":" +
         jsonString(chart.frame->sheet.name) + ",\"scale\":" + jsonString(std::to_string(chart.frame->sheet.scale)) +
         "},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
  bool firstVertex = true;
  for (const geometry::GroundPoint& p : chart.frame->ring) {
    const Wgs84Point g = place.toWgs84(p);
    out += (firstVertex ? "[" : ",[") + degreesText(g.lon) + "," + degreesText(g.lat) + "]";
    firstVertex = false;
  }
  out += "]]}}";
}

std::string kmlFramePlacemark(const geometry::Chart& chart, const Georeference& place) {
  if (!chart.frame) return {};
  const std::string name = xmlText(chart.frame->sheet.name);
  std::string coordinates;
  for (const geometry::GroundPoint& p : chart.frame->ring) {
    const Wgs84Point g = place.toWgs84(p);
    coordinates += degreesText(g.lon) + "," + degreesText(g.lat) + ",0 ";
  }
  return "<Placemark><name>" + name +
         "</name><Style><LineStyle><color>ff000000</color><width>2</width></LineStyle><PolyStyle><fill>0</fill>"
         "</PolyStyle></Style><ExtendedData><Data name=\"kind\"><value>frame</value></Data><Data name=\"sheet\"><value>" +
         name + "</value></Data><Data name=\"scale\"><value>" + std::to_string(chart.frame->sheet.scale) +
         "</value></Data></ExtendedData><Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>" +
         coordinates + "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\n";
}

}  // namespace hg::output
