// SPDX-License-Identifier: MIT
// A dense run (1:10000, about 31 000 points) from the press of the button to
// the captions, against the same calculation without a window, and the same
// press with many rows already listed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include <string>
#include <vector>

#include "grid/calculation.h"
#include "app/line_list_model.h"
#include "app/main_window.h"
#include "geometry/lattice.h"
#include "plane_run.h"
#include "window_timing.h"

namespace {

using namespace hg;

// Keeps the texts as the window would, without showing them.
class TextsOnly : public bench::NullWindow {
 public:
  TextsOnly() { entries[4] = "10000"; }
  std::vector<std::string> list1, list2;
  void appendLine(grid::List l, const std::string& t) override {
    (l == grid::List::ListBox1 ? list1 : list2).push_back(t);
  }
};

// Formats the texts and drops them.
class Discarding : public TextsOnly {
 public:
  void appendLine(grid::List, const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
};

void BM_DenseRunDiscardingTexts(benchmark::State& state) {
  grid::GridCalculation calc;
  for (auto _ : state) {
    Discarding w;
    calc.run(w);
  }
}
BENCHMARK(BM_DenseRunDiscardingTexts)->Unit(benchmark::kMillisecond);

// The same, recorded for the drawings as the window records each run (the
// record keeps each point's two texts as well).
void BM_DenseRunDiscardingTextsRecorded(benchmark::State& state) {
  grid::GridCalculation calc;
  for (auto _ : state) {
    Discarding w;
    geometry::LatticeRecorder recorder;
    calc.run(w, &recorder);
    benchmark::DoNotOptimize(recorder.take().lines.size());
  }
}
BENCHMARK(BM_DenseRunDiscardingTextsRecorded)->Unit(benchmark::kMillisecond);

void BM_DenseRunWithoutWindow(benchmark::State& state) {
  grid::GridCalculation calc;
  for (auto _ : state) {
    TextsOnly w;
    calc.run(w);
    benchmark::DoNotOptimize(w.list1.size());
  }
}
BENCHMARK(BM_DenseRunWithoutWindow)->Unit(benchmark::kMillisecond);

// Presses the button on a shown window of the dense run, timing the press
// alone, with `listed` rows already in both lists (the lists are never
// cleared, so hours of work pile them up).
void timePress(benchmark::State& state, int listed) {
  for (auto _ : state) {
    state.PauseTiming();
    app::TForm1 form;
    form.findChild<QLineEdit*>("Edit5")->setText("10000");
    if (listed > 0) {
      for (int row = 0; row < listed; ++row) {
        form.list1()->append("12.3456");
        form.list2()->append("65.4321");
      }
      form.list1()->commit();
      form.list2()->commit();
    }
    bench::showSettled(form);
    state.ResumeTiming();
    form.Button1Click();
    bench::untimed(state, [&] {
      state.counters["points"] = form.list1()->rowCount() - listed;
      form.close();
    });
  }
}

void BM_DenseRunInWindow(benchmark::State& state) { timePress(state, 0); }
BENCHMARK(BM_DenseRunInWindow)->Unit(benchmark::kMillisecond);

// The same press with range(0) rows already listed in both lists.
void BM_DenseRunInWindowOnListedRows(benchmark::State& state) { timePress(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DenseRunInWindowOnListedRows)->Arg(500'000)->Arg(1'500'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return hg::bench::runWindowBenchmarks<QApplication>(argc, argv); }
