#include "geometry/georeference.h"

namespace hg::geometry {

namespace {

class PlaneLines : public LineModel {
 public:
  double distanceToLine(const grid::RunValues& pair, grid::Single G, GroundPoint p) const override {
    return geometry::distanceToLine(pair, G, p);
  }
  GroundPoint ontoLine(const grid::RunValues& pair, grid::Single G, GroundPoint p) const override {
    return geometry::ontoLine(pair, G, p);
  }
  std::string name() const override { return "plane"; }
};

}  // namespace

const LineModel& planeLines() {
  static const PlaneLines lines;
  return lines;
}

}  // namespace hg::geometry
