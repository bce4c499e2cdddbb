// SPDX-License-Identifier: MIT
// The coverage of the example chain on its sheet against the plane run of
// the chain with its drawings: the three pairs' runs, their courses, and the
// PDF and SVG overlays, without and with the 2drms contours and hatching.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>
#include <utility>

#include "cli/chart_file.h"
#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "output/coverage_features.h"
#include "output/overlay.h"
#include "window_timing.h"

namespace {

using namespace hg;

class EntriesWindow : public grid::WindowOps {
 public:
  explicit EntriesWindow(grid::EntryTexts e) : entries(std::move(e)) {}
  grid::EntryTexts entries;
  std::string entryText(grid::Entry e) override { return entries[e]; }
  void appendLine(grid::List, const std::string&) override {}
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}
};

const cli::ChartInput& example() {
  static const cli::ChartInput input = cli::readCharts(HYPERGRID_EXAMPLES "/chain.json").front();
  return input;
}

geometry::Chart runChart() {
  geometry::Chart chart;
  chart.namedPairs = true;
  const cli::ChartInput& input = example();
  for (std::size_t s = 0; s < input.slaves.size(); ++s) {
    EntriesWindow window(input.entries(s));
    geometry::LatticeRecorder recorder;
    grid::GridCalculation().run(window, &recorder);
    geometry::Lattice lattice = recorder.take();
    geometry::traceCourses(lattice);
    chart.pairs.push_back({geometry::slaveName(s), geometry::pairColour(s), std::move(lattice)});
  }
  return chart;
}

// The 2drms on the sheet runs from 3.9 m (south-east) to 9.9 m (north-west).
const std::vector<double> kLevels = {4, 5, 6, 8};

// The chain run and drawn; with `coverage`, its coverage computed and drawn too.
void drawChain(benchmark::State& state, bool coverage) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const geometry::Chart chart = runChart();
    output::OverlayOptions options;
    for (std::size_t n = 1; n < chart.pairs.size(); ++n) {
      options.otherPairs.push_back({&chart.pairs[n].lattice, chart.pairs[n].colour});
    }
    geometry::CoverageMap map;
    if (coverage) {
      map = geometry::coverageMap(chart.pairs.front().lattice.values, geometry::coveragePairs(chart, false), 0.01,
                                  kLevels);
      options.coverage = &map;
      options.legend.more = output::coverageLegend(map, chart);
    }
    const Outcome<std::string> pdf = output::overlayDrawing().pdf(chart.pairs.front().lattice, options);
    const Outcome<std::string> svg = output::overlayDrawing().svg(chart.pairs.front().lattice, options);
    bytes = (pdf ? pdf->size() : 0) + (svg ? svg->size() : 0);
  }
  state.counters["bytes"] = double(bytes);
}

void BM_ChainWithDrawings(benchmark::State& state) { drawChain(state, false); }
BENCHMARK(BM_ChainWithDrawings)->Unit(benchmark::kMillisecond);

void BM_ChainWithDrawingsAndCoverage(benchmark::State& state) { drawChain(state, true); }
BENCHMARK(BM_ChainWithDrawingsAndCoverage)->Unit(benchmark::kMillisecond);

// The coverage alone: the fields on the grid, the contours and the low-angle areas.
void BM_CoverageMap(benchmark::State& state) {
  const geometry::Chart chart = runChart();
  const std::vector<geometry::CoveragePair> pairs = geometry::coveragePairs(chart, state.range(0) != 0);
  std::size_t points = 0;
  for (auto _ : state) {
    const geometry::CoverageMap map = geometry::coverageMap(chart.pairs.front().lattice.values, pairs, 0.01, kLevels,
                                                            state.range(0) != 0);
    points = 0;
    for (const auto& c : map.contours) points += c.points.size();
  }
  state.counters["contour_points"] = double(points);
}
BENCHMARK(BM_CoverageMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return hg::bench::runWindowBenchmarks<QGuiApplication>(argc, argv); }
