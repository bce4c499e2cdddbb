// SPDX-License-Identifier: MIT
// The one geodesy::Module: the sheet's place through PROJ and the true model
// on its ellipsoid, behind the interface the command line loads and the
// window may link. Whatever PROJ or the true model throws is caught here and
// returned as the call's failure.
#include "geodesy/module.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <GeographicLib/Geodesic.hpp>

#include "geodesy/lattice_threads.h"
#include "geodesy/place.h"
#include "geodesy/sheet_frame.h"
#include "geodesy/true_model.h"
#include "geodesy/true_position_fix.h"

namespace hg::geodesy {
namespace {

// Copies every field of the difference except the plane line's point, which the interface's gap
// does not carry.
LineGap gap(const LineDifference& d) { return {d.G, d.metres, d.paperMm, d.at}; }

// Whatever the current exception is, as the failure the interface returns:
// a failure of the catalogue as it is, the program's own refusal (the plane
// calculation's words) as it is worded, a library's words quoted.
Failure caughtFailure() {
  // Rethrows the exception being handled, so this must be called only from inside a catch handler;
  // with none active, throw; calls std::terminate.
  try {
    throw;
  } catch (const FailureError& e) {
    return e.failure();
  } catch (const numeric::Error& e) {
    return Failure(FailureCode::Reported, {FailureArgument::own(e.what())});
  } catch (const std::exception& e) {
    return Failure(FailureCode::Reported, {Quoted::message(e.what())});
  } catch (...) {
    return Failure(FailureCode::TrueRunUnknown);
  }
}

// The interface's edge: `step`'s result, or whatever it threw as the failure.
template <class Step>
auto guarded(Step&& step) -> Outcome<decltype(step())> {
  try {
    return step();
  } catch (...) {
    return caughtFailure();
  }
}

// The crossings of one fix from each start, a crossing two starts settle on
// given once.
std::vector<geometry::GroundPoint> crossingsFrom(const GridEllipsoid& grid, const grid::RunValues& firstPair,
                                                 double first, const grid::RunValues& secondPair, double second,
                                                 const std::vector<geometry::GroundPoint>& starts) {
  std::vector<geometry::GroundPoint> crossings;
  // Different starts may settle on one crossing; a crossing within 1 cm of one already kept is
  // dropped, starts with no crossing add nothing, and the order follows the starts.
  for (const geometry::GroundPoint& start : starts) {
    const auto at = trueCrossing(grid, firstPair, first, secondPair, second, start);
    if (at && std::none_of(crossings.begin(), crossings.end(), [&](const geometry::GroundPoint& q) {
          return std::hypot(q.X - at->X, q.Y - at->Y) < 0.01;
        })) {
      crossings.push_back(*at);
    }
  }
  return crossings;
}

// A sheet placed through its CRS.
class ModulePlacement : public PlacedSheet {
 public:
  explicit ModulePlacement(std::unique_ptr<SheetPlace> place) : place_(std::move(place)) {}

  // Only the calls that reach PROJ's transformations are wrapped in guarded; the accessors below
  // return the place's answers directly.
  Outcome<geometry::Wgs84Point> toWgs84(geometry::GroundPoint p) const override {
    return guarded([&] { return place_->toWgs84(p); });
  }
  Outcome<geometry::GroundPoint> fromWgs84(geometry::Wgs84Point p) const override {
    return guarded([&] { return place_->fromWgs84(p); });
  }
  Outcome<std::string> esriWkt() const override {
    return guarded([&] { return place_->esriWkt(); });
  }
  std::string name() const override { return place_->name(); }
  std::string identifier() const override { return place_->identifier(); }
  std::string boundWkt() const override { return place_->boundWkt(); }
  std::string transformation() const override { return place_->transformation(); }
  std::optional<double> accuracyMetres() const override { return place_->accuracyMetres(); }

  std::vector<Failure> warnings(bool wgs84) const override { return place_->warnings(wgs84); }
  std::string areaOfUse() const override { return place_->crs().areaOfUseText(); }
  bool ballpark() const override { return place_->ballpark(); }
  std::vector<Disagreement> doubts() const override { return place_->doubts(); }

  Outcome<TrueModelRun> trueRun(const grid::RunValues& values, const grid::EntryTexts& entries,
                                bool compare) const override {
    return guarded([&] {
      // Typed entries are used when the entry texts parse; otherwise they are rebuilt from the run
      // values.
      const Entries typed = typedEntries(entries).value_or(entriesOf(values));
      TrueRun run = runTrueModel(values, typed, *place_, compare);
      TrueModelRun result{std::move(run.lattice), std::move(run.lines), std::nullopt};
      // The comparison exists only when the run produced one, and the interface's gap is built for
      // each line and for the largest.
      if (run.comparison) {
        PlaneComparison& comparison = result.comparison.emplace();
        for (const LineDifference& d : run.comparison->lines) comparison.lines.push_back(gap(d));
        comparison.largest = gap(run.comparison->largest);
      }
      return result;
    });
  }

