// SPDX-License-Identifier: MIT
// Speed of the calculation against the floor set by the x87 instructions a
// fix cannot avoid: one square root and one arctangent for the angle at
// station B, one fsincos for each of the two crossings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/calculation.h"
#include "numeric/functions.h"
#include "plane_run.h"

namespace {

using namespace hg;
using numeric::ext;
using numeric::Extended;
using numeric::Single;
using numeric::store;

using bench::NullWindow;

class ValuesOf : public grid::RunObserver {
 public:
  grid::RunValues values;
  void sweepStarting(const grid::RunValues& v) override { values = v; }
};

// One fix of the dense run (1:10000) that yields two crossings: its ranges,
// and the arguments its x87 instructions get.
struct DenseFix {
  Single Da, Db;
  Extended rootArgument, cosine, right, left;
};

// The range pairs of the dense run's sweep, stepped as the sweep steps them,
// that yield two crossings.
std::vector<DenseFix> denseFixes(const grid::Baseline& b) {
  NullWindow w;
  w.entries[4] = "10000";
  ValuesOf o;
  grid::GridCalculation().run(w, &o);
  const grid::RunValues& v = o.values;
  const Extended rangeStep = ext(v.c) * 5;
  std::vector<DenseFix> fixes;
  for (Single G = v.Gmin; G < v.Gmax; G = store(ext(G) + ext(v.dG))) {
    Single R1 = v.Dmin;
    Single R2 = store((ext(R1) + ext(v.Dab)) - ext(G) * ext(v.W));
    for (; R1 < v.Dmax; R1 = store(rangeStep + ext(R1)), R2 = store(rangeStep + ext(R2))) {
      const Single Da = store(ext(R1) * 1000), Db = store(ext(R2) * 1000);
      if (grid::fix(b, Da, Db).count != 2) continue;
      const Extended cosine = ((ext(b.D) * ext(b.D) + ext(Db) * ext(Db)) - ext(Da) * ext(Da)) /
                              ((2 * ext(b.D)) * ext(Db));
      const Single B = store(numeric::arcCos(cosine) * numeric::kDegreesPerRadian);
      auto radians = [](Single t) { return ext(store(ext(t) * numeric::kRadiansPerDegree)); };
      fixes.push_back({Da, Db, (1 + cosine) * (1 - cosine), cosine, radians(store(ext(b.Tba) - ext(B))),
                       radians(store(ext(b.Tba) + ext(B)))});
    }
  }
  return fixes;
}

const grid::Baseline kDefaultBaseline = grid::makeBaseline(5470000, 4280000, 5390000, 4410000);

const std::vector<DenseFix>& dense() {
  static const std::vector<DenseFix> fixes = denseFixes(kDefaultBaseline);
  return fixes;
}

void BM_Fix(benchmark::State& state) {
  const auto& fixes = dense();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid::fix(kDefaultBaseline, fixes[i].Da, fixes[i].Db));
    if (++i == fixes.size()) i = 0;
  }
  state.counters["fixes"] = static_cast<double>(fixes.size());
}
BENCHMARK(BM_Fix);

// The x87 instructions of the same fixes with their own arguments, each
// waiting for the result it waits for in the fix: the arctangent for the
// square root, both fsincos for the arctangent (through a zero taken from it).
void BM_FunctionFloor(benchmark::State& state) {
  const auto& fixes = dense();
  std::size_t i = 0;
  for (auto _ : state) {
    const DenseFix& f = fixes[i];
    const Extended root = numeric::squareRoot(f.rootArgument);
    const Extended angle = numeric::arcTan2(root, f.cosine);
    const Extended after = angle - angle;
    benchmark::DoNotOptimize(numeric::sinCos(f.right + after));
    benchmark::DoNotOptimize(numeric::sinCos(f.left + after));
    if (++i == fixes.size()) i = 0;
  }
}
BENCHMARK(BM_FunctionFloor);

// A whole run, texts included; the argument is the scale denominator.
void BM_Run(benchmark::State& state) { bench::planeRuns(state); }
BENCHMARK(BM_Run)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
