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

#include "geodesy/true_lattice.h"
#include "grid/calculation.h"

namespace {

using namespace hg;
using geodesy::GridEllipsoid;
using geodesy::LatLon;

constexpr double kA = 6378245, kF = 1 / 298.3;  // Krasovsky

// Gauss–Krüger zone 4: central meridian 21° E, false easting 4 500 000 m.
class GaussKrugerZone4 : public GridEllipsoid {
 public:
  LatLon toGeographic(double X, double Y) const override {
    LatLon p;
    tm_.Reverse(21, Y - 4'500'000, X, p.lat, p.lon);
    return p;
  }
  std::pair<double, double> toGrid(double lat, double lon) const override {
    double x = 0, y = 0;
    tm_.Forward(21, lat, lon, x, y);
    return {y, x + 4'500'000};
  }
  double a() const override { return kA; }
  double f() const override { return kF; }
  std::unique_ptr<GridEllipsoid> clone() const override { return std::make_unique<GaussKrugerZone4>(); }

 private:
  GeographicLib::TransverseMercator tm_{kA, kF, 1};
};

const std::array<std::string, 10> kDefaultEntries = {"5600000", "5530000", "4300000", "4400000", "100000",
                                                     "5470000", "4280000", "5390000", "4410000", "0.18"};

struct Stations {
  GaussKrugerZone4 grid;
  LatLon A = grid.toGeographic(5470000, 4280000);
  LatLon B = grid.toGeographic(5390000, 4410000);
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
  std::vector<LatLon> places;
  for (double X = 5530000; X <= 5600000; X += 7000) {
    for (double Y = 4300000; Y <= 4400000; Y += 10000) places.push_back(s.grid.toGeographic(X, Y));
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
void BM_TruePoint(benchmark::State& state) {
  const Stations s;
  const geodesy::TrueFix fix(kA, kF, s.A, s.B);
  const auto ranges = defaultRanges(fix.baseline());
  std::size_t i = 0, points = 0, inverses = 0;
  for (auto _ : state) {
    const auto& [Da, Db] = ranges[i];
    const geodesy::TrueCrossings c = fix.fix(Da, Db);
    for (int k = 0; k < c.count; ++k) {
      benchmark::DoNotOptimize(s.grid.toGrid(c.point[k].at.lat, c.point[k].at.lon));
      inverses += static_cast<std::size_t>(c.point[k].inverses);
    }
    points += static_cast<std::size_t>(c.count);
    if (++i == ranges.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(points));
  state.counters["points_per_fix"] = double(points) / double(state.iterations());
  state.counters["inverses_per_point"] = double(inverses) / double(points);
}
BENCHMARK(BM_TruePoint);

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
BENCHMARK(BM_TrueRun)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

class NullWindow : public grid::WindowOps {
 public:
  std::array<std::string, 10> entries = kDefaultEntries;
  std::size_t lines = 0;
  std::string entryText(grid::Entry e) override { return entries[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string& text) override { lines += text.size() != 0; }
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}
};

// The plane calculation's run with a window that drops its texts.
void BM_PlaneRun(benchmark::State& state) {
  NullWindow w;
  w.entries[4] = std::to_string(state.range(0));
  grid::GridCalculation calc;
  for (auto _ : state) {
    w.lines = 0;
    calc.run(w);
  }
  state.counters["points"] = static_cast<double>(w.lines / 2);
}
BENCHMARK(BM_PlaneRun)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console table, then the ratios between benchmarks of this run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Nanoseconds per item where the benchmark counts items, else per run.
      const auto items = run.counters.find("items_per_second");
      nanoseconds_[run.benchmark_name()] =
          items != run.counters.end() && items->second.value > 0
              ? 1e9 / items->second.value
              : run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [this](const char* what, const std::string& a, const std::string& b) {
      if (nanoseconds_.count(a) && nanoseconds_.count(b)) {
        std::printf("%-52s %8.2f\n", what, nanoseconds_[a] / nanoseconds_[b]);
      }
    };
    std::printf("\nratios\n");
    ratio("true point / geodesic inverse solution", "BM_TruePoint", "BM_GeodesicInverse");
    ratio("run 1:100000, ellipsoid / plane", "BM_TrueRun/100000/real_time", "BM_PlaneRun/100000/real_time");
    ratio("run 1:10000, ellipsoid / plane", "BM_TrueRun/10000/real_time", "BM_PlaneRun/10000/real_time");
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
