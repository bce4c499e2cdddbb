// SPDX-License-Identifier: MIT
#include "geodesy/sheet_frame.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace hg::geodesy {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A rough Gauss–Krüger point of the sheet's zone on a sphere, only to tell the
// default CRS which zone and area the sheet lies in before its grid is known.
GroundPoint roughGridPoint(const geometry::NamedSheet& sheet, double lat, double lon) {
  const double radius = 6371000.0;
  double dl = lon - (6.0 * sheet.zone - 3.0);
  dl -= 360.0 * std::round(dl / 360.0);
  const double phi = lat * kPi / 180.0, l = dl * kPi / 180.0;
  return {radius * std::atan2(std::tan(phi), std::cos(l)),
          sheet.zone * 1e6 + 500000.0 + radius * std::atanh(std::cos(phi) * std::sin(l))};
}

// One edge of the trapezoid: a parallel or a meridian between two corners,
// in degrees, walked from `t` = 0 to 1.
struct Edge {
  GeodeticPoint from, to;
  GeodeticPoint at(double t) const {
    return {from.lat + (to.lat - from.lat) * t, from.lon + (to.lon - from.lon) * t};
  }
};

// The largest of `value` along the edge: the best of a dense walk, then
// narrowed down between its neighbours by golden section (a parallel bows
// north between its corners, so its extreme may lie inside).
double largest(const SheetCrs& crs, const Edge& edge, const std::function<double(GroundPoint)>& value) {
  constexpr int kSteps = 256;
  std::vector<GeodeticPoint> walk;
  for (int i = 0; i <= kSteps; ++i) walk.push_back(edge.at(double(i) / kSteps));
  const std::vector<GroundPoint> grid = crs.fromGeodetic(walk);
  std::size_t best = 0;
  for (std::size_t i = 1; i < grid.size(); ++i) {
    if (value(grid[i]) > value(grid[best])) best = i;
  }
  double a = double(best == 0 ? 0 : best - 1) / kSteps;
  double b = double(std::min<std::size_t>(best + 1, kSteps)) / kSteps;
  const auto f = [&](double t) { return value(crs.fromGeodetic(edge.at(t))); };
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - ratio * (b - a), d = a + ratio * (b - a);
  double fc = f(c), fd = f(d);
  for (int i = 0; i < 40; ++i) {
    if (fc > fd) {
      b = d, d = c, fd = fc;
      c = b - ratio * (b - a);
      fc = f(c);
    } else {
      a = c, c = d, fc = fd;
      d = a + ratio * (b - a);
      fd = f(d);
    }
  }
  return std::max({value(grid[best]), fc, fd});
}

geometry::Sheet extremesOf(const SheetCrs& crs, const std::array<Edge, 4>& edges) {
  geometry::Sheet e{-HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (const Edge& edge : edges) {
    e.Xn = std::max(e.Xn, largest(crs, edge, [](GroundPoint p) { return p.X; }));
    e.Xs = std::min(e.Xs, -largest(crs, edge, [](GroundPoint p) { return -p.X; }));
    e.Ye = std::max(e.Ye, largest(crs, edge, [](GroundPoint p) { return p.Y; }));
    e.Yw = std::min(e.Yw, -largest(crs, edge, [](GroundPoint p) { return -p.Y; }));
  }
  return e;
}

// The CRS the run of the enclosing rectangle will use: the named one, or the
// default of the zone for those edges.
SheetCrs crsFor(const std::string& crsText, const geometry::Sheet& edges) {
  if (!crsText.empty()) return SheetCrs(crsText, edges);
  if (std::optional<SheetCrs> crs = SheetCrs::defaultFor(edges)) return std::move(*crs);
  throw CrsError(
      Failure(FailureCode::CrsNoZoneDefault, {static_cast<long long>(std::floor((edges.Yw + edges.Ye) / 2e6))}));
}

// A sheet outside a named CRS's projection, said plainly: its edges, the CRS and the zones.
[[noreturn]] void outsideProjection(const geometry::NamedSheet& sheet, const std::string& crsText) {
  const auto [crs, zone] = SheetCrs::describe(crsText);
  const auto latitude = [](int seconds) {
    return geometry::degreesMinutesText(std::abs(seconds)) + (seconds < 0 ? " S" : " N");
  };
  const auto longitude = [](int seconds) {
    return geometry::degreesMinutesText(std::abs(seconds)) + (seconds < 0 ? " W" : " E");
  };
  using A = FailureArgument;
  const A gridOfZone = zone != 0 ? A(Failure(FailureCode::CrsGridOfZone, {zone})) : A::own("");
  throw CrsError(
      Failure(FailureCode::CrsSheetOutsideProjection,
              {A::own(latitude(sheet.north)), A::own(latitude(sheet.south)), A::own(longitude(sheet.west)),
               A::own(longitude(sheet.east)), Quoted::message(crs), gridOfZone, sheet.zone}));
}

}  // namespace

