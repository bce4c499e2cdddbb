// The sheet's place on the Earth as a module of its own, loaded by the command
// line only when it is asked for, so that a plain run starts without PROJ.
#include "geodesy/module.h"
#include "geodesy/place.h"
#include "geodesy/sheet_frame.h"
#include "geodesy/true_model.h"
#include "geodesy/true_position_fix.h"

#include <algorithm>
#include <cmath>

namespace hg::geodesy {
namespace {

class PlaceModule : public Module {
 public:
  std::string checkCrs(const std::string& text) const override { return crsRefusal(text); }
  std::vector<std::string> warnings(const geometry::Georeference& place, bool wgs84) const override {
    return dynamic_cast<const SheetPlace&>(place).warnings(wgs84);
  }
  std::vector<CrsChoice> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                    const std::string& optionName, std::string& error) const override {
    return geodesy::crsChoices(crsText, sheet, optionName, error);
  }
  std::unique_ptr<geometry::Georeference> place(const std::string& crsText, const grid::RunValues& sheet,
                                              const std::string& optionName,
                                              std::string& error) const override {
    return placeSheet(crsText, sheet, optionName, error);
  }
  TrueRun trueRun(const grid::RunValues& values, const geometry::Georeference& place,
                  bool compare) const override {
    geodesy::TrueRun run = runTrueModel(values, dynamic_cast<const SheetPlace&>(place), compare);
    TrueRun result{std::move(run.lattice), std::move(run.lines), {}, {}};
    if (run.comparison) {
      result.comparisonTable = comparisonTable(*run.comparison);
      result.largestDifference = largestDifference(*run.comparison);
    }
    return result;
  }
  SheetFrame sheetFrame(const geometry::NamedSheet& sheet, const std::string& crsText) const override {
    return frameSheet(sheet, crsText);
  }
  std::vector<geometry::GroundPoint> trueFix(const grid::RunValues& firstPair, double first,
                                             const grid::RunValues& secondPair, double second,
                                             const std::vector<geometry::GroundPoint>& starts,
                                             const geometry::Georeference& place) const override {
    const SheetGridEllipsoid grid(dynamic_cast<const SheetPlace&>(place).crs());
    std::vector<geometry::GroundPoint> crossings;
    for (const geometry::GroundPoint& start : starts) {
      const auto at = trueCrossing(grid, firstPair, first, secondPair, second, start);
      // Two starts may settle on one crossing: it is given once.
      if (at && std::none_of(crossings.begin(), crossings.end(), [&](const geometry::GroundPoint& q) {
            return std::hypot(q.X - at->X, q.Y - at->Y) < 0.01;
          })) {
        crossings.push_back(*at);
      }
    }
    return crossings;
  }
};

}  // namespace
}  // namespace hg::geodesy

extern "C" __attribute__((visibility("default"))) const hg::geodesy::Module* hypergrid_geodesy() {
  static const hg::geodesy::PlaceModule module;
  return &module;
}
