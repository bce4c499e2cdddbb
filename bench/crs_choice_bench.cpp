// SPDX-License-Identifier: MIT
// The default CRS against a CRS named, each as a whole hypergrid-calc process writing the
// default run's GeoJSON: the default weighs every candidate system of the zone, a named
// CRS is built alone. The default with the zone's catalogue kept from an earlier run (the
// usual case), and without it (the first run in a zone on a machine). The processes'
// own processor time is counted (the machine may be busy), and each ratio to the named
// run is printed after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench_support.h"

namespace {

// The tool timed: the one built beside the benchmark, or another build's named in
// HYPERGRID_CALC_UNDER_TEST (to compare with an earlier version).
const std::string kCalc = [] {
  const char* other = std::getenv("HYPERGRID_CALC_UNDER_TEST");
  return std::string(other != nullptr && *other != '\0' ? other : HYPERGRID_CALC);
}();

std::string folder() {
  static const std::string path = [] {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "hypergrid-crs-bench";
    std::filesystem::create_directories(p / "cache");
    return p.string();
  }();
  return path;
}

// Runs the command once per iteration; `fresh`: the kept catalogues removed before each.
void runCommand(benchmark::State& state, const std::string& arguments, bool fresh) {
  const std::string command = kCalc + " " + arguments + " --geojson " + folder() + "/lines.geojson >/dev/null 2>&1";
  hg::bench::CommandTiming timing;
  timing.warmUp = true;
  if (fresh) timing.beforeEach = [] { std::filesystem::remove_all(folder() + "/cache/hypergrid"); };
  const double processor = hg::bench::runCommand(state, command, timing);
  state.counters["cpu_ms"] = benchmark::Counter(processor * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_NamedCrs(benchmark::State& state) { runCommand(state, "--crs EPSG:3334", false); }
void BM_DefaultCrs(benchmark::State& state) { runCommand(state, "", false); }
void BM_DefaultCrsFirstInZone(benchmark::State& state) { runCommand(state, "", true); }
// A border sheet near Brest, whose default is doubted by other transformations.
void BM_DefaultCrsBorderSheet(benchmark::State& state) {
  runCommand(state, "--north 5788013 --south 5768013 --west 4675003 --east 4695003", false);
}
void BM_NamedCrsBorderSheet(benchmark::State& state) {
  runCommand(state, "--crs EPSG:3334 --north 5788013 --south 5768013 --west 4675003 --east 4695003", false);
}
[[maybe_unused]] const bool kRegistered = hg::bench::registerProcessBenchmarks({
    {"BM_NamedCrs", BM_NamedCrs, 30},
    {"BM_DefaultCrs", BM_DefaultCrs, 30},
    {"BM_DefaultCrsFirstInZone", BM_DefaultCrsFirstInZone, 10},
    {"BM_NamedCrsBorderSheet", BM_NamedCrsBorderSheet, 30},
    {"BM_DefaultCrsBorderSheet", BM_DefaultCrsBorderSheet, 30},
});

// The console table, then each run's processor time against the named CRS's.
class RatioReporter : public hg::bench::TableThenSummary {
 protected:
  void note(const Run& run) override {
    const auto cpu = run.counters.find("cpu_ms");
    if (cpu != run.counters.end()) cpuMs_[run.run_name.function_name] = cpu->second.value;
  }
  void summary() override {
    if (!cpuMs_.count("BM_NamedCrs") || cpuMs_["BM_NamedCrs"] <= 0) return;
    std::printf("\n%-32s %10s %8s\n", "processor time a run", "ms", "x named");
    for (const auto& [name, ms] : cpuMs_) {
      const double named = name.find("Border") != std::string::npos && cpuMs_.count("BM_NamedCrsBorderSheet")
                               ? cpuMs_["BM_NamedCrsBorderSheet"]
                               : cpuMs_["BM_NamedCrs"];
      std::printf("%-32s %10.1f %8.2f\n", name.c_str(), ms, ms / named);
    }
  }

 private:
  std::map<std::string, double> cpuMs_;
};

}  // namespace

int main(int argc, char** argv) {
  // The catalogues this benchmark keeps go to its own folder, not the user's.
  setenv("XDG_CACHE_HOME", (folder() + "/cache").c_str(), 1);
  RatioReporter reporter;
  return hg::bench::runBenchmarks(argc, argv, &reporter);
}
