// SPDX-License-Identifier: MIT
// Logs of readings through hypergrid-calc as a process, against PROJ's cs2cs
// projecting as many points on the same machine: the fixes of 1 000 000
// reading sets (--fixes) and the readings at 1 000 000 points (--readings) in
// the plane model, and a tenth of each in the true model on every core. The
// ratios per reading set (or point) to cs2cs's per point are printed after the
// table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "bench_support.h"

namespace {

const std::string kCalc = HYPERGRID_CALC;
const std::string kChain = HYPERGRID_EXAMPLES "/chain.json";
constexpr long kPlaneCount = 1'000'000;
constexpr long kTrueCount = 100'000;

std::string folder() {
  static const std::string path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "hypergrid-log-bench";
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return path;
}

// The logs: random points on the example chain's sheet, their readings (the
// tool's own --readings), and their latitude and longitude for cs2cs.
std::string logFile(const std::string& what, long count) {
  const std::string points = folder() + "/points-" + std::to_string(count) + ".tsv";
  const std::string path = folder() + "/" + what + "-" + std::to_string(count) + ".tsv";
  if (std::filesystem::exists(path)) return path;
  if (!std::filesystem::exists(points)) {
    std::ofstream out(points);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> north(5530000, 5600000), east(4300000, 4400000);
    char line[64];
    for (long i = 0; i < count; ++i) {
      std::snprintf(line, sizeof line, "%.3f\t%.3f\n", north(random), east(random));
      out << line;
    }
  }
  if (what == "points") return points;
  const std::string columns = what == "readings" ? "$5\"\\t\"$7\"\\t\"$9" : "$3\"\\t\"$4";
  const std::string command = kCalc + " --chart " + kChain + " --readings " + points +
                              " --lonlat | awk -F'\\t' 'NR>1{print " + columns + "}' > " + path;
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", path.c_str());
  return path;
}

// The command once per iteration, timed on the clock; `count` items each.
void runCommand(benchmark::State& state, const std::string& command, long count) {
  hg::bench::runCommand(state, command);
  state.counters["items"] = double(count);
}

// The tool on a log of `count` lines: `option` ("--fixes" or "--readings") on
// the log `what` holds, in the plane model or, with `lattice`, another.
void toolRun(benchmark::State& state, const char* option, const char* what, long count, const char* lattice = "") {
  runCommand(state,
             kCalc + " --chart " + kChain + lattice + " " + option + " " + logFile(what, count) + " > /dev/null",
             count);
}

void BM_Cs2cs(benchmark::State& state) {
  const std::string input = logFile("lonlat", kPlaneCount);
  runCommand(state, "cs2cs EPSG:4326 EPSG:3334 < " + input + " > /dev/null", kPlaneCount);
}
void BM_FixesPlane(benchmark::State& state) { toolRun(state, "--fixes", "readings", kPlaneCount); }
void BM_FixesTrue(benchmark::State& state) {
  toolRun(state, "--fixes", "readings", kTrueCount, " --lattice ellipsoid");
}
void BM_ReadingsPlane(benchmark::State& state) { toolRun(state, "--readings", "points", kPlaneCount); }
void BM_ReadingsTrue(benchmark::State& state) {
  toolRun(state, "--readings", "points", kTrueCount, " --lattice ellipsoid");
}
[[maybe_unused]] const bool kRegistered = hg::bench::registerProcessBenchmarks({
    {"BM_Cs2cs", BM_Cs2cs, 3},
    {"BM_FixesPlane", BM_FixesPlane, 3},
    {"BM_ReadingsPlane", BM_ReadingsPlane, 3},
    {"BM_FixesTrue", BM_FixesTrue, 1},
    {"BM_ReadingsTrue", BM_ReadingsTrue, 1},
});

// The console table, then each run's time per item against cs2cs's per point.
class RatioReporter : public hg::bench::TableThenSummary {
 protected:
  void note(const Run& run) override {
    const auto items = run.counters.find("items");
    if (items == run.counters.end() || items->second.value <= 0) return;
    perItem_[run.run_name.function_name] = run.GetAdjustedRealTime() /
                                           benchmark::GetTimeUnitMultiplier(run.time_unit) / items->second.value;
  }
  void summary() override {
    if (!perItem_.count("BM_Cs2cs")) return;
    std::printf("\n%-40s %12s %8s\n", "per item (clock)", "us", "x cs2cs");
    for (const auto& [name, seconds] : perItem_) {
      std::printf("%-40s %12.3f %8.2f\n", name.c_str(), seconds * 1e6, seconds / perItem_["BM_Cs2cs"]);
    }
  }

 private:
  std::map<std::string, double> perItem_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return hg::bench::runBenchmarks(argc, argv, &reporter);
}
