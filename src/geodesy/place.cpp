#include "geodesy/place.h"

namespace hg::geodesy {

SheetEdges sheetEdges(const grid::RunValues& v) { return {v.Xn, v.Xs, v.Yw, v.Ye}; }

geometry::LatLon SheetPlace::toWgs84(geometry::GroundPoint p) const {
  const LonLat g = crs_.toWgs84(GridPoint{p.X, p.Y});
  return {g.lat, g.lon};
}

geometry::GroundPoint SheetPlace::fromWgs84(geometry::LatLon p) const {
  const GridPoint g = crs_.fromWgs84(LonLat{p.lon, p.lat});
  return {g.x, g.y};
}

std::string crsRefusal(const std::string& text, const grid::RunValues* sheet) {
  try {
    SheetCrs(text, sheet ? sheetEdges(*sheet) : SheetEdges{5600000, 5530000, 4300000, 4400000});
  } catch (const CrsError& e) {
    return e.what();
  }
  return {};
}

std::unique_ptr<SheetPlace> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                       const std::string& optionName, std::string& error) {
  const SheetEdges edges = sheetEdges(sheet);
  try {
    if (!crsText.empty()) return std::make_unique<SheetPlace>(SheetCrs(crsText, edges));
    if (std::optional<SheetCrs> crs = SheetCrs::defaultFor(edges)) {
      return std::make_unique<SheetPlace>(std::move(*crs));
    }
    error = "The sheet's easting carries no Gauss-Kruger zone with a known coordinate reference: "
            "name the sheet's CRS in " + optionName;
  } catch (const CrsError& e) {
    error = e.what();
  }
  return nullptr;
}

}  // namespace hg::geodesy
