// SPDX-License-Identifier: MIT
// The window's document on its own: a chart handed out is never changed under
// its holder, a change drops exactly what was made from it, and a true
// lattice computed for the chart as it was is never taken for the chart as it
// is.
#include "app/chart_document.h"
#include "app/failure_text.h"
#include "geodesy/crs.h"
#include "output/number_text.h"

#include <QSignalSpy>
#include <QtTest>

#include <string>

#include "grid/fake_window.h"

using hg::app::ChartDocument;
using namespace hg;

namespace {

// A completed run as the window records it: its lattice with its entries.
geometry::Lattice run(std::array<std::string, 10> entries) {
  geometry::Lattice lattice = grid::testing::latticeOf(entries);
  lattice.entries = grid::EntryTexts(entries);
  return lattice;
}

// The default run with another slave east (a second pair of the same sheet).
geometry::Lattice slaveAt(const char* yb) {
  auto entries = grid::testing::kDefaultEntries;
  entries[8] = yb;
  return run(entries);
}

}  // namespace

class ChartDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  // The preview and a computation share the chart: a run after it was handed
  // out makes a new one; a run for another sheet starts a new chart.
  void aChartHandedOutStaysAsItWas() {
    ChartDocument document;
    QVERIFY(!document.chart());
    document.addRun(run(grid::testing::kDefaultEntries));
    const std::shared_ptr<const geometry::Chart> first = document.chart();
    QVERIFY(first);
    QCOMPARE(first->pairs.size(), std::size_t(1));

    document.addRun(slaveAt("4450000"));
    const std::shared_ptr<const geometry::Chart> second = document.chart();
    QCOMPARE(first->pairs.size(), std::size_t(1));
    QCOMPARE(second->pairs.size(), std::size_t(2));
    QCOMPARE(document.lastRun(), std::size_t(1));

    auto otherSheet = grid::testing::kDefaultEntries;
    otherSheet[4] = "50000";
    document.addRun(run(otherSheet));
    QCOMPARE(document.chart()->pairs.size(), std::size_t(1));
    QCOMPARE(second->pairs.size(), std::size_t(2));

    document.clear();
    QVERIFY(!document.chart() && document.empty());
    QCOMPARE(second->pairs.size(), std::size_t(2));
  }

  // A new CRS drops the place and the true lattice, not the coverage; a run
  // drops the coverage too. The coverage is kept for the σ last asked.
  void changesDropWhatWasMadeFromThem() {
    ChartDocument document;
    QVERIFY(!document.place());  // no chart, no place
    document.addRun(run(grid::testing::kDefaultEntries));
    QVERIFY(!document.coverage(1.0));  // a single pair has none
    document.addRun(slaveAt("4450000"));

    const geodesy::Placement* place = *document.place();
    QCOMPARE(QString::fromStdString(place->identifier()), QString("EPSG:3334"));  // the zone's default
    const auto coverage = document.coverage(1.0);
    QVERIFY(coverage && !coverage->levels.empty());
    QCOMPARE(document.coverage(1.0), coverage);
    const auto wider = document.coverage(2.0);
    QVERIFY(wider && wider != coverage && wider->levels.front() > coverage->levels.front());

    const auto trueChart = document.trueChart();
    QVERIFY(trueChart);
    QCOMPARE((*trueChart)->pairs.size(), std::size_t(2));
    QVERIFY(document.trueKnown() && document.largestDifference() && document.trueLines());

    document.setCrsText("EPSG:28404");
    QVERIFY(!document.trueKnown() && !document.knownTrueChart() && !document.trueLines());
    place = *document.place();
    QCOMPARE(QString::fromStdString(place->identifier()), QString("EPSG:28404"));
    QCOMPARE(document.coverage(2.0), wider);
    // The legend's levels are round numbers as written (0.2 times 17 is 3.4).
    for (const double sigma : {0.013, 0.02, 0.05, 1.0, 2.0, 3.7}) {
      for (const double level : document.coverage(sigma)->levels) {
        const std::string text = output::shortestText(level);
        QVERIFY2(text.size() <= 6, text.c_str());
      }
    }

    document.setCrsText("EPSG:4326");  // geographic: no place, told why
    const auto noPlace = document.place();
    QVERIFY(!noPlace && !noPlace.failure().english().empty());
    QVERIFY(document.legendCrs(true).empty());
    const auto noTrueChart = document.trueChart();
    QVERIFY(!noTrueChart && !noTrueChart.failure().english().empty());
    QVERIFY(document.trueKnown());  // known not to be had

    document.setCrsText("");
    document.addRun(slaveAt("4560000"));
    QVERIFY(document.place());
    const auto again = document.coverage(2.0);
    QVERIFY(again && again != wider);
  }

  // PROJ reads a CRS text once: the field's check places the sheet and the
  // document keeps that place; the true lattice's thread takes a copy of it.
  // After a run the thread places the sheet and the document takes a copy.
  void aCrsTextIsReadOnce() {
    using geodesy::SheetCrs;
    const auto identifierOf = [](const Outcome<const geodesy::Placement*>& place) {
      return place ? QString::fromStdString((*place)->identifier()) : app::windowText(place.failure());
    };
    ChartDocument document;
    document.addRun(run(grid::testing::kDefaultEntries));
    QVERIFY(document.place());  // the default's preparation, not counted
    std::size_t read = SheetCrs::definitionsRead();
    QVERIFY(document.nameCrs("EPSG:28404"));
    QCOMPARE(identifierOf(document.place()), QString("EPSG:28404"));
    document.setModel(ChartDocument::Model::Ellipsoid);
    QVERIFY(document.trueChart());
    QCOMPARE(SheetCrs::definitionsRead() - read, std::size_t(1));

    // A new run: the place prepared in the background serves the true lattice too.
    read = SheetCrs::definitionsRead();
    document.addRun(slaveAt("4450000"));
    QVERIFY(document.trueChart());
    QCOMPARE(identifierOf(document.place()), QString("EPSG:28404"));
    QCOMPARE(SheetCrs::definitionsRead() - read, std::size_t(1));

    // A text checked but not named serves nothing: the one named stays.
    QVERIFY(!document.crsRefusal("EPSG:3334"));
    QCOMPARE(identifierOf(document.place()), QString("EPSG:28404"));
  }

  // A run while the true lattice is computed cancels that computation: its
  // result, arriving later, is dropped, and the lattice taken is the new
  // chart's.
  void aComputationForAnOldChartIsDropped() {
    ChartDocument document;
    int known = 0;  // the true lattice became known
    QObject::connect(&document, &ChartDocument::trueKnownChanged, [&] { known += document.trueKnown() ? 1 : 0; });
    QSignalSpy model(&document, &ChartDocument::modelChanged);
    document.addRun(run(grid::testing::kDefaultEntries));
    QVERIFY(!document.computing());  // the plane model wants none
    document.setModel(ChartDocument::Model::Ellipsoid);
    QCOMPARE(model.count(), 1);
    QVERIFY(document.computing());
    // A run starts it again for the chart as it is now.
    document.addRun(slaveAt("4450000"));
    QVERIFY(document.computing() && !document.trueKnown());
    QTRY_VERIFY_WITH_TIMEOUT(document.trueKnown(), 60000);
    QCOMPARE(document.knownTrueChart()->pairs.size(), std::size_t(2));
    QTest::qWait(200);  // any late report of the cancelled computation
    QCOMPARE(known, 1);
    QCOMPARE(document.knownTrueChart()->pairs.size(), std::size_t(2));

    // The plane model stops a computation under way; nothing is reported.
    document.addRun(slaveAt("4560000"));
    document.setModel(ChartDocument::Model::Both);
    QVERIFY(document.computing());
    document.setModel(ChartDocument::Model::Plane);
    QVERIFY(!document.computing());
    QTest::qWait(200);
    QVERIFY(!document.trueKnown());
    QCOMPARE(known, 1);
    QCOMPARE(model.count(), 3);
  }

  // The place on the Earth is prepared in the background after a run and
  // after a new CRS, and told once ready: nobody has to ask for it, and
  // until then it is not given (a readout meanwhile has no latitude).
  void thePlaceIsPreparedInTheBackground() {
    ChartDocument document;
    QSignalSpy ready(&document, &ChartDocument::placeChanged);
    QSignalSpy crs(&document, &ChartDocument::crsChanged);
    document.addRun(run(grid::testing::kDefaultEntries));
    QVERIFY(!document.placeKnown() && !document.knownPlace());
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() == 1, 30000);
    QVERIFY(document.placeKnown() && document.knownPlace());
    QCOMPARE(QString::fromStdString(document.knownPlace()->identifier()), QString("EPSG:3334"));

    document.setCrsText("EPSG:28404");
    QCOMPARE(crs.count(), 1);
    QVERIFY(!document.knownPlace());
    // Asked for at once (a file): waited for, and told once only.
    QCOMPARE(QString::fromStdString((*document.place())->identifier()), QString("EPSG:28404"));
    QCOMPARE(ready.count(), 2);
    QTest::qWait(200);
    QCOMPARE(ready.count(), 2);

    // A CRS that cannot serve is kept as the field's text with why; the CRS
    // in use stays, and so does its place.
    const Outcome<void> refused = document.nameCrs("EPSG:4326");
    QVERIFY(!refused);
    QCOMPARE(crs.count(), 2);
    QCOMPARE(document.crsText(), QString("EPSG:28404"));
    QVERIFY(document.knownPlace() && document.crsFieldRefusal() && document.refusedCrsReason());
    QVERIFY(QString::fromStdString(document.crsFieldRefusal()->english()).contains("EPSG:4326"));
    document.forgetRefusedCrs();
    QVERIFY(!document.crsFieldRefusal());
    QCOMPARE(crs.count(), 3);
    QVERIFY(document.nameCrs(""));
    QCOMPARE(document.crsText(), QString());
    QVERIFY(!document.crsFieldRefusal());
  }
};

QTEST_GUILESS_MAIN(ChartDocumentTest)
#include "chart_document_test.moc"
