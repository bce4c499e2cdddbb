// SPDX-License-Identifier: MIT
// The plane calculation's run with a window that drops its texts, on the
// default sheet at a scale of the benchmark's argument.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "grid/calculation.h"

namespace hg::bench {

// The window's entries as it starts: the default sheet, stations and wavelength.
inline const std::array<std::string, 10> kDefaultEntries = {"5600000", "5530000", "4300000", "4400000", "100000",
                                                            "5470000", "4280000", "5390000", "4410000", "0.18"};

// Gives the entries and counts the texts it is given, keeping none.
class NullWindow : public grid::WindowOps {
 public:
  std::array<std::string, 10> entries = kDefaultEntries;
  std::size_t lines = 0;
  std::string entryText(grid::Entry e) override { return entries[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string& text) override { lines += text.size() != 0; }
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}
};

// Whole runs, texts included; range(0) is the scale denominator. Counts the
// points listed.
inline void planeRuns(benchmark::State& state) {
  NullWindow w;
  w.entries[4] = std::to_string(state.range(0));
  grid::GridCalculation calc;
  for (auto _ : state) {
    w.lines = 0;
    calc.run(w);
  }
  state.counters["points"] = static_cast<double>(w.lines / 2);
}

}  // namespace hg::bench
