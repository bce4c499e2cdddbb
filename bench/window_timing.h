// SPDX-License-Identifier: MIT
// What the window benchmarks share: the window's events let run, the window
// thread's own processor time, the frames of a script timed on the clock and
// by that time, the longest stall of the event loop, and their main.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "bench_support.h"

namespace hg::bench {

// Lets the window's events run for `ms` milliseconds.
inline void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Shows the window and lets it finish drawing itself (a few rounds of
// events), so that what follows is timed on a window the user already sees.
template <typename Window>
void showSettled(Window& window) {
  window.show();
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// The window's thread's own time, ms: a frame's cost apart from waiting for
// a processor on a busy machine.
inline double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double longest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Each frame of a script: the time of its step and paint on the clock and by
// the window's thread's own time, ms.
struct FrameTimes {
  std::vector<double> clock, processor;

  void time(const std::function<void()>& frame) {
    QElapsedTimer t;
    t.start();
    const double cpu = threadMs();
    frame();
    clock.push_back(double(t.nsecsElapsed()) / 1e6);
    processor.push_back(threadMs() - cpu);
  }
  // The frame that took longest on the clock: its place in the script.
  double longestStep() const {
    return clock.empty() ? 0 : double(std::max_element(clock.begin(), clock.end()) - clock.begin());
  }
};

// The event loop's stalls while it is watched: how late a timer of `periodMs`
// fires at the latest, and how much of that wait was the window's thread's
// own time (the rest it waited for a processor), ms.
class StallWatch {
 public:
  explicit StallWatch(int periodMs = 4) : period_(periodMs) {
    clock_.start();
    lastTick_ = clock_.elapsed();
    lastTickCpu_ = threadMs();
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      const double cpu = threadMs();
      if (double(now - lastTick_ - period_) > longestMs_) {
        longestMs_ = double(now - lastTick_ - period_);
        longestCpuMs_ = cpu - lastTickCpu_;
      }
      lastTick_ = now;
      lastTickCpu_ = cpu;
    });
    ticker_.start(period_);
  }
  void stop() { ticker_.stop(); }
  double longestMs() const { return longestMs_; }
  double longestCpuMs() const { return longestCpuMs_; }

 private:
  int period_;
  QElapsedTimer clock_;
  QTimer ticker_;
  qint64 lastTick_ = 0;
  double lastTickCpu_ = 0;
  double longestMs_ = 0, longestCpuMs_ = 0;
};

// The main of a benchmark of Qt's drawing: Qt's application of the kind given
// (on the offscreen platform unless another is named), then the benchmarks.
template <typename Application>
int runWindowBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Application app(argc, argv);
  return runBenchmarks(argc, argv);
}

}  // namespace hg::bench
