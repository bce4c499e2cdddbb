#include "output/geojson.h"

#include <nlohmann/json.hpp>

#include "numeric/text.h"

namespace hg::output {

std::string geoJson(const geometry::Lattice& lattice) {
  using nlohmann::ordered_json;
  ordered_json features = ordered_json::array();
  for (const geometry::DrawnLine& line : lattice.lines) {
    const std::string number = numeric::singleText(line.G);
    for (std::size_t k = 0; k < line.pieces.size(); ++k) {
      ordered_json coordinates = ordered_json::array();
      for (const geometry::GroundPoint& p : line.pieces[k]) coordinates.push_back({p.Y, p.X});
      features.push_back({{"type", "Feature"},
                          {"properties", {{"line", number}, {"piece", k + 1}}},
                          {"geometry", {{"type", "LineString"}, {"coordinates", coordinates}}}});
    }
  }
  const ordered_json document = {{"type", "FeatureCollection"}, {"features", features}};
  return document.dump() + "\n";
}

}  // namespace hg::output
