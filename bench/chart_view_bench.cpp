// SPDX-License-Identifier: MIT
// The chart view of the example chain at 1:10 000 with both models, driven
// through a scripted sequence of zooms, pans and resizes: the time of each
// frame the window paints, and the longest stall of its event loop (how late
// a 4 ms timer fires), once with the true lattice known and once while it is
// computed in the background.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <vector>

#include "app/chart_document.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"
#include "app/main_window.h"
#include "window_timing.h"

namespace {

using namespace hg;

struct Slave {
  const char *x, *y, *wavelength;
};
constexpr Slave kChain[] = {
    {"5390000", "4410000", "0.18"}, {"5640000", "4450000", "0.18"}, {"5500000", "4560000", "0.2"}};

void runChain(app::TForm1& form) {
  form.findChild<QLineEdit*>("Edit5")->setText("10000");
  for (const Slave& slave : kChain) {
    form.findChild<QLineEdit*>("Edit8")->setText(slave.x);
    form.findChild<QLineEdit*>("Edit9")->setText(slave.y);
    form.findChild<QLineEdit*>("Edit10")->setText(slave.wavelength);
    form.findChild<QPushButton*>("Button1")->click();
  }
}

// range(0): 0 with the true lattice known before the script, 1 with its
// computation started as the script starts.
void BM_ChartViewScript(benchmark::State& state) {
  const bool computing = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    app::TForm1 form;
    form.show();
    runChain(form);
    form.findChild<QAction*>("actionShowGrid")->trigger();
    app::GridPreview* preview = form.gridActions()->preview();
    preview->resize(1000, 760);
    bench::settle(200);
    auto* model = preview->findChild<QComboBox*>("modelChoice");
    if (!computing) {
      model->setCurrentIndex(2);
      QElapsedTimer wait;
      wait.start();
      while (!form.gridActions()->document().trueKnown() && wait.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      bench::settle(500);
    }
    QWidget* view = preview->childAt(preview->frame().center().toPoint());
    state.ResumeTiming();

    // The script: each step an event to the view and the frame it paints.
    std::vector<std::function<void()>> steps;
    const auto wheel = [view](QPointF at, int delta) {
      QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(view, &e);
    };
    const auto key = [view](int k) {
      QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString());
      QCoreApplication::sendEvent(view, &e);
    };
    const auto mouse = [view](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(view, &e);
    };
    const QPointF centre = QRectF(view->rect()).center();
    for (int i = 0; i < 6; ++i) steps.push_back([=] { wheel(centre + QPointF(40 * i, -20 * i), 120); });
    steps.push_back([=] { mouse(QEvent::MouseButtonPress, centre, Qt::LeftButton); });
    for (int i = 1; i <= 10; ++i)
      steps.push_back([=] { mouse(QEvent::MouseMove, centre + QPointF(-15 * i, 9 * i), Qt::LeftButton); });
    steps.push_back([=] { mouse(QEvent::MouseButtonRelease, centre + QPointF(-150, 90), Qt::NoButton); });
    for (int k : {int(Qt::Key_Plus), int(Qt::Key_Plus), int(Qt::Key_Minus), int(Qt::Key_1), int(Qt::Key_Plus)})
      steps.push_back([=] { key(k); });
    for (int i = 0; i < 6; ++i) steps.push_back([=] { preview->resize(1000 - 60 * (i % 3), 760 - 40 * (i % 2)); });
    for (int i = 0; i < 6; ++i) steps.push_back([=] { wheel(centre - QPointF(30 * i, 10 * i), -120); });
    steps.push_back([=] { key(Qt::Key_0); });
    for (int i = 0; i < 4; ++i) steps.push_back([=] { wheel(centre + QPointF(-60, 40), 120); });

    bench::FrameTimes frames;
    bench::StallWatch stalls;
    if (computing) model->setCurrentIndex(2);
    std::size_t next = 0;
    QTimer script;
    QEventLoop loop;
    QObject::connect(&script, &QTimer::timeout, [&] {
      if (next == steps.size()) {
        loop.quit();
        return;
      }
      frames.time([&] {
        steps[next++]();
        view->repaint();
      });
    });
    script.start(60);
    loop.exec();
    bench::settle(300);  // the last pictures as they arrive
    stalls.stop();

    bench::untimed(state, [&] {
      state.counters["median_frame_ms"] = bench::median(frames.clock);
      state.counters["longest_frame_ms"] = bench::longest(frames.clock);
      state.counters["longest_frame_step"] = frames.longestStep();
      state.counters["longest_stall_ms"] = stalls.longestMs();
      // The window's thread's own time within that stall: the rest it waited
      // for a processor.
      state.counters["longest_stall_cpu_ms"] = stalls.longestCpuMs();
      state.counters["median_frame_cpu_ms"] = bench::median(frames.processor);
      state.counters["longest_frame_cpu_ms"] = bench::longest(frames.processor);
      state.counters["true_known_at_end"] = form.gridActions()->document().trueKnown() ? 1 : 0;
      form.close();
    });
  }
}
BENCHMARK(BM_ChartViewScript)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return hg::bench::runWindowBenchmarks<QApplication>(argc, argv); }
