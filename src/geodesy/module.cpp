// SPDX-License-Identifier: MIT
// The one geodesy::Module: the sheet's place through PROJ and the true model
// on its ellipsoid, behind the interface the command line loads and the
// window may link. Whatever PROJ or the true model throws is caught here and
// returned as the call's message.
#include "geodesy/module.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <GeographicLib/Geodesic.hpp>

#include "geodesy/lattice_threads.h"
#include "geodesy/place.h"
#include "geodesy/sheet_frame.h"
#include "geodesy/true_model.h"
#include "geodesy/true_position_fix.h"

namespace hg::geodesy {
namespace {

LineGap gap(const LineDifference& d) { return {d.G, d.metres, d.paperMm, d.at}; }

// The message of whatever the current exception is.
std::string failureMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "The run failed in an unknown way";
  }
}

// A sheet placed through its CRS. The conversions keep the Georeference's
// promise of a std::runtime_error for a point they cannot convert, as a type
// the caller's side knows whatever copy of this code made it.
class ModulePlacement : public Placement {
 public:
  explicit ModulePlacement(std::unique_ptr<SheetPlace> place) : place_(std::move(place)) {}

  geometry::Wgs84Point toWgs84(geometry::GroundPoint p) const override {
    try {
      return place_->toWgs84(p);
    } catch (const std::exception& e) {
      throw std::runtime_error(e.what());
    }
  }
  geometry::GroundPoint fromWgs84(geometry::Wgs84Point p) const override {
    try {
      return place_->fromWgs84(p);
    } catch (const std::exception& e) {
      throw std::runtime_error(e.what());
    }
  }
  std::string name() const override { return place_->name(); }
  std::string identifier() const override { return place_->identifier(); }
  std::string esriWkt() const override {
    try {
      return place_->esriWkt();
    } catch (const std::exception& e) {
      throw std::runtime_error(e.what());
    }
  }
  std::string boundWkt() const override { return place_->boundWkt(); }
  std::string transformation() const override { return place_->transformation(); }
  std::optional<double> accuracyMetres() const override { return place_->accuracyMetres(); }

  std::vector<Failure> warnings(bool wgs84) const override { return place_->warnings(wgs84); }
  std::string areaOfUse() const override { return place_->crs().areaOfUseText(); }
  bool ballpark() const override { return place_->ballpark(); }
  std::vector<Disagreement> doubts() const override { return place_->doubts(); }

  std::optional<TrueModelRun> trueRun(const grid::RunValues& values, const grid::EntryTexts& entries, bool compare,
                                      std::string& error) const override {
    try {
      const Entries typed = typedEntries(entries).value_or(entriesOf(values));
      TrueRun run = runTrueModel(values, typed, *place_, compare);
      TrueModelRun result{std::move(run.lattice), std::move(run.lines), std::nullopt};
      if (run.comparison) {
        PlaneComparison& comparison = result.comparison.emplace();
        for (const LineDifference& d : run.comparison->lines) comparison.lines.push_back(gap(d));
        comparison.largest = gap(run.comparison->largest);
      }
      return result;
    } catch (...) {
      error = failureMessage();
    }
    return std::nullopt;
  }

  std::optional<std::vector<geometry::GroundPoint>> trueFix(const grid::RunValues& firstPair, double first,
                                                            const grid::RunValues& secondPair, double second,
                                                            const std::vector<geometry::GroundPoint>& starts,
                                                            std::string& error) const override {
    try {
      const SheetGridEllipsoid grid(place_->crs());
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
    } catch (...) {
      error = failureMessage();
    }
    return std::nullopt;
  }

