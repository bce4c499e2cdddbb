// SPDX-License-Identifier: MIT
// What the benchmarks share: a command timed as whole processes (the time on
// the clock and their own processor time), a step kept out of the time, the
// console table with lines of a benchmark's own after it, and the main.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace hg::bench {

// The processor time (user and system) of the finished child processes so
// far, seconds.
inline double childProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs `step` with the benchmark's clock stopped.
inline void untimed(benchmark::State& state, const std::function<void()>& step) {
  state.PauseTiming();
  step();
  state.ResumeTiming();
}

struct CommandTiming {
  bool warmUp = false;               // run once before the timed runs
  std::function<void()> beforeEach;  // untimed, before each timed run
};

// Runs `command` through the shell once per iteration, each a process of its
// own; a status other than 0 fails the benchmark. The time on the clock is the
// benchmark's; the processes' own processor time over all the iterations is
// returned, seconds (the machine may be busy: it is the steadier measure).
inline double runCommand(benchmark::State& state, const std::string& command, const CommandTiming& timing = {}) {
  const auto runOnce = [&] {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  };
  if (timing.warmUp) runOnce();
  double processor = 0.0;
  for (auto _ : state) {
    if (timing.beforeEach) untimed(state, timing.beforeEach);
    const double before = childProcessorSeconds();
    runOnce();
    processor += childProcessorSeconds() - before;
  }
  return processor;
}

// A benchmark of whole processes: its name, its function and how many runs.
struct ProcessBenchmark {
  const char* name;
  void (*function)(benchmark::State&);
  int iterations;
};

// Registers each, in their order, timed on the clock in milliseconds; true, to
// be kept in a static so that they are registered before the main runs them.
inline bool registerProcessBenchmarks(std::initializer_list<ProcessBenchmark> benchmarks) {
  for (const ProcessBenchmark& b : benchmarks) {
    benchmark::RegisterBenchmark(b.name, b.function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(b.iterations);
  }
  return true;
}

// A run's name with its arguments, as the table gives it ("BM_TrueRun/10000").
inline std::string runName(const benchmark::BenchmarkReporter::Run& run) {
  std::string name = run.run_name.function_name;
  if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
  return name;
}

// The console table, then what a benchmark prints after it (its ratios) from
// the runs it noted on the way.
class TableThenSummary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) final {
    for (const Run& run : runs) note(run);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() final {
    ConsoleReporter::Finalize();
    summary();
  }

 protected:
  virtual void note(const Run& run) = 0;
  virtual void summary() = 0;
};

// The benchmarks chosen on the command line, reported to `reporter` (the
// console table when none); 1 for an argument Google Benchmark does not know.
inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (reporter != nullptr) {
    benchmark::RunSpecifiedBenchmarks(reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace hg::bench
