// SPDX-License-Identifier: MIT
// The files of the largest chart the command line accepts: eight slaves (the
// most a chart holds) on a 70 km by 100 km sheet at the largest scale whose
// drawing stays within 20 m on paper, each file written whole by the tool.
// The peak memory is the process's: run one benchmark per process
// (--benchmark_filter) to read it for that file alone. Both the resident peak
// and the peak of the address space are given: a limit on the address space
// (ulimit -v) is met by the second, and a file whose peak passes its bound
// fails the benchmark, for the drawings refuse what would not fit by that
// measure.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_tool.h"

namespace {

const char* const kWorstChart = R"({"name": "worst",
  "sheet": {"north": "5600000", "south": "5530000", "west": "4300000", "east": "4400000", "scale": "6200"},
  "master": {"x": "5470000", "y": "4280000"},
  "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18"},
             {"x": "5640000", "y": "4450000", "wavelength": "0.18"},
             {"x": "5500000", "y": "4560000", "wavelength": "0.2"},
             {"x": "5700000", "y": "4300000", "wavelength": "0.18"},
             {"x": "5400000", "y": "4200000", "wavelength": "0.18"},
             {"x": "5300000", "y": "4350000", "wavelength": "0.18"},
             {"x": "5650000", "y": "4200000", "wavelength": "0.18"},
             {"x": "5550000", "y": "4500000", "wavelength": "0.18"}]})";

std::string temporary(const char* name) { return std::string(P_tmpdir) + "/hypergrid-bench-" + name; }

// The process's peak address space, MB, from /proc/self/status.
double peakAddressSpaceMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmPeak:", 0) == 0) return std::stod(line.substr(7)) / 1024;
  }
  return 0;
}

void writeChartFile(benchmark::State& state, std::vector<std::string> fileArgs, double boundMb) {
  const std::string chart = temporary("worst.json");
  std::ofstream(chart) << kWorstChart;
  std::vector<std::string> args = {"hypergrid-calc", "--chart", chart};
  args.insert(args.end(), fileArgs.begin(), fileArgs.end());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  for (auto _ : state) {
    std::ostringstream out, err;
    const int status = hg::cli::runCalcTool(static_cast<int>(argv.size()), argv.data(), out, err);
    if (status != 0) state.SkipWithError(err.str().c_str());
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  const double peak = peakAddressSpaceMb();
  state.counters["peak_vm_MB"] = peak;
  if (peak > boundMb) {
    state.SkipWithError(
        ("peak address space " + std::to_string(peak) + " MB, above its bound of " + std::to_string(boundMb) + " MB")
            .c_str());
  }
  std::remove(chart.c_str());
  std::remove(fileArgs.back().c_str());
}

// The bounds: the README's figures with some room.
void WorstChartSvg(benchmark::State& state) { writeChartFile(state, {"--svg", temporary("worst.svg")}, 2400); }
void WorstChartGeoJson(benchmark::State& state) {
  writeChartFile(state, {"--geojson", temporary("worst.geojson")}, 1000);
}
// One page cannot hold the sheet: the PDF is printed in tiles on A4.
void WorstChartPdfTiles(benchmark::State& state) {
  writeChartFile(state, {"--paper", "A4", "--pdf", temporary("worst.pdf")}, 1300);
}

BENCHMARK(WorstChartSvg)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(WorstChartGeoJson)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(WorstChartPdfTiles)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
