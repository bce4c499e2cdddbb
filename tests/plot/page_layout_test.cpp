// SPDX-License-Identifier: MIT
// The sheet and its legend laid out in views of every shape: the sheet whole,
// at its own proportions, inside the room with its labels' margins; the
// legend inside the room and clear of the sheet's part, or left out so that
// the sheet keeps a usable size.
#include <QtTest>

#include "plot/page_layout.h"

using hg::plot::layOutPage;
using hg::plot::PageLayout;

namespace {

// The default sheet on paper: 100 cm x 70 cm.
constexpr double kSheetW = 1000, kSheetH = 700;

// A legend of `lines` lines each 250 px wide at 11 px, proportionally
// narrower at smaller text.
PageLayout laidOut(QSizeF room, std::size_t lines = 8) {
  return layOutPage(kSheetW, kSheetH, QRectF(QPointF(6, 6), room), lines, [](double t) { return 250 * t / 11; });
}

}  // namespace

class PageLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void sheetAndLegendShareTheRoom_data() {
    QTest::addColumn<QSizeF>("room");
    QTest::addColumn<QString>("legend");  // "below", "beside" or "none"
    QTest::newRow("the preview's first size") << QSizeF(988, 748) << "below";
    QTest::newRow("wide and low") << QSizeF(1600, 400) << "beside";
    QTest::newRow("tall and narrow") << QSizeF(500, 1200) << "below";
    QTest::newRow("the least window") << QSizeF(348, 288) << "none";
    QTest::newRow("a sliver") << QSizeF(60, 40) << "none";
  }
  void sheetAndLegendShareTheRoom() {
    QFETCH(QSizeF, room);
    QFETCH(QString, legend);
    const QRectF whole(QPointF(6, 6), room);
    const PageLayout l = laidOut(room);
    QVERIFY(!l.frame.isEmpty());
    // The sheet at its own proportions, within a pixel of rounding.
    QVERIFY2(std::abs(l.frame.height() - l.frame.width() * kSheetH / kSheetW) <= 1.0,
             qPrintable(QString("%1 x %2").arg(l.frame.width()).arg(l.frame.height())));
    QCOMPARE(l.unitsPerMm, l.frame.width() / kSheetW);
    QVERIFY(whole.contains(l.area));
    QVERIFY(l.area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.frame));
    if (legend == "none") {
      QVERIFY(l.legend.isEmpty());
      return;
    }
    QVERIFY(!l.legend.isEmpty());
    QVERIFY(whole.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.legend));
    QVERIFY(!l.legend.intersects(l.area));
    QCOMPARE(l.legend.top() >= l.area.bottom(), legend == "below");
    QCOMPARE(l.legend.left() >= l.area.right(), legend == "beside");
    // Never a sheet smaller than usable beside a legend.
    QVERIFY(std::min(l.frame.width(), l.frame.height()) >= hg::plot::kUsableSheet - 1);
  }

  // A legend that would leave the sheet too small first takes the smaller
  // text, then gives way.
  void theLegendGivesWayBeforeTheSheet() {
    const PageLayout roomy = laidOut({1200, 900}, 4);
    QCOMPARE(roomy.legendText, hg::plot::kLegendText);
    const PageLayout crowded = laidOut({520, 420}, 12);
    QVERIFY(crowded.legend.isEmpty() || crowded.legendText == hg::plot::kSmallLegendText);
    QVERIFY(!crowded.frame.isEmpty());
  }

  void nothingToLayOut() {
    QVERIFY(layOutPage(0, 700, QRectF(0, 0, 800, 600), 3, {}).frame.isEmpty());
    QVERIFY(layOutPage(kSheetW, kSheetH, QRectF(0, 0, 3, 600), 3, {}).frame.isEmpty());
    // No measure of the lines: the legend still goes below.
    QVERIFY(!layOutPage(kSheetW, kSheetH, QRectF(0, 0, 800, 900), 3, {}).frame.isEmpty());
  }
};

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
