// SPDX-License-Identifier: MIT
// The overlay printed in tiles: the plan of the tiles, the tiled PDF measured
// on its rendered pages, a printer's margins and one that cannot print at
// 100 %, and hypergrid-calc's --paper.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "grid/fake_window.h"
#include "output/overlay.h"
#include "output/print.h"
#include "output/print_layout.h"
#include "output/rendered_pdf.h"
#include "plot/tile_marks_painter.h"
#include "outcome_words.h"

using namespace hg;

namespace {

using hg::testing::said;

struct Calc {
  int status = -1;
  QString err;
};

Calc runCalc(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(HYPERGRID_CALC), arguments);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardError())};
}

// The paper position of the point `onPage` (mm of the overlay's page) on the
// tile in `row`, `column` of a print whose printable area starts `margin` mm
// from the paper's edges.
QPointF onTile(QPointF onPage, int row, int column, const output::TilePlan& plan, double margin) {
  const double inset = margin + output::kTileBandMm;
  return {inset + onPage.x() - column * plan.stepX, inset + onPage.y() - row * plan.stepY};
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Whether anything is drawn within `radius` of `centre` on a white image.
bool inked(const QImage& image, QPointF centre, double radius) {
  for (int y = int(centre.y() - radius); y <= int(centre.y() + radius); ++y) {
    for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x) {
      if (image.valid(x, y) && image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    }
  }
  return false;
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

 private slots:
  void gridStepKeepsTwoCentimetresOfPaper_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("km");
    QTest::newRow("1:10 000, 10 cm") << 10000.0 << 1.0;
    QTest::newRow("1:50 000, exactly 2 cm") << 50000.0 << 1.0;
    QTest::newRow("1:60 000") << 60000.0 << 2.0;
    QTest::newRow("1:100 000") << 100000.0 << 2.0;
    QTest::newRow("1:200 000") << 200000.0 << 5.0;
    QTest::newRow("1:300 000") << 300000.0 << 10.0;
    QTest::newRow("1:1 000 000") << 1000000.0 << 20.0;
  }
  void gridStepKeepsTwoCentimetresOfPaper() {
    QFETCH(double, scale);
    QFETCH(double, km);
    grid::RunValues v;
    v.c = static_cast<grid::Single>(scale / 100000);
    QCOMPARE(output::kilometreGridStep(v), km * 1000);
  }

  void tilesCoverThePageWithTheOverlap_data() {
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QSizeF>("printable");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // A4 portrait with 5 mm margins: windows of 182 x 269 mm stepping by 172 x 259.
    const QSizeF a4(200, 287);
    QTest::newRow("fits one window") << QSizeF(182, 269) << a4 << 1 << 1;
    QTest::newRow("two windows exactly") << QSizeF(354, 528) << a4 << 2 << 2;
    QTest::newRow("a hair more") << QSizeF(354.01, 528.01) << a4 << 3 << 3;
    QTest::newRow("the default sheet") << QSizeF(1030.8, 740) << a4 << 6 << 3;
    QTest::newRow("landscape") << QSizeF(1030.8, 740) << a4.transposed() << 4 << 5;
  }
  void tilesCoverThePageWithTheOverlap() {
    QFETCH(QSizeF, page);
    QFETCH(QSizeF, printable);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const auto plan = output::planTiles(page.width(), page.height(), printable.width(), printable.height());
    QVERIFY2(plan, plan ? "" : plan.failure().english().c_str());
    QCOMPARE(plan->columns, columns);
    QCOMPARE(plan->rows, rows);
    // The last window reaches the page's far edges; neighbours share 10 mm.
    QVERIFY((columns - 1) * plan->stepX + plan->windowWidth >= page.width());
    QVERIFY((rows - 1) * plan->stepY + plan->windowHeight >= page.height());
    QCOMPARE(plan->windowWidth - plan->stepX, output::kTileOverlapMm);
    QCOMPARE(plan->pages(), columns * rows + 1);
  }

  // A printable area that cannot hold one overlap inside the notes' band, or
  // a print of absurdly many pages, is refused with the reason, before any page.
  void printsThatCannotBeMadeAreTold() {
    const auto narrow = output::planTiles(100, 100, 28, 200);
    QVERIFY(!narrow);
    QCOMPARE(narrow.failure().english(),
             std::string("The printable area of this paper, 28 × 200 mm, is too small to print the overlay "
                         "at 100 %: each page must show more than the 10 mm overlap inside a 9 mm band for "
                         "its notes and marks; choose larger paper or smaller margins"));
    const auto many = output::planTiles(20000, 20000, 30, 30);
    QVERIFY(!many);
    QCOMPARE(many.failure().english(),
             std::string("The overlay would take 99900026 pages of this paper, more than 10000: choose "
                         "larger paper"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(40, 40), QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
    const auto lattice = grid::testing::latticeOf(grid::testing::kDefaultEntries);
    const auto printed = output::printTiles(writer, lattice, {}, "40 x 40");
    QVERIFY(!printed);
    const std::string message = printed.failure().english();
    QVERIFY2(message.starts_with("The printable area of this paper, 28 × 28 mm, is too small"), message.c_str());
  }

  // Tiles lift the one page's 508 cm: any sheet a run accepts prints in tiles.
  void largeSheetsPrintInTiles() {
    grid::RunValues large = grid::testing::latticeOf(grid::testing::kDefaultEntries).values;
    large.c = 0.0611f;  // 1:6110, 16 m x 11 m
    using output::FileKind;
    QVERIFY(said(output::exportRefusal(FileKind::OverlayPdf, large))
                .starts_with("The overlay would be more than 508 cm"));
    QCOMPARE(said(output::exportRefusal(FileKind::OverlayPdf, large, {{}, "A0", {}})), std::string());
    QCOMPARE(said(output::exportRefusal(FileKind::OverlayPdf, large, {{}, "B5", {}})),
             std::string("Unknown paper 'B5': choose A4, A3, A2, A1, A0, Letter, Legal or Tabloid"));

    auto entries = grid::testing::kDefaultEntries;
    entries[4] = "6110";
    const auto lattice = grid::testing::latticeOf(entries);
    QTemporaryDir dir;
    const QString path = dir.filePath("large.pdf");
    const output::ExportTools tools{&output::overlayDrawing(), nullptr, {{}, "a0", {}}};
    QCOMPARE(
        QString::fromStdString(said(output::exportFile(FileKind::OverlayPdf, lattice, path.toStdString(), tools))),
        QString());
    const output::OverlayPage page = output::overlayPageMm(lattice.values,
                                                           output::legendLines(lattice.values, {}).size());
    bool landscape = false;
    const auto plan = output::planPdfTiles(page, *output::findPaper("A0"), landscape);
    QVERIFY(plan);
    QString failure;
    QCOMPARE(testing::pdfInfo(path, failure).pages, plan->pages());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  // The tiled PDF of the default sheet on A4, as hypergrid-calc writes it,
  // measured on its rendered pages against the one-page overlay.
  void tiledPdfKeepsTrueScaleAcrossTheTiles() {
    QTemporaryDir dir;
    const QString one = dir.filePath("one.pdf"), tiled = dir.filePath("a4.pdf");
    QCOMPARE(runCalc({"--pdf", one}).status, 0);
    const Calc calc = runCalc({"--pdf", tiled, "--paper", "A4"});
    QVERIFY2(calc.status == 0, qPrintable(calc.err));
    QString error;
    const testing::PdfInfo single = testing::pdfInfo(one, error), paged = testing::pdfInfo(tiled, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // A4 portrait, 15 points (5.3 mm) kept free at the paper's edges: as many
    // tiles as the one page's size needs at 10 mm overlap.
    QCOMPARE(paged.points, QSizeF(595, 842));
    const double pt = 25.4 / 72, margin = 15 * pt;
    const auto plan = output::planTiles(single.points.width() * pt, single.points.height() * pt, 210 - 2 * margin,
                                        297 - 2 * margin);
    QVERIFY(plan);
    QCOMPARE(plan->columns, 6);
    QCOMPARE(plan->rows, 3);
    QCOMPARE(paged.pages, 1 + 18);

    // Where the crosses are on the one page, measured there.
    const auto crossOnPage = [&](double xKm, double yKm) {
      const QPointF guess(15.4 + (yKm - 4300) * 10, 7.6 + (5600 - xKm) * 10);
      const auto c = testing::crossNear(one, 1, guess, error);
      return c ? *c : QPointF(-1e9, -1e9);
    };
    const auto crossOnTile = [&](QPointF onPage, int row, int column) {
      const QPointF expected = onTile(onPage, row, column, *plan, margin);
      const auto c = testing::crossNear(tiled, 2 + row * plan->columns + column, expected, error);
      if (!c) return QPointF(1e9, 1e9);
      // Where the page's geometry puts it, within 0.1 mm.
      if (distance(*c, expected) >= 0.1) {
        error = QString("cross off its place by %1 mm on row %2 column %3")
                    .arg(distance(*c, expected))
                    .arg(row)
                    .arg(column);
      }
      return *c;
    };
    // 5590 / 4316 km lies in the overlap of the first two tiles of row 1;
    // 5574 / 4302 in that of the first two rows of column 1.
    const QPointF shared = crossOnPage(5590, 4316), west = crossOnPage(5590, 4314), east = crossOnPage(5590, 4318);
    const QPointF south = crossOnPage(5588, 4316), lower = crossOnPage(5574, 4302);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QPointF left = crossOnTile(shared, 0, 0), right = crossOnTile(shared, 0, 1);
    const QPointF leftWest = crossOnTile(west, 0, 0), rightEast = crossOnTile(east, 0, 1);
    const QPointF leftSouth = crossOnTile(south, 0, 0);
    const QPointF upper = crossOnTile(lower, 0, 0), below = crossOnTile(lower, 1, 0);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // 2 km at 1:100 000 is 20 mm on one tile, across and down.
    QVERIFY(std::abs(distance(leftWest, left) - 20) < 0.2);
    QVERIFY(std::abs(distance(right, rightEast) - 20) < 0.2);
    QVERIFY(std::abs(distance(left, leftSouth) - 20) < 0.2);
    // The same cross on neighbouring tiles: one tile's step apart, so the
    // tiles laid on each other put it in one place.
    QVERIFY(std::abs(left.x() - right.x() - plan->stepX) < 0.2 && std::abs(left.y() - right.y()) < 0.2);
    QVERIFY(std::abs(upper.y() - below.y() - plan->stepY) < 0.2 && std::abs(upper.x() - below.x()) < 0.2);

    // The assembly sheet, the tiles' notes and the legend on the last row.
    const QString assembly = testing::pdfText(tiled, 1, error);
    QVERIFY(assembly.contains("сборка из листов"));
    QVERIFY(assembly.contains("Листов с накладкой: 18 (рядов: 3, столбцов: 6)"));
    QVERIFY(assembly.contains("A4, книжная"));
    const QString tile = testing::pdfText(tiled, 3, error);
    QVERIFY2(tile.contains("Лист р1 с2 (стр. 3 из 19)"), qPrintable(tile.left(300)));
    QVERIFY(tile.contains("↓ р2 с2"));
    QVERIFY(tile.contains("100 мм при печати 100 %"));
    QVERIFY(testing::pdfText(tiled, 2 + 2 * 6, error).contains("Масштаб 1:100000"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  // A printer's own margins: the tiles fill its printable area, and the
  // overlay stays at 1 cm to 1 cm.
  void printableAreaSetsTheTiles() {
    const auto lattice = grid::testing::latticeOf(grid::testing::kDefaultEntries);
    QTemporaryDir dir;
    const QString one = dir.filePath("one.pdf"), path = dir.filePath("printer.pdf");
    QCOMPARE(said(output::exportFile(output::FileKind::OverlayPdf, lattice, one.toStdString(),
                                     {&output::overlayDrawing(), nullptr, {}})),
             std::string());
    QByteArray bytes;
    {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(600);
      // Margins of 57 points (20.1 mm): whole dots, so that the printable
      // area starts exactly there.
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(57, 57, 57, 57),
                                       QPageLayout::Point));
      const auto printed = output::printTiles(writer, lattice, {}, "A3");
      QVERIFY(printed && !printed->stopped());
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const auto page = output::overlayPageMm(lattice.values, output::legendLines(lattice.values, {}).size());
    const double margin = 57 * 25.4 / 72;
    const auto plan = output::planTiles(page.width, page.height, 420 - 2 * margin, 297 - 2 * margin);
    QVERIFY(plan);
    QString error;
    QCOMPARE(testing::pdfInfo(path, error).pages, plan->pages());
    const auto onPage = testing::crossNear(one, 1, {15.4 + 20, 7.6 + 20}, error);  // 5598 / 4302
    QVERIFY2(onPage, qPrintable(error));
    const QPointF expected = onTile(*onPage, 0, 0, *plan, margin);
    const auto printed = testing::crossNear(path, 2, expected, error);
    QVERIFY2(printed, qPrintable(error));
    QVERIFY2(distance(*printed, expected) < 0.1, qPrintable(QString::number(distance(*printed, expected))));
  }

  void tileMarksFollowTheNeighbours_data() {
    QTest::addColumn<bool>("west");
    QTest::addColumn<bool>("east");
    QTest::addColumn<bool>("north");
    QTest::addColumn<bool>("south");
    QTest::newRow("a single tile") << false << false << false << false;
    QTest::newRow("north-west corner") << false << true << false << true;
    QTest::newRow("south-east corner") << true << false << true << false;
    QTest::newRow("inside") << true << true << true << true;
  }

  // Cut marks at every corner; alignment marks in the middle of each overlap
  // with a neighbour and nowhere else; the ticks where the next window to the
  // east or south begins. The painter's pen is kept.
  void tileMarksFollowTheNeighbours() {
    QFETCH(bool, west);
    QFETCH(bool, east);
    QFETCH(bool, north);
    QFETCH(bool, south);
    const double u = 10;  // units per mm
    QImage image(int(58 * u), int(48 * u), QImage::Format_RGB32);
    image.fill(Qt::white);
    const QPen before(Qt::red, 3);
    {
      QPainter painter(&image);
      painter.setPen(before);
      plot::paintTileMarks(painter, {.left = 9 * u,
                                     .top = 9 * u,
                                     .width = 40 * u,
                                     .height = 30 * u,
                                     .unitsPerMm = u,
                                     .overlapMm = 10,
                                     .west = west,
                                     .east = east,
                                     .north = north,
                                     .south = south});
      QCOMPARE(painter.pen(), before);
    }
    const auto at = [u](double xMm, double yMm) { return QPointF(xMm * u, yMm * u); };
    // The window spans 9 to 49 mm across and 9 to 39 mm down.
    for (const QPointF corner : {at(5, 9), at(53, 9), at(5, 39), at(53, 39), at(9, 5), at(49, 43)}) {
      QVERIFY2(inked(image, corner, u),
               qPrintable(QStringLiteral("cut mark at %1, %2").arg(corner.x()).arg(corner.y())));
    }
    QCOMPARE(inked(image, at(14, 24), u), west);
    QCOMPARE(inked(image, at(44, 24), u), east);
    QCOMPARE(inked(image, at(29, 14), u), north);
    QCOMPARE(inked(image, at(29, 34), u), south);
    QCOMPARE(inked(image, at(39, 6), u / 2), east);
    QCOMPARE(inked(image, at(6, 29), u / 2), south);
  }

  void commandLineTakesThePaper() {
    QTemporaryDir dir;
    const Calc unknown = runCalc({"--pdf", dir.filePath("x.pdf"), "--paper", "B5"});
    QCOMPARE(unknown.status, 2);
    QVERIFY2(unknown.err.contains("unknown paper 'B5': choose A4, A3, A2, A1, A0, Letter, Legal or Tabloid"),
             qPrintable(unknown.err));
    const Calc alone = runCalc({"--paper", "A4"});
    QCOMPARE(alone.status, 2);
    QVERIFY2(alone.err.contains("--pdf"), qPrintable(alone.err));
    QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
    // Any case; the paper lies in landscape where that takes fewer pages: the
    // default sheet at 1:250 000 (40 cm x 28 cm) takes 2 x 2 tiles of A4 in
    // landscape, 3 x 2 in portrait.
    const QString wide = dir.filePath("wide.pdf");
    QCOMPARE(runCalc({"--pdf", wide, "--paper=a4", "--scale=250000"}).status, 0);
    QString error;
    const testing::PdfInfo info = testing::pdfInfo(wide, error);
    QCOMPARE(info.points, QSizeF(842, 595));
    QCOMPARE(info.pages, 1 + 4);
  }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
