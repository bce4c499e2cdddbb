// SPDX-License-Identifier: MIT
// The chart view: zoom and pan by the user's events, true scale, the lines
// thinned out where they crowd, the texts placed for the view, the cursor's
// readout against an independent computation, and the kilometre grid's
// colour apart from every pair's.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <array>
#include <cmath>
#include <string>

#include "example_chain.h"
#include "app/application.h"
#include "app/chart_view.h"
#include "app/fix_dialog.h"
#include "app/grid_actions.h"
#include "app/main_window.h"
#include "app/grid_preview.h"
#include "geometry/chart.h"
#include "output/overlay.h"
#include "output/print_layout.h"
#include "grid/test_sheets.h"
#include "plot/lattice_painter.h"

using namespace hg;

namespace {

using hg::testing::exampleChain;

QString overlap(const std::vector<plot::PlacedLabel>& labels, const QRectF& within) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!within.contains(labels[i].box)) return QStringLiteral("'%1' is cut off").arg(labels[i].text);
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      if (labels[i].box.intersects(labels[j].box))
        return QStringLiteral("'%1' overlaps '%2'").arg(labels[i].text, labels[j].text);
    }
  }
  return {};
}

void wheel(QWidget* view, QPointF at, int delta) {
  QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view, &e);
}

}  // namespace

class ChartViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { app::setUpApplication(*qApp); }

  // The wheel zooms about the cursor (the ground under it stays there),
  // dragging pans, 0 shows the whole sheet again; the zoom keeps within the
  // whole sheet and 8 times true scale.
  void zoomsAndPansByEvents() {
    app::GridPreview preview;
    preview.setChart(exampleChain(), 2);
    preview.resize(1000, 760);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    app::ChartView* view = preview.view();
    view->setScreenPixelsPerMm(96 / 25.4);
    const QRectF whole = view->frame();
    const QPointF at = whole.center() + QPointF(whole.width() / 5, -whole.height() / 6);
    const auto before = view->groundAt(at);
    QVERIFY(before);
    wheel(view, at, 240);
    QVERIFY(view->zoom() > 1.5);
    const auto after = view->groundAt(at);
    QVERIFY(after);
    QVERIFY2(std::hypot(after->X - before->X, after->Y - before->Y) < 0.5 * 100000 / whole.width() * 2,
             "the ground under the cursor moved");

    const QRectF zoomed = view->frame();
    QTest::mousePress(view, Qt::LeftButton, {}, at.toPoint());
    QTest::mouseMove(view, (at + QPointF(-60, 35)).toPoint());
    QTest::mouseMove(view, (at + QPointF(-120, 70)).toPoint());
    QTest::mouseRelease(view, Qt::LeftButton, {}, (at + QPointF(-120, 70)).toPoint());
    QCOMPARE(view->frame().topLeft(), zoomed.topLeft() + QPointF(-120, 70));

    for (int i = 0; i < 60; ++i) QTest::keyClick(view, Qt::Key_Plus);
    QVERIFY(std::abs(view->zoom() - view->largestZoom()) < 1e-9);
    QVERIFY(std::abs(view->largestZoom() / view->trueScaleZoom() - 8) < 1e-9);
    // The sheet never leaves the view.
    QVERIFY(view->frame().intersects(view->rect()));
    for (int i = 0; i < 80; ++i) QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(view->zoom(), 1.0);
    wheel(view, at, 360);
    QTest::keyClick(view, Qt::Key_0);
    QCOMPARE(view->frame(), whole);
    QTRY_VERIFY(preview.settled());
  }

  // At "1" a cm of the printed sheet is a cm of the screen, and the scale
  // shown is the map's own.
  void trueScaleAtOne() {
    app::GridPreview preview;
    preview.setChart(exampleChain(), 2);
    preview.resize(900, 700);
    preview.show();
    app::ChartView* view = preview.view();
    for (const double dpi : {96.0, 192.0, 141.0}) {
      view->setScreenPixelsPerMm(dpi / 25.4);
      QTest::keyClick(view, Qt::Key_1);
      // 100 000 m of easting is 100 cm of the 1:100 000 sheet.
      QVERIFY(std::abs(view->frame().width() - 1000 * dpi / 25.4) < 1e-6 * view->frame().width());
      QCOMPARE(view->screenScale(), 100000.0);
      QCOMPARE(view->scaleText(), QString("экран 1:100 000"));
      QCOMPARE(preview.findChild<QLabel*>("viewScale")->text(), QString("экран 1:100 000"));
      QTest::keyClick(view, Qt::Key_0);
      QVERIFY(view->screenScale() > 100000);
    }
  }

  // Lines closer than a few pixels: every 5th or 10th, on round numbers,
  // with the legend saying so; at a closer zoom all of them.
  void thinsOutCrowdedLines() {
    const geometry::Chart dense = exampleChain("10000");
    const geometry::Lattice& lattice = dense.pairs.front().lattice;
    const int whole = app::lineThinning(lattice, 0.07, 4);
    QVERIFY(whole == 5 || whole == 10 || whole == 50 || whole == 100);
    QCOMPARE(app::lineThinning(lattice, 5, 4), 1);
    const double step = std::abs(double(lattice.lines[1].G) - lattice.lines[0].G);
    int drawn = 0;
    for (std::size_t i = 0; i < lattice.lines.size(); ++i) {
      if (!plot::lineDrawn(lattice, i, 10)) continue;
      ++drawn;
      QCOMPARE(std::fmod(double(lattice.lines[i].G), 10 * step), 0.0);
    }
    QVERIFY(drawn >= int(lattice.lines.size()) / 10 - 1 && drawn <= int(lattice.lines.size()) / 10 + 1);

    app::GridPreview preview;
    preview.setChart(dense, 2);
    preview.resize(1000, 760);
    preview.show();
    app::ChartView* view = preview.view();
    view->setScreenPixelsPerMm(96 / 25.4);
    const std::vector<int> every = view->linesDrawn();
    QVERIFY(every.front() > 1);
    const int most = *std::max_element(every.begin(), every.end());
    QVERIFY2(preview.legend().join('\n').contains(QStringLiteral("показана каждая %1-я линия").arg(most)),
             qPrintable(preview.legend().join('\n')));
    QTest::keyClick(view, Qt::Key_1);
    QCOMPARE(view->linesDrawn(), std::vector<int>(3, 1));
    QVERIFY(!preview.legend().join('\n').contains(QStringLiteral("линия")));
  }

  // No text overlaps another or is cut off by the view, at several zooms and
  // places, and the zoomed view numbers the lines that cross it.
  void labelsNeverOverlapAtAnyZoom() {
    app::GridPreview preview;
    preview.setChart(exampleChain(), 2);
    preview.resize(1000, 760);
    preview.show();
    app::ChartView* view = preview.view();
    view->setScreenPixelsPerMm(96 / 25.4);
    const QRectF whole = view->frame();
    for (const double factor : {1.0, 2.0, 5.0, 12.0, 30.0}) {
      for (const QPointF at : {whole.center(), whole.topLeft() + QPointF(40, 40), whole.bottomRight()}) {
        QTest::keyClick(view, Qt::Key_0);
        view->zoomAbout(factor, at);
        const std::vector<plot::PlacedLabel> labels = view->labels();
        const QString fault = overlap(labels, view->sheetArea());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("×%1: ").arg(factor) + fault));
        int numbers = 0;
        for (const auto& l : labels) numbers += l.text.front().isDigit() && view->rect().contains(l.box.toRect());
        // Zoomed in, the lines (5 cm of paper apart) that cross the view.
        if (factor <= 5)
          QVERIFY2(numbers >= 3, qPrintable(QStringLiteral("×%1: %2 numbers in view").arg(factor).arg(numbers)));
      }
    }
  }

  // A named sheet's chain with the coverage on: no text (numbers, captions,
  // stations, the corners' latitude and longitude, the levels, the
  // kilometre values) meets another or leaves the view, at several zooms and
  // places, nor the page of the PDF and SVG (the tiles are cut from it).
  void namedSheetLabelsNeverOverlap() {
    app::TForm1 form;
    form.show();
    QVERIFY(form.gridActions()->placeNamedSheet(QStringLiteral("M-34-37-А")));
    const char* const stations[][5] = {{"5640000", "4280000", "5600000", "4330000", "0.18"},
                                       {"5640000", "4280000", "5700000", "4320000", "0.18"}};
    for (const auto& run : stations) {
      for (int i = 0; i < 5; ++i) form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 6))->setText(run[i]);
      form.findChild<QPushButton*>("Button1")->click();
    }
    const std::shared_ptr<const geometry::Chart> chart = form.gridActions()->document().chart();
    QVERIFY(chart && chart->frame && chart->pairs.size() == 2);
    form.findChild<QAction*>("actionShowGrid")->trigger();
    app::GridPreview* preview = form.gridActions()->preview();
    preview->resize(1000, 760);
    preview->findChild<QCheckBox*>("coverageCheck")->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(preview->coverage() != nullptr, 30000);
    app::ChartView* view = preview->view();
    view->setScreenPixelsPerMm(96 / 25.4);
    const QRectF whole = view->frame();
    const auto count = [](const std::vector<plot::PlacedLabel>& labels, auto&& kind) {
      return std::count_if(labels.begin(), labels.end(), [&](const plot::PlacedLabel& l) { return kind(l.text); });
    };
    const auto corner = [](const QString& t) { return t.contains(u'°'); };
    const auto level = [](const QString& t) { return t.endsWith(QStringLiteral(" м")); };
    for (const double factor : {1.0, 1.6, 3.0, 8.0}) {
      for (const QPointF at : {whole.center(), whole.topLeft(), whole.bottomRight() - QPointF(30, 30)}) {
        QTest::keyClick(view, Qt::Key_0);
        view->zoomAbout(factor, at);
        const std::vector<plot::PlacedLabel> labels = view->labels();
        const QString fault = overlap(labels, view->sheetArea());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("×%1: ").arg(factor) + fault));
        if (factor == 1) {
          QCOMPARE(count(labels, corner), 4);
          QVERIFY(count(labels, level) >= 1);
          QVERIFY(count(labels, [](const QString& t) { return t == "5640" || t == "4300"; }) >= 1);
        }
      }
    }

    if (const QByteArray folder = qgetenv("HYPERGRID_PICTURES"); !folder.isEmpty()) {
      QTest::keyClick(view, Qt::Key_0);
      QTRY_VERIFY(preview->settled());
      preview->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/named-sheet-coverage.png"));
      view->zoomAbout(2, whole.topLeft() + QPointF(20, 20));
      QTRY_VERIFY(preview->settled());
      preview->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/named-sheet-coverage-zoomed.png"));
    }

    // The page of the PDF (and of the SVG, at another scale).
    output::OverlayOptions options;
    options.legend.frame = chart->frame;
    options.legend.pairs = output::legendPairs(*chart);
    options.otherPairs.push_back({&chart->pairs[1].lattice, chart->pairs[1].colour});
    options.coverage = preview->coverage();
    const grid::RunValues& values = chart->pairs[0].lattice.values;
    const output::OverlayLegend legend = output::overlayLegend(values, options.legend);
    for (const double unitsPerMm : {1200 / 25.4, 10.0}) {
      const output::OverlayPage page = output::overlayPage(values, std::size_t(legend.lines.size()), unitsPerMm);
      const plot::Scale scale{unitsPerMm, 0, 0};
      std::vector<plot::PairLayer> layers = output::overlayLayers(chart->pairs[0].lattice, options);
      plot::ChartPainter painter(std::move(layers), output::frameOf(page), scale);
      QPicture recording;
      QPainter p(&recording);
      std::vector<plot::PlacedLabel> placed;
      output::paintOverlayPage(p, painter, values, legend, page, scale, chart->frame.get(), options.coverage,
                               &placed);
      QCOMPARE(count(placed, corner), 4);
      QVERIFY(count(placed, level) >= 1);
      const QString fault = overlap(placed, QRectF(0, 0, page.width, page.height));
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
  }

  // The readout against the stations' coordinates computed here: the grid
  // point from the pixel, the cm on paper, each pair's reading and lane.
  void readoutAgreesWithAnIndependentComputation() {
    const geometry::Chart chart = exampleChain();
    app::GridPreview preview;
    preview.setChart(chart, 2);
    preview.resize(1000, 760);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    app::ChartView* view = preview.view();
    view->zoomAbout(3, view->frame().center());
    const QRectF f = view->frame();
    for (const QPointF at : {QPointF(300.5, 200.25), QPointF(612, 433), QPointF(150, 390)}) {
      const auto r = preview.readout(at);
      QVERIFY(r);
      const double X = 5600000 - (at.y() - f.top()) / f.height() * 70000;
      const double Y = 4300000 + (at.x() - f.left()) / f.width() * 100000;
      QVERIFY(std::abs(r->ground.X - X) < 1e-6 && std::abs(r->ground.Y - Y) < 1e-6);
      QVERIFY(std::abs(r->southCm - (X - 5530000) / 1000) < 1e-9);
      QVERIFY(std::abs(r->westCm - (Y - 4300000) / 1000) < 1e-9);
      QCOMPARE(r->pairs.size(), std::size_t(3));
      // The wavelength as the run holds it: km in single precision.
      const double slaves[3][3] = {{5390000, 4410000, double(0.18f) * 1000},
                                   {5640000, 4450000, double(0.18f) * 1000},
                                   {5500000, 4560000, double(0.2f) * 1000}};
      for (int n = 0; n < 3; ++n) {
        const double sx = slaves[n][0], sy = slaves[n][1], w = slaves[n][2];
        const double rm = std::hypot(X - 5470000, Y - 4280000), rs = std::hypot(X - sx, Y - sy);
        const double base = std::hypot(5470000 - sx, 4280000 - sy);
        const double lanes = (rm - rs + base) / w;
        QVERIFY2(std::abs(r->pairs[n].lanes - lanes) < 1e-6, qPrintable(QString::number(r->pairs[n].lanes)));
        // The lane: a wavelength over the range difference's gradient,
        // 2 sin(θ/2) for the angle θ the stations subtend.
        const double ux = (X - 5470000) / rm - (X - sx) / rs, uy = (Y - 4280000) / rm - (Y - sy) / rs;
        QVERIFY(std::abs(r->pairs[n].laneWidth - w / std::hypot(ux, uy)) < 1e-6 * r->pairs[n].laneWidth);
      }
      QVERIFY(!r->drms2 && !r->angle);  // no coverage shown
      const QString text = preview.readoutText(*r);
      QVERIFY2(text.contains(QStringLiteral("X %1 м").arg(QString::number(X, 'f', 0))), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("ВЩ2: %1 полос").arg(QString::number(r->pairs[1].lanes, 'f', 2))),
               qPrintable(text));
    }
    // Moving shows it; a click copies it.
    const QPoint at(612, 433);
    QTest::mouseMove(view, at);
    QCOMPARE(preview.statusText(), preview.readoutText(*preview.readout(at)));
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QCOMPARE(QGuiApplication::clipboard()->text(), preview.readoutText(*preview.readout(at)));
  }

  // The readout's latitude and longitude on WGS 84 for sheets in three
  // zones, through each zone's default CRS, against PROJ's command line:
  //   printf '5560000 4350000\n5540000 4320000\n' | cs2cs -f %.9f EPSG:3334 EPSG:4326
  // (zone 4 at 18.9° E, 50° N lies in Poland: Pulkovo 1942(58)), and the
  // same with EPSG:28407 and EPSG:28413 (Pulkovo 1942), the zone's digits
  // leading the eastings (PROJ 9.1).
  void readoutLatitudeLongitudeAgainstCs2cs() {
    struct Point {
      double X, Y, lat, lon;
    };
    const std::pair<int, std::array<Point, 2>> zones[] = {
        {4, {{{5560000, 4350000, 50.152021554, 18.899397984}, {5540000, 4320000, 49.964041437, 18.489415062}}}},
        {7, {{{5560000, 7350000, 50.152286349, 36.899512420}, {5540000, 7320000, 49.964305198, 36.489525030}}}},
        {13, {{{5560000, 13350000, 50.152763447, 72.900351327}, {5540000, 13320000, 49.964783977, 72.490354157}}}},
    };
    for (const auto& [zone, points] : zones) {
      app::TForm1 form;
      form.show();
      const double z = zone * 1e6;
      const QString entries[] = {"5600000",
                                 "5530000",
                                 QString::number(z + 300000, 'f', 0),
                                 QString::number(z + 400000, 'f', 0),
                                 "100000",
                                 "5470000",
                                 QString::number(z + 280000, 'f', 0),
                                 "5390000",
                                 QString::number(z + 410000, 'f', 0),
                                 "0.18"};
      for (int i = 0; i < 10; ++i)
        form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1))->setText(entries[i]);
      form.findChild<QPushButton*>("Button1")->click();
      form.findChild<QAction*>("actionShowGrid")->trigger();
      app::GridPreview* preview = form.gridActions()->preview();
      QVERIFY(preview);
      // The place is prepared in the background, told to the window's
      // thread through its events: until then the readout gives the grid
      // point alone, and the status line gains the latitude once it is ready.
      const QPointF first = preview->view()->viewPoint({points.front().X, points.front().Y});
      QVERIFY(!form.gridActions()->document().placeKnown());
      const auto early = preview->readout(first);
      QVERIFY(early && !early->wgs84);
      emit preview->view()->pointerMoved(first);
      QVERIFY2(preview->statusText().startsWith("X 5560000 ") && !preview->statusText().contains("WGS 84"),
               qPrintable(preview->statusText()));
      QTRY_VERIFY2_WITH_TIMEOUT(preview->statusText().contains("WGS 84"), qPrintable(preview->statusText()), 30000);
      for (const Point& p : points) {
        const QPointF at = preview->view()->viewPoint({p.X, p.Y});
        const auto r = preview->readout(at);
        QVERIFY(r && r->wgs84);
        QVERIFY(std::abs(r->ground.X - p.X) < 1e-3 && std::abs(r->ground.Y - p.Y) < 1e-3);
        // A millionth of a degree: about 0.1 m.
        QVERIFY2(std::abs(r->wgs84->lat - p.lat) < 1e-6 && std::abs(r->wgs84->lon - p.lon) < 1e-6,
                 qPrintable(QStringLiteral("zone %1: %2 %3")
                                .arg(zone)
                                .arg(r->wgs84->lat, 0, 'f', 9)
                                .arg(r->wgs84->lon, 0, 'f', 9)));
        QVERIFY2(preview->readoutText(*r).contains(QString::number(p.lat, 'f', 5) + u'°'),
                 qPrintable(preview->readoutText(*r)));
      }
    }
  }

  // With the coverage on, the 2drms and crossing angle of the first two pairs.
  void readoutWithTheCoverage() {
    const geometry::Chart chart = exampleChain();
    app::GridPreview preview;
    preview.setChart(chart, 2);
    preview.resize(1000, 760);
    preview.show();
    preview.findChild<QCheckBox*>("coverageCheck")->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(preview.coverage() != nullptr, 30000);
    const QPointF at = preview.view()->frame().center();
    const auto r = preview.readout(at);
    QVERIFY(r && r->drms2 && r->angle);
    const geometry::CoveragePair one = geometry::coveragePair(chart.pairs[0].lattice.values),
                                 two = geometry::coveragePair(chart.pairs[1].lattice.values);
    // The angle between the two gradients, folded to 0–90°.
    const auto gradient = [&](const geometry::CoveragePair& p) {
      const double rm = std::hypot(r->ground.X - p.master.X, r->ground.Y - p.master.Y);
      const double rs = std::hypot(r->ground.X - p.slave.X, r->ground.Y - p.slave.Y);
      return QPointF((r->ground.X - p.master.X) / rm - (r->ground.X - p.slave.X) / rs,
                     (r->ground.Y - p.master.Y) / rm - (r->ground.Y - p.slave.Y) / rs);
    };
    const QPointF g1 = gradient(one), g2 = gradient(two);
    double angle = std::acos(std::abs(QPointF::dotProduct(g1, g2)) / std::hypot(g1.x(), g1.y()) /
                             std::hypot(g2.x(), g2.y())) *
                   180 / M_PI;
    QVERIFY2(std::abs(*r->angle - angle) < 1e-6, qPrintable(QString::number(*r->angle)));
    // 2drms = 2σ·sqrt(trace((HᵀH)⁻¹)), H the gradients in lanes per metre.
    const double a = g1.x() / one.wavelength, b = g1.y() / one.wavelength;
    const double c = g2.x() / two.wavelength, d = g2.y() / two.wavelength;
    const double det = a * d - b * c;
    const double trace = (a * a + b * b + c * c + d * d) / (det * det);
    QVERIFY2(std::abs(*r->drms2 - 2 * 0.01 * std::sqrt(trace)) < 1e-6 * *r->drms2,
             qPrintable(QString::number(*r->drms2)));
    // The README's picture, when asked for: the chain zoomed in, the cursor's readout under it.
    if (const QByteArray folder = qgetenv("HYPERGRID_PICTURES"); !folder.isEmpty()) {
      preview.resize(1100, 820);
      app::ChartView* view = preview.view();
      view->zoomAbout(3, view->frame().center());
      QTest::mouseMove(view, QPoint(610, 330));
      QTRY_VERIFY(preview.settled());
      QTest::qWait(100);
      preview.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/chart-view-readout.png"));
    }
  }

  // σ takes a decimal comma as a Russian keyboard types it, and a point.
  void sigmaTakesACommaOrAPoint() {
    app::GridPreview preview;
    preview.setChart(exampleChain(), 2);
    preview.show();
    auto* sigma = preview.findChild<QDoubleSpinBox*>("sigmaBox");
    QVERIFY(sigma && sigma->isEnabled());
    for (const auto& [typed, value] : {std::pair{"0,02", 0.02}, std::pair{"0.035", 0.035}}) {
      sigma->selectAll();
      QTest::keyClicks(sigma, typed);
      QTest::keyClick(sigma, Qt::Key_Enter);
      QCOMPARE(sigma->value(), value);
    }
  }

  // At the window's least width the CRS field keeps its room, inside the
  // window and typeable; the model and the print button stay in the window.
  void crsFieldUsableAtTheLeastWidth() {
    app::GridPreview preview;
    preview.setChart(exampleChain(), 2);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    for (const int width : {360, 420, 800}) {
      preview.resize(width, 300);
      QTRY_COMPARE(preview.width(), width);
      QCoreApplication::processEvents();
      auto* crs = preview.findChild<QLineEdit*>("crsEdit");
      QVERIFY2(crs->width() >= 140, qPrintable(QString::number(crs->width())));
      for (QWidget* w : std::initializer_list<QWidget*>{crs, preview.findChild<QComboBox*>("modelChoice"),
                                                        preview.findChild<QPushButton*>("printButton")}) {
        QVERIFY2(preview.rect().contains(QRect(w->mapTo(&preview, QPoint()), w->size())),
                 qPrintable(QStringLiteral("%1 at %2 px").arg(w->objectName()).arg(width)));
      }
      crs->clear();
      QTest::keyClicks(crs, "EPSG:28404");
      QCOMPARE(crs->text(), QString("EPSG:28404"));
      QVERIFY(crs->inputMethodQuery(Qt::ImCursorRectangle).toRect().right() <= crs->width());
    }
  }

  // Esc closes a dialog opened over the preview, and the preview itself.
  void escapeCloses() {
    auto* preview = new app::GridPreview;
    QPointer<app::GridPreview> alive(preview);
    preview->setChart(exampleChain(), 2);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto* dialog = new app::FixDialog({"ВЩ1", "ВЩ2"}, false, preview);  // the preview's
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(preview->isVisible());
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview->view(), Qt::Key_Escape);
    QTRY_VERIFY(!alive);  // closed, and gone with it
  }

  // The kilometre grid is drawn in a neutral colour, apart from every
  // pair's, the single run's and the true lines'.
  void gridColourIsApartFromEveryPairs() {
    const QColor grid = plot::kGridColour;
    QVERIFY(grid.hsvSaturation() < 30);
    std::vector<QColor> pairs = {plot::kLineColour, plot::kTrueLineColour};
    for (std::size_t n = 0; n < 8; ++n) pairs.emplace_back(QString::fromStdString(geometry::pairColour(n)));
    for (const QColor& c : pairs) {
      const int distance = std::abs(c.red() - grid.red()) + std::abs(c.green() - grid.green()) +
                           std::abs(c.blue() - grid.blue());
      QVERIFY2(distance > 100, qPrintable(c.name()));
      QVERIFY(c.hsvSaturation() > 120);
    }
  }
};

QTEST_MAIN(ChartViewTest)
#include "chart_view_test.moc"
