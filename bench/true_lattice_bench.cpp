// SPDX-License-Identifier: MIT
// Speed of the lattice on the ellipsoid: the time per true point against one
// geodesic inverse solution, and whole runs on the ellipsoid against the plane
// calculation's. The ratios are printed after the table.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "geodesy/true_lattice.h"
#include "grid/calculation.h"
#include "plane_run.h"

namespace {

using namespace hg;
using geodesy::GridEllipsoid;
using geometry::GeodeticPoint;
using geometry::GroundPoint;

constexpr double kA = 6378245, kF = 1 / 298.3;  // Krasovsky

// Gauss–Krüger zone 4: central meridian 21° E, false easting 4 500 000 m.
class GaussKrugerZone4 : public GridEllipsoid {
 public:
  GeodeticPoint toGeographic(GroundPoint g) const override {
    GeodeticPoint p;
    tm_.Reverse(21, g.Y - 4'500'000, g.X, p.lat, p.lon);
    return p;
  }
  GroundPoint toGrid(GeodeticPoint p) const override {
    double x = 0, y = 0;
    tm_.Forward(21, p.lat, p.lon, x, y);
    return {y, x + 4'500'000};
  }
  double a() const override { return kA; }
  double f() const override { return kF; }
  std::unique_ptr<GridEllipsoid> clone() const override { return std::make_unique<GaussKrugerZone4>(); }

