// The sheet's place on the Earth as a module of its own, loaded by the command
// line only when it is asked for, so that a plain run starts without PROJ.
#include "geodesy/module.h"
#include "geodesy/place.h"

namespace hg::geodesy {
namespace {

class PlaceModule : public Module {
 public:
  std::string checkCrs(const std::string& text) const override { return crsRefusal(text); }
  std::unique_ptr<output::Georeference> place(const std::string& crsText, const grid::RunValues& sheet,
                                              const std::string& optionName,
                                              std::string& error) const override {
    return placeSheet(crsText, sheet, optionName, error);
  }
};

}  // namespace
}  // namespace hg::geodesy

extern "C" __attribute__((visibility("default"))) const hg::geodesy::Module* hypergrid_geodesy() {
  static const hg::geodesy::PlaceModule module;
  return &module;
}
