// SPDX-License-Identifier: MIT
// A plain stand-in for the window: entries as strings, lists as vectors.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "grid/calculation.h"
#include "geometry/lattice.h"

namespace hg::grid::testing {

inline const std::array<std::string, 10> kDefaultEntries = {"5600000", "5530000", "4300000", "4400000", "100000",
                                                            "5470000", "4280000", "5390000", "4410000", "0.18"};

class FakeWindow : public WindowOps {
 public:
  std::array<std::string, 10> entries = kDefaultEntries;
  std::vector<std::string> list1, list2;
  std::string caption1 = "Планшет", caption2 = "Станции";
  int serviced = 0;
  std::function<void()> onService;  // runs inside servicePendingEvents

  std::string& entry(int edit) { return entries[static_cast<std::size_t>(edit - 1)]; }

  std::string entryText(Entry e) override { return entries[static_cast<std::size_t>(e)]; }
  void appendLine(List list, const std::string& text) override {
    (list == List::ListBox1 ? list1 : list2).push_back(text);
  }
  void servicePendingEvents() override {
    ++serviced;
    if (onService) onService();
  }
  void setCaption(Panel panel, const std::string& text) override {
    (panel == Panel::Panel1 ? caption1 : caption2) = text;
  }
};

// Records the run's values and the line of every listed point.
class Recorder : public RunObserver {
 public:
  RunValues values;
  bool swept = false;
  std::vector<ListedPoint> points;

  void sweepStarting(const RunValues& v) override {
    values = v;
    swept = true;
  }
  void pointListed(const ListedPoint& p) override { points.push_back(p); }
};

// The run's values of these entries, as the window and the command line
// derive them.
inline RunValues valuesOf(const std::array<std::string, 10>& entries) {
  return deriveRunValues(EntryTexts(entries));
}

// The grid of a completed run of these entries, courses traced.
inline geometry::Lattice latticeOf(const EntryTexts& entries) {
  const RunValues values = deriveRunValues(entries);
  geometry::LatticeRecorder recorder;
  recorder.sweepStarting(values);
  sweep(values, recorder);
  geometry::Lattice lattice = recorder.take();
  geometry::traceCourses(lattice);
  return lattice;
}

inline geometry::Lattice latticeOf(const std::array<std::string, 10>& entries) {
  return latticeOf(EntryTexts(entries));
}

}  // namespace hg::grid::testing