  std::optional<std::vector<std::vector<geometry::GroundPoint>>> trueFixes(
      const grid::RunValues& firstPair, const grid::RunValues& secondPair,
      const std::vector<TrueFixRequest>& requests, std::string& error) const override {
    try {
      const SheetGridEllipsoid grid(place_->crs());
      std::vector<std::vector<geometry::GroundPoint>> fixes(requests.size());
      detail::forEachIndex(requests.size(), 0, grid, [&](std::size_t i, const GridEllipsoid& own) {
        const TrueFixRequest& r = requests[i];
        for (const geometry::GroundPoint& start : r.starts) {
          const auto at = trueCrossing(own, firstPair, r.first, secondPair, r.second, start);
          if (at && std::none_of(fixes[i].begin(), fixes[i].end(), [&](const geometry::GroundPoint& q) {
                return std::hypot(q.X - at->X, q.Y - at->Y) < 0.01;
              })) {
            fixes[i].push_back(*at);
          }
        }
      });
      return fixes;
    } catch (...) {
      error = failureMessage();
    }
    return std::nullopt;
  }

  std::optional<std::vector<double>> trueReadings(const std::vector<grid::RunValues>& pairs,
                                                  const std::vector<geometry::GroundPoint>& points,
                                                  std::string& error) const override {
    try {
      const SheetGridEllipsoid grid(place_->crs());
      const GeographicLib::Geodesic geodesic(grid.a(), grid.f());
      struct Stations {
        GeodeticPoint A, B;
        double baseline = 0, wavelength = 0;  // m
      };
      std::vector<Stations> stations;
      for (const grid::RunValues& v : pairs) {
        const Entries e = entriesOf(v);
        Stations s{grid.toGeographic({e.Xa, e.Ya}), grid.toGeographic({e.Xb, e.Yb}), 0, e.wavelength * 1000};
        geodesic.Inverse(s.A.lat, s.A.lon, s.B.lat, s.B.lon, s.baseline);
        stations.push_back(s);
      }
      std::vector<double> readings(points.size() * pairs.size(), std::nan(""));
      detail::forEachIndex(points.size(), 0, grid, [&](std::size_t i, const GridEllipsoid& own) {
        GeodeticPoint at;
        try {
          at = own.toGeographic({points[i].X, points[i].Y});
        } catch (const std::exception&) {
          return;  // outside the grid's domain: no reading
        }
        for (std::size_t k = 0; k < stations.size(); ++k) {
          const Stations& s = stations[k];
          double sA = 0, sB = 0;
          geodesic.Inverse(at.lat, at.lon, s.A.lat, s.A.lon, sA);
          geodesic.Inverse(at.lat, at.lon, s.B.lat, s.B.lon, sB);
          readings[i * stations.size() + k] = (sA - sB + s.baseline) / s.wavelength;
        }
      });
      return readings;
    } catch (...) {
      error = failureMessage();
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<SheetPlace> place_;
};

class PlaceModule : public Module {
 public:
  std::optional<Failure> checkCrs(const std::string& text, const grid::RunValues* sheet) const override {
    try {
      return crsFailure(text, sheet);
    } catch (const FailureError& e) {
      return e.failure();
    } catch (...) {
      return Failure(FailureCode::Reported, {Quoted::message(failureMessage())});
    }
  }
  std::vector<CrsChoice> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                    const std::string& optionName, std::string& error) const override {
    try {
      return geodesy::crsChoices(crsText, sheet, optionName, error);
    } catch (...) {
      error = failureMessage();
    }
    return {};
  }
  std::unique_ptr<Placement> place(const std::string& crsText, const grid::RunValues& sheet,
                                   const std::string& optionName, std::string& error) const override {
    try {
      if (std::unique_ptr<SheetPlace> placed = placeSheet(crsText, sheet, optionName, error)) {
        return std::make_unique<ModulePlacement>(std::move(placed));
      }
    } catch (...) {
      error = failureMessage();
    }
    return nullptr;
  }
  std::optional<SheetFrame> sheetFrame(const geometry::NamedSheet& sheet, const std::string& crsText,
                                       std::string& error) const override {
    try {
      return frameSheet(sheet, crsText);
    } catch (...) {
      error = failureMessage();
    }
    return std::nullopt;
  }
};

}  // namespace

const Module& module() {
  static const PlaceModule geodesy;
  return geodesy;
}

}  // namespace hg::geodesy
