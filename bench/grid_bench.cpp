// Speed of the calculation against the floor set by the x87 functions a fix
// cannot avoid: one square root and one arctangent for the angle at station B,
// a cosine and a sine for each of the two crossings.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "grid/calculation.h"
#include "numeric/functions.h"

namespace {

using namespace hg;
using numeric::Extended;

// The ranges of the default sheet's sweep: line 235 to 785, A 63 to 177 km.
std::vector<std::pair<float, float>> defaultRanges() {
  std::vector<std::pair<float, float>> r;
  for (int G = 235; G < 814; G += 25) {
    for (float R1 = 63.245552f; R1 < 176.91806f; R1 += 5) {
      r.emplace_back(R1 * 1000, (R1 + 152.64337f - G * 0.18f) * 1000);
    }
  }
  return r;
}

void BM_Fix(benchmark::State& state) {
  const auto ranges = defaultRanges();
  const grid::Baseline b = grid::makeBaseline(5470000, 4280000, 5390000, 4410000);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [Da, Db] = ranges[i];
    benchmark::DoNotOptimize(grid::fix(b, Da, Db));
    if (++i == ranges.size()) i = 0;
  }
}
BENCHMARK(BM_Fix);

void BM_FunctionFloor(benchmark::State& state) {
  std::array<Extended, 64> args{};
  for (std::size_t k = 0; k < args.size(); ++k) args[k] = 0.3L + 0.01L * static_cast<Extended>(k);
  std::size_t i = 0;
  for (auto _ : state) {
    const Extended a = args[i];
    benchmark::DoNotOptimize(numeric::squareRoot(a));
    benchmark::DoNotOptimize(numeric::arcTan2(a, 0.5L));
    benchmark::DoNotOptimize(numeric::cos(a));
    benchmark::DoNotOptimize(numeric::sin(a));
    benchmark::DoNotOptimize(numeric::cos(a + 1));
    benchmark::DoNotOptimize(numeric::sin(a + 1));
    i = (i + 1) % args.size();
  }
}
BENCHMARK(BM_FunctionFloor);

class NullWindow : public grid::WindowOps {
 public:
  std::array<std::string, 10> entries = {"5600000", "5530000", "4300000", "4400000", "100000",
                                         "5470000", "4280000", "5390000", "4410000", "0.18"};
  std::size_t lines = 0;
  std::string entryText(grid::Entry e) override { return entries[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string& text) override { lines += text.size() != 0; }
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}
};

// A whole run, texts included; the argument is the scale denominator.
void BM_Run(benchmark::State& state) {
  NullWindow w;
  w.entries[4] = std::to_string(state.range(0));
  grid::GridCalculation calc;
  for (auto _ : state) {
    w.lines = 0;
    calc.run(w);
  }
  state.counters["points"] = static_cast<double>(w.lines / 2);
}
BENCHMARK(BM_Run)->Arg(100000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