SheetFrame frameSheet(const geometry::NamedSheet& sheet, const std::string& crsText) {
  using geometry::secondsToDegrees;
  const double south = secondsToDegrees(sheet.south), north = secondsToDegrees(sheet.north);
  const double west = secondsToDegrees(sheet.west), east = secondsToDegrees(sheet.east);
  const GeodeticPoint nw{north, west}, ne{north, east}, sw{south, west}, se{south, east};
  const std::array<Edge, 4> edges = {Edge{nw, sw}, Edge{sw, se}, Edge{se, ne}, Edge{ne, nw}};

  const GroundPoint centre = roughGridPoint(sheet, (south + north) / 2, (west + east) / 2);
  const geometry::Sheet rough{centre.X + 1, centre.X - 1, centre.Y - 1, centre.Y + 1};
  std::optional<SheetCrs> roughCrs;
  try {
    roughCrs = crsFor(crsText, rough);
  } catch (const CrsError&) {
    if (crsText.empty()) throw;
    SheetCrs::check(crsText);  // a text that names no usable CRS says so itself
    outsideProjection(sheet, crsText);
  }
  SheetCrs crs = std::move(*roughCrs);
  SheetFrame frame;
  frame.sheet = sheet;
  for (int pass = 0; pass < 2; ++pass) {
    try {
      frame.extremes = extremesOf(crs, edges);
    } catch (const CrsError&) {
      if (crsText.empty()) throw;
      outsideProjection(sheet, crsText);
    }
    const geometry::Sheet& x = frame.extremes;
    frame.edges = {std::ceil(x.Xn), std::floor(x.Xs), std::floor(x.Yw), std::ceil(x.Ye)};
    // The CRS chosen for the rough place may differ from the one for the
    // enclosing rectangle (another realisation of the datum): then once more.
    SheetCrs chosen = crsFor(crsText, frame.edges);
    const bool same = chosen.identifier() == crs.identifier() && chosen.name() == crs.name();
    crs = std::move(chosen);
    if (same) break;
  }
  frame.crs = crs.identifier().empty() ? crs.givenName() : crs.identifier();
  frame.crsZone = crs.zone().value_or(0);
  frame.crsAreaHoldsSheet = crs.areaHoldsSheet();

  const GeodeticPoint corners[] = {nw, ne, sw, se};
  for (std::size_t i = 0; i < 4; ++i) {
    frame.corners[i] = {corners[i], crs.fromGeodetic(corners[i])};
  }
  // The ring: every edge in steps of at most a minute of arc, and 32 at least.
  std::vector<GeodeticPoint> ring;
  for (const Edge& edge : edges) {
    const double span = std::max(std::abs(edge.to.lat - edge.from.lat), std::abs(edge.to.lon - edge.from.lon));
    const int steps = std::max(32, static_cast<int>(std::ceil(span * 60)));
    for (int i = 0; i < steps; ++i) ring.push_back(edge.at(double(i) / steps));
  }
  ring.push_back(nw);
  frame.ring = crs.fromGeodetic(ring);
  return frame;
}

}  // namespace hg::geodesy