 private:
  GeographicLib::TransverseMercator tm_{kA, kF, 1};
};

using bench::kDefaultEntries;

struct Stations {
  GaussKrugerZone4 grid;
  GeodeticPoint A = grid.toGeographic({5470000, 4280000});
  GeodeticPoint B = grid.toGeographic({5390000, 4410000});
};

// The range pairs of the default sheet's sweep: every 25th line, ranges from
// A 63 to 177 km every 5 km.
std::vector<std::pair<double, double>> defaultRanges(double baseline) {
  std::vector<std::pair<double, double>> r;
  for (int G = 235; G < 814; G += 25) {
    for (double Da = 63211; Da < 176860; Da += 5000) r.emplace_back(Da, Da - (G * 180.0 - baseline));
  }
  return r;
}

// One geodesic inverse solution (distance and azimuths), from station B to
// places across the sheet.
void BM_GeodesicInverse(benchmark::State& state) {
  const Stations s;
  const GeographicLib::Geodesic geodesic(kA, kF);
  std::vector<GeodeticPoint> places;
  for (double X = 5530000; X <= 5600000; X += 7000) {
    for (double Y = 4300000; Y <= 4400000; Y += 10000) places.push_back(s.grid.toGeographic({X, Y}));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    double distance = 0, azimuth1 = 0, azimuth2 = 0;
    geodesic.Inverse(s.B.lat, s.B.lon, places[i].lat, places[i].lon, distance, azimuth1, azimuth2);
    benchmark::DoNotOptimize(distance);
    benchmark::DoNotOptimize(azimuth2);
    if (++i == places.size()) i = 0;
  }
}
BENCHMARK(BM_GeodesicInverse);

// True points: both crossings of a fix and their grid places; time per point.
// Alone, each fix starts from the sphere's estimate; along a line, as in the
// sweep, each side starts from the crossings before it.
void truePoints(benchmark::State& state, bool alongLine) {
  const Stations s;
  const geodesy::TrueFix fix(kA, kF, s.A, s.B);
  const auto ranges = defaultRanges(fix.baseline());
  std::size_t i = 0, points = 0, inverses = 0;
  geodesy::TrueFix::Continuation right, left;
  for (auto _ : state) {
    const auto& [Da, Db] = ranges[i];
    if (i == 0 || Da < ranges[i - 1].first) right = left = {};  // the next line
    for (geodesy::Side side : {geodesy::Side::Right, geodesy::Side::Left}) {
      auto* along = alongLine ? (side == geodesy::Side::Right ? &right : &left) : nullptr;
      const auto c = fix.crossing(Da, Db, side, along);
      if (!c) break;
      benchmark::DoNotOptimize(s.grid.toGrid(c->at));
      inverses += static_cast<std::size_t>(c->inverses);
      ++points;
    }
    if (++i == ranges.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(points));
  state.counters["points_per_fix"] = double(points) / double(state.iterations());
  state.counters["inverses_per_point"] = double(inverses) / double(points);
}
void BM_TruePoint(benchmark::State& state) { truePoints(state, false); }
void BM_TruePointAlongLine(benchmark::State& state) { truePoints(state, true); }
BENCHMARK(BM_TruePoint);
BENCHMARK(BM_TruePointAlongLine);

// A whole run on the ellipsoid, every core; the argument is the scale.
void BM_TrueRun(benchmark::State& state) {
  std::array<std::string, 10> texts = kDefaultEntries;
  texts[4] = std::to_string(state.range(0));
  const geodesy::Entries entries = geodesy::entriesFromTexts(texts);
  const GaussKrugerZone4 grid;
  std::size_t points = 0, vertices = 0;
  for (auto _ : state) {
    const geodesy::TrueLattice r = geodesy::trueLattice(entries, grid);
    points = vertices = 0;
    for (const auto& line : r.lattice.lines) {
      points += line.listed.size();
      for (const auto& piece : line.pieces) vertices += piece.size();
    }
  }
  state.counters["points"] = double(points);
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_TrueRun)
    ->Arg(100000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The plane calculation's run with a window that drops its texts.
void BM_PlaneRun(benchmark::State& state) { bench::planeRuns(state); }
BENCHMARK(BM_PlaneRun)
    ->Arg(100000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The console table, then the ratios between benchmarks of this run: by the
// processor time (of every thread, for the runs), which is steady on a shared
// machine, and for the runs also by the time on the clock.
class RatioReporter : public bench::TableThenSummary {
 protected:
  void note(const Run& run) override {
    // With repetitions, the median stands for the benchmark.
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") return;
    // Nanoseconds per run, or per point where a run makes several.
    double perItem = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    const auto points = run.counters.find("points_per_fix");
    if (points != run.counters.end() && points->second.value > 0) perItem /= points->second.value;
    const std::string name = bench::runName(run);
    processor_[name] = run.GetAdjustedCPUTime() * perItem;
    clock_[name] = run.GetAdjustedRealTime() * perItem;
  }

  void summary() override {
    std::printf("\n%-56s %10s\n", "per point, processor time", "ns");
    for (const char* name : {"BM_GeodesicInverse", "BM_TruePoint", "BM_TruePointAlongLine"}) {
      std::printf("%-56s %10.0f\n", name, processor_[name]);
    }
    std::printf("\n%-56s %10s %10s\n", "ratios", "processor", "clock");
    auto ratio = [this](const char* what, const std::string& a, const std::string& b, bool withClock) {
      if (!processor_.count(a) || !processor_.count(b)) return;
      std::printf("%-56s %10.2f", what, processor_[a] / processor_[b]);
      if (withClock) std::printf(" %10.2f", clock_[a] / clock_[b]);
      std::printf("\n");
    };
    ratio("true point alone / geodesic inverse solution", "BM_TruePoint", "BM_GeodesicInverse", false);
    ratio("true point along its line / geodesic inverse solution", "BM_TruePointAlongLine", "BM_GeodesicInverse",
          false);
    ratio("run 1:100000, ellipsoid / plane", "BM_TrueRun/100000", "BM_PlaneRun/100000", true);
    ratio("run 1:10000, ellipsoid / plane", "BM_TrueRun/10000", "BM_PlaneRun/10000", true);
  }

 private:
  std::map<std::string, double> processor_, clock_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return hg::bench::runBenchmarks(argc, argv, &reporter);
}