  Outcome<std::vector<geometry::GroundPoint>> trueFix(
      const grid::RunValues& firstPair, double first, const grid::RunValues& secondPair, double second,
      const std::vector<geometry::GroundPoint>& starts) const override {
    return guarded([&] {
      // Each call builds its own grid from the place's CRS, so nothing is kept between calls.
      const SheetGridEllipsoid grid(place_->crs());
      return crossingsFrom(grid, firstPair, first, secondPair, second, starts);
    });
  }

  Outcome<std::vector<std::vector<geometry::GroundPoint>>> trueFixes(
      const grid::RunValues& firstPair, const grid::RunValues& secondPair,
      const std::vector<TrueFixRequest>& requests) const override {
    return guarded([&] {
      const SheetGridEllipsoid grid(place_->crs());
      std::vector<std::vector<geometry::GroundPoint>> fixes(requests.size());
      // Passing 0 threads lets forEachIndex use the hardware's count, each thread with its own
      // grid clone; each task writes only its own slot of fixes.
      detail::forEachIndex(requests.size(), 0, grid, [&](std::size_t i, const GridEllipsoid& own) {
        const TrueFixRequest& r = requests[i];
        fixes[i] = crossingsFrom(own, firstPair, r.first, secondPair, r.second, r.starts);
      });
      return fixes;
    });
  }

  Outcome<std::vector<double>> trueReadings(const std::vector<grid::RunValues>& pairs,
                                            const std::vector<geometry::GroundPoint>& points) const override {
    return guarded([&] {
      const SheetGridEllipsoid grid(place_->crs());
      const GeographicLib::Geodesic geodesic(grid.a(), grid.f());
      struct Stations {
        GeodeticPoint A, B;
        double baseline = 0, wavelength = 0;  // m
      };
      std::vector<Stations> stations;
      for (const grid::RunValues& v : pairs) {
        const Entries e = entriesOf(v);
        // A station outside the grid's domain throws here and fails the whole call. The wavelength
        // is scaled by 1000 into the same metres as the geodesic lengths.
        Stations s{grid.toGeographic({e.Xa, e.Ya}), grid.toGeographic({e.Xb, e.Yb}), 0, e.wavelength * 1000};
        geodesic.Inverse(s.A.lat, s.A.lon, s.B.lat, s.B.lon, s.baseline);
        stations.push_back(s);
      }
      // Readings are laid out point by point, one per pair, so with 3 pairs point 2's reading for
      // pair 1 sits at index 7; a point the grid cannot take keeps NaN.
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
          // The reading is 0 at station A, where sA is 0 and sB is the baseline, and
          // 2·baseline/wavelength at B. For example, sA 1000, sB 1200, baseline 500 and wavelength
          // 100 give (1000 − 1200 + 500) / 100 = 3.
          readings[i * stations.size() + k] = (sA - sB + s.baseline) / s.wavelength;
        }
      });
      return readings;
    });
  }

  Outcome<std::unique_ptr<PlacedSheet>> copy() const override {
    return guarded([&]() -> std::unique_ptr<PlacedSheet> {
      // The copy gets its own SheetPlace built from this one, and a failure while building it is
      // returned as the call's failure.
      return std::make_unique<ModulePlacement>(std::make_unique<SheetPlace>(*place_));
    });
  }

 private:
  std::unique_ptr<SheetPlace> place_;
};

class PlaceModule : public Module {
 public:
  std::optional<Failure> checkCrs(const std::string& text, const grid::RunValues* sheet) const override {
    try {
      // A thrown failure is returned like a found one, so the caller sees only the optional.
      return crsFailure(text, sheet);
    } catch (...) {
      return caughtFailure();
    }
  }
  Outcome<std::vector<CrsChoice>> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                             const std::string& optionName) const override {
    try {
      // The qualified name calls the free function in the namespace, not this member of the same
      // name.
      return geodesy::crsChoices(crsText, sheet, optionName);
    } catch (...) {
      return caughtFailure();
    }
  }
  Outcome<SheetFrame> sheetFrame(const geometry::NamedSheet& sheet, const std::string& crsText) const override {
    return guarded([&] { return frameSheet(sheet, crsText); });
  }

 protected:
  Outcome<std::unique_ptr<PlacedSheet>> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                                   const std::string& optionName) const override {
    try {
      Outcome<std::unique_ptr<SheetPlace>> placed = geodesy::placeSheet(crsText, sheet, optionName);
      // A failed placement passes its failure through unchanged; a successful one is wrapped so
      // that its later calls are guarded.
      if (!placed) return placed.failure();
      return std::unique_ptr<PlacedSheet>(std::make_unique<ModulePlacement>(std::move(placed).value()));
    } catch (...) {
      return caughtFailure();
    }
  }
};

}  // namespace

const Module& module() {
  // The function-local static is built on the first call, once even if the first calls come from
  // several threads, and every call returns the same object.
  static const PlaceModule geodesy;
  return geodesy;
}

}  // namespace hg::geodesy
