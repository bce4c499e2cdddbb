// SPDX-License-Identifier: MIT
// The drawings of a run's grid: the overlay files at true scale and the
// preview window.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "example_chain.h"
#include "grid/fake_window.h"
#include "app/grid_preview.h"
#include "geodesy/place.h"
#include "output/overlay.h"
#include "output/rendered_pdf.h"
#include "plot/lattice_painter.h"
#include "outcome_words.h"

using namespace hg;

namespace {

using hg::testing::said;

// The legend's lines of an overlay written without notes: sheet, scale,
// stations, wavelength, model, lines, grid.
constexpr std::size_t kLegendLines = 8;

using grid::testing::latticeOf;

// Writes an overlay as the window and the command line do; the message, if any.
QString write(output::FileKind kind, const geometry::Lattice& lattice, const QString& path) {
  return QString::fromStdString(said(output::exportFile(
      kind, lattice, path.toStdString(), output::ExportTools{&output::overlayDrawing(), nullptr, {}})));
}

bool isWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

using hg::testing::exampleChain;

// Pixels of an image within a small distance of a colour.
int pixelsOf(const QImage& image, const QColor& colour, int tolerance = 24) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <=
          tolerance) {
        ++count;
      }
    }
  }
  return count;
}

// No two texts overlap, each lies in the frame, and each pair has its numbers.
QString labelFault(const std::vector<plot::PlacedLabel>& labels, const QRectF& frame, const geometry::Chart& chart) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!frame.contains(labels[i].box)) return QStringLiteral("'%1' leaves the frame").arg(labels[i].text);
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      if (labels[i].box.intersects(labels[j].box)) {
        return QStringLiteral("'%1' overlaps '%2'").arg(labels[i].text, labels[j].text);
      }
    }
  }
  for (const geometry::ChartPair& pair : chart.pairs) {
    const QColor colour(QString::fromStdString(pair.colour));
    const auto numbers = std::count_if(labels.begin(), labels.end(), [&](const plot::PlacedLabel& l) {
      return l.colour == colour && l.text.front().isDigit();
    });
    if (numbers < 5) return QStringLiteral("%1 has %2 numbers").arg(QString::fromStdString(pair.name)).arg(numbers);
  }
  return {};
}

// A legend row's first word on a PDF page, as pdftotext places it: its box in
// points from the page's top left.
struct PlacedWord {
  QString text;
  QRectF box;
};
std::vector<PlacedWord> pdfWords(const QString& pdf, int page, QString& error) {
  const QString html = QString::fromUtf8(testing::poppler(
      "pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}, error));
  std::vector<PlacedWord> words;
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return words;
}

// The legend's rows of a pair chart headed by a sheet's name, each checked
// by the pixels just left of its first word, where a row's colour square
// goes: each pair's row has a square of the pair's colour, the sheet's and
// the master's rows none. `pixelsAt` gives the pixels of a box in points.
QString swatchFault(const std::vector<PlacedWord>& words, const geometry::Chart& chart,
                    const std::function<QImage(const QRectF&)>& pixelsAt) {
  const auto share = [](const QImage& image, const std::function<bool(QColor)>& is) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += is(image.pixelColor(x, y)) ? 1 : 0;
    }
    return image.isNull() ? 0.0 : double(count) / (image.width() * image.height());
  };
  // The square sits left of the text, about a text's height wide.
  const auto beside = [](const QRectF& box) {
    const double h = box.height();
    return QRectF(box.left() - 1.0 * h, box.center().y() - 0.2 * h, 0.25 * h, 0.4 * h);
  };
  const auto near = [](QColor c, QColor to) {
    return std::abs(c.red() - to.red()) + std::abs(c.green() - to.green()) + std::abs(c.blue() - to.blue()) <= 40;
  };
  int rows = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const PlacedWord& w = words[i];
    // "ВМ (A): …", not the station's name on the sheet.
    const bool master = w.text == "ВМ" && i + 1 < words.size() && words[i + 1].text.startsWith("(");
    // "Лист M-34-…", not a tile's notes.
    const bool sheet = w.text == "Лист" && i + 1 < words.size() && words[i + 1].text.startsWith("M-34");
    if (sheet || master) {
      const double marked = share(pixelsAt(beside(w.box)), [](QColor c) { return c.lightness() < 230; });
      if (marked > 0.1) return QStringLiteral("the row of '%1' has a square").arg(w.text);
      ++rows;
    }
    for (const geometry::ChartPair& pair : chart.pairs) {
      if (w.text != QString::fromStdString(pair.name) + ":") continue;
      const QColor colour(QString::fromStdString(pair.colour));
      const double own = share(pixelsAt(beside(w.box)), [&](QColor c) { return near(c, colour); });
      if (own < 0.6) return QStringLiteral("the row of %1 has %2 of its colour beside it").arg(w.text).arg(own);
      ++rows;
    }
  }
  if (rows != int(chart.pairs.size()) + 2) return QStringLiteral("%1 legend rows found").arg(rows);
  return {};
}

// The words of an SVG's texts in its user units, each text's words at its
// start (its first word's box is the one that counts), boxed as DejaVu Sans
// sets them: 0.93 of the size above the baseline, 0.24 below.
std::vector<PlacedWord> svgWords(const QString& path) {
  QFile file(path);
  std::vector<PlacedWord> words;
  if (!file.open(QIODevice::ReadOnly)) return words;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QStringLiteral("text")) continue;
    const auto a = xml.attributes();
    const double x = a.value("x").toDouble(), y = a.value("y").toDouble(), size = a.value("font-size").toDouble();
    for (const QString& word : xml.readElementText().split(' ', Qt::SkipEmptyParts)) {
      words.push_back({word, QRectF(x, y - 0.93 * size, size, 1.17 * size)});
    }
  }
  return words;
}

// The same on a PDF's page, rendered at 300 dpi.
QString pdfSwatchFault(const QString& pdf, int page, const geometry::Chart& chart) {
  QString error;
  const std::vector<PlacedWord> words = pdfWords(pdf, page, error);
  if (!error.isEmpty()) return error;
  const QString fault = swatchFault(words, chart, [&](const QRectF& points) {
    constexpr double kMmPerPoint = 25.4 / 72;
    return testing::renderPdf(pdf, page, 300, QRectF(points.topLeft() * kMmPerPoint, points.size() * kMmPerPoint),
                              error);
  });
  return error.isEmpty() ? fault : error;
}
}  // namespace

class OverlayTest : public QObject {
  Q_OBJECT

 private slots:
  // The page is the sheet with its margins (the kilometre grid's values and
  // the legend), kept to whole points of 1/72 inch.
  void pdfPageIsTheSheetWithItsMargins_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::newRow("1:100000") << "100000" << 1000.0 << 700.0;
    QTest::newRow("1:200000") << "200000" << 500.0 << 350.0;
  }
  void pdfPageIsTheSheetWithItsMargins() {
    QFETCH(QString, scale);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    auto entries = grid::testing::kDefaultEntries;
    entries[4] = scale.toStdString();
    const geometry::Lattice lattice = latticeOf(entries);
    QTemporaryDir dir;
    const QString path = dir.filePath("overlay.pdf");
    QCOMPARE(write(output::FileKind::OverlayPdf, lattice, path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    const auto match = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(pdf);
    QVERIFY(match.hasMatch());
    const output::OverlayPage page = output::overlayPageMm(lattice.values, kLegendLines);
    QCOMPARE(page.frame.width, widthMm);
    QCOMPARE(page.frame.height, heightMm);
    const double pt = 25.4 / 72;
    QCOMPARE(match.captured(1).toDouble(), std::ceil(page.width / pt - 1e-6));
    QCOMPARE(match.captured(2).toDouble(), std::ceil(page.height / pt - 1e-6));
    QVERIFY(page.width > widthMm + 20 && page.height > heightMm + 30);  // room for the values and legend
  }

  // Measured on the rendered page: the sheet's frame is 100 cm x 70 cm, the
  // register crosses sit on the kilometre grid, and the legend is there.
  void pdfFrameIsTrueSizeAndCrossesSitOnTheGrid() {
    const geometry::Lattice lattice = latticeOf(grid::testing::kDefaultEntries);
    QTemporaryDir dir;
    const QString path = dir.filePath("overlay.pdf");
    output::ExportTools tools{&output::overlayDrawing(), nullptr, {}};
    tools.overlay.legend = {"Pulkovo 1942(58) / Gauss-Kruger zone 4 (EPSG:3334)", geometry::Model::Plane,
                            "2024-05-17", "9.8.7"};
    QCOMPARE(QString::fromStdString(
                 said(output::exportFile(output::FileKind::OverlayPdf, lattice, path.toStdString(), tools))),
             QString());
    const output::OverlayPage page = output::overlayPageMm(lattice.values, 11);
    QString error;

    // Each edge of the frame where no label sits: a strip across it, 600 dpi.
    const auto edge = [&](QRectF strip) {
      const QImage image = testing::renderPdf(path, 1, 600, strip, error);
      return testing::centreMm(image, 600, testing::greyness);
    };
    const double left = page.frame.left, top = page.frame.top;
    const auto west = edge(QRectF(left - 1, top + 100, 2, 30));
    const auto east = edge(QRectF(left + 999, top + 100, 2, 30));
    const auto north = edge(QRectF(left + 700, top - 1, 30, 2));
    const auto south = edge(QRectF(left + 700, top + 699, 30, 2));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(west && east && north && south);
    QVERIFY2(std::abs(east->x() - west->x() - 1000) < 0.1, qPrintable(QString::number(east->x() - west->x())));
    QVERIFY2(std::abs(south->y() - north->y() - 700) < 0.1, qPrintable(QString::number(south->y() - north->y())));
    QVERIFY(std::abs(west->x() - left) < 0.1 && std::abs(north->y() - top) < 0.1);

    // Crosses every 2 km (2 cm at 1:100 000) at their grid coordinates.
    const std::pair<double, double> kilometres[] = {{5532, 4302}, {5566, 4350}, {5598, 4398}, {5550, 4326}};
    for (const auto& [x, y] : kilometres) {
      const QPointF expected(left + (y * 1000 - 4300000) / 100, top + (5600000 - x * 1000) / 100);
      const auto cross = testing::crossNear(path, 1, expected, error);
      QVERIFY2(cross, qPrintable(error));
      const QPointF off = *cross - expected;
      QVERIFY2(std::hypot(off.x(), off.y()) < 0.1,
               qPrintable(QString("cross %1/%2 off by %3, %4 mm").arg(x).arg(y).arg(off.x()).arg(off.y())));
    }

    const QString text = testing::pdfText(path, 1, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const char* expected :
         {"Планшет: X 5530000 – 5600000 м, Y 4300000 – 4400000 м", "Масштаб 1:100000 (1 см = 1 км)",
          "Система координат: Pulkovo 1942(58) / Gauss-Kruger zone 4 (EPSG:3334)",
          "ВМ (A): X 5470000 м, Y 4280000 м", "ВЩ (B): X 5390000 м, Y 4410000 м", "Длина волны 0.18 км",
          "Модель: плоскость", "Линии: начальная 210, конечная 814", "Кресты километровой сетки через 2 км",
          "Дата 2024-05-17, hypergrid 9.8.7", "5532", "4302"}) {
      QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
  }

  void svgParsesAndMeasuresInCentimetres() {
    QTemporaryDir dir;
    const QString path = dir.filePath("overlay.svg");
    QCOMPARE(write(output::FileKind::OverlaySvg, latticeOf(grid::testing::kDefaultEntries), path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int elements = 0;
    QString width, height;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement) {
        if (xml.name() == QLatin1String("svg")) {
          width = xml.attributes().value("width").toString();
          height = xml.attributes().value("height").toString();
        }
        ++elements;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The page with its margins; the frame in it 100 cm x 70 cm (units of 0.1 mm).
    const output::OverlayPage page = output::overlayPageMm(latticeOf(grid::testing::kDefaultEntries).values,
                                                           kLegendLines);
    QCOMPARE(width, QString::number(std::ceil(page.width * 10 - 1e-6) / 100) + "cm");
    QCOMPARE(height, QString::number(std::ceil(page.height * 10 - 1e-6) / 100) + "cm");
    QVERIFY(elements > 20);
    file.seek(0);
    const auto frame = QRegularExpression(R"re(<rect x="([\d.]+)" y="([\d.]+)" width="10000" height="7000"/>)re")
                           .match(QString::fromUtf8(file.readAll()));
    QVERIFY(frame.hasMatch());
    QVERIFY(std::abs(frame.captured(1).toDouble() - page.frame.left * 10) < 0.01);
    QVERIFY(std::abs(frame.captured(2).toDouble() - page.frame.top * 10) < 0.01);
  }

  void previewShowsLinesWhereThePointsAre() {
    app::GridPreview preview;
    preview.setLattice(latticeOf(grid::testing::kDefaultEntries));
    preview.resize(900, 650);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY(preview.settled());
    const QImage image = preview.grab().toImage();
    const QRectF frame = preview.frame();
    QVERIFY(!frame.isEmpty());
    const grid::RunValues& v = preview.lattice().values;
    int points = 0;
    for (const auto& line : preview.lattice().lines) {
      for (const auto& p : line.listed) {
        // The pixel the point's centre falls in (a point on the frame's edge
        // is drawn only inside the frame).
        const QPointF centre = plot::toFrame(v, frame, geometry::groundPoint(v, p)) * image.devicePixelRatio();
        const QPoint at(int(std::floor(centre.x())), int(std::floor(centre.y())));
        QVERIFY2(!isWhite(image.pixel(at)), qPrintable(QString::fromStdString(p.northText)));
        ++points;
      }
    }
    QCOMPARE(points, 250);
    // The register crosses of the kilometre grid, on a small preview every
    // 10 or 20 km: one at 5560 / 4340 km.
    const QPointF cross = plot::toFrame(v, frame, {5560000, 4340000}) * image.devicePixelRatio() + QPointF(3, 0);
    QVERIFY(testing::gridness(image.pixel(cross.toPoint())) > 0.5);
    // Between the lines the sheet stays blank.
    QVERIFY(isWhite(image.pixel(frame.center().toPoint() + QPoint(0, 40))) ||
            isWhite(image.pixel(frame.center().toPoint() + QPoint(8, 40))));

    // Redrawn to the new size.
    preview.resize(400, 300);
    QVERIFY(preview.frame().width() < frame.width());
  }

  // The line numbers of every pair of the example chain, the edge captions
  // and the stations' names never overlap, on paper (the PDF's and the SVG's
  // units, which the tiles share) and in the preview at every size.
  void chainLabelsNeverOverlap() {
    const geometry::Chart chart = exampleChain();
    QCOMPARE(chart.pairs.size(), std::size_t(3));
    output::OverlayOptions options;
    options.legend.pairs = output::legendPairs(chart);
    for (std::size_t n = 1; n < chart.pairs.size(); ++n) {
      options.otherPairs.push_back({&chart.pairs[n].lattice, chart.pairs[n].colour});
    }
    const auto& first = chart.pairs.front().lattice;
    for (const double unitsPerMm : {1200 / 25.4, 10.0}) {  // the PDF's dots, the SVG's tenths of a mm
      const output::OverlayPage page = output::overlayPage(first.values, 12, unitsPerMm);
      plot::ChartPainter painter(output::overlayLayers(first, options), output::frameOf(page),
                                 plot::Scale{unitsPerMm, 0, 0});
      const QString fault = labelFault(painter.labels(), output::frameOf(page), chart);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    app::GridPreview preview;
    preview.setChart(chart, 2);
    preview.show();
    for (const QSize size : {QSize(800, 500), QSize(1000, 460), QSize(1366, 740), QSize(1900, 1000)}) {
      preview.resize(size);
      QCoreApplication::processEvents();
      const std::vector<plot::PlacedLabel> labels = preview.labels();
      QVERIFY(!labels.empty());
      // In the drawing area's coordinates: its frame is the preview's, moved.
      QRectF frame;
      for (const auto& l : labels) frame = frame.united(l.box);
      const QString fault = labelFault(labels, frame, chart);
      QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height()) + fault));
    }
  }

  // A legend headed by a named sheet puts each pair's colour square beside
  // the pair's own row: in the preview, the PDF, the SVG and the tiles.
  void legendSquaresSitBesideTheirPairs() {
    const geometry::Chart chart = exampleChain();
    QVERIFY(chart.pairs.size() == 3);
    auto sheet = std::make_shared<geometry::SheetOutline>();
    sheet->sheet.name = "M-34-37-А";
    output::ExportTools tools{&output::overlayDrawing(), nullptr, {}};
    tools.overlay.legend.frame = sheet;
    tools.overlay.legend.crs = "Pulkovo 1942(58) / Gauss-Kruger zone 4 (EPSG:3334)";
    QTemporaryDir dir;
    const auto write = [&](output::FileKind kind, const QString& name) {
      return QString::fromStdString(said(output::exportFile(kind, chart, dir.filePath(name).toStdString(), tools)));
    };
    QCOMPARE(write(output::FileKind::OverlayPdf, "page.pdf"), QString());
    QCOMPARE(write(output::FileKind::OverlaySvg, "page.svg"), QString());
    QString fault = pdfSwatchFault(dir.filePath("page.pdf"), 1, chart);
    QVERIFY2(fault.isEmpty(), qPrintable("PDF: " + fault));

    // The SVG as a viewer draws it, its words where its text elements start.
    QSvgRenderer svg(dir.filePath("page.svg"));
    QVERIFY(svg.isValid());
    fault = swatchFault(svgWords(dir.filePath("page.svg")), chart, [&svg](const QRectF& units) {
      constexpr double kPixelsPerUnit = 4;
      QImage image((units.size() * kPixelsPerUnit).toSize(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.scale(kPixelsPerUnit, kPixelsPerUnit);
      painter.translate(-units.topLeft());
      svg.render(&painter, QRectF(QPointF(0, 0), svg.viewBoxF().size()));
      return image;
    });
    QVERIFY2(fault.isEmpty(), qPrintable("SVG: " + fault));

    // The tiles: on A0 the overlay is one tile, after the assembly sheet.
    tools.overlay.paper = "A0";
    QCOMPARE(write(output::FileKind::OverlayPdf, "tiles.pdf"), QString());
    QString error;
    QCOMPARE(testing::pdfInfo(dir.filePath("tiles.pdf"), error).pages, 2);
    fault = pdfSwatchFault(dir.filePath("tiles.pdf"), 2, chart);
    QVERIFY2(fault.isEmpty(), qPrintable("tiles: " + fault));

    // The preview: its pixels as the screen shows them, its words where a PDF
    // of the same painting puts them (a pixel is 3/4 of a point).
    app::GridPreview preview;
    preview.setChart(chart, 2);
    preview.setNotes(tools.overlay.legend);
    preview.resize(1000, 800);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY2(preview.legend().front().startsWith("Лист M-34-37-А"), qPrintable(preview.legend().join('\n')));
    const QImage shown = preview.grab().toImage();
    {
      QPdfWriter writer(dir.filePath("preview.pdf"));
      writer.setResolution(96);
      writer.setPageLayout(QPageLayout(QPageSize(QSizeF(preview.size()) * 0.75, QPageSize::Point),
                                       QPageLayout::Portrait, QMarginsF()));
      preview.render(&writer);
    }
    const std::vector<PlacedWord> words = pdfWords(dir.filePath("preview.pdf"), 1, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    fault = swatchFault(words, chart, [&shown](const QRectF& points) {
      const QRectF px(points.topLeft() / 0.75, points.size() / 0.75);
      return shown.copy(px.toAlignedRect());
    });
    QVERIFY2(fault.isEmpty(), qPrintable("preview: " + fault));
  }

  // A pair keeps its chart colour in the preview, the PDF, the SVG and the
  // KML; the overlay's own blue marks no pair of a chart. The titles name
  // the chart, every pair with its lines.
  void chainPairsKeepTheirColoursEverywhere() {
    const geometry::Chart chart = exampleChain();
    const QColor blue = plot::kLineColour;
    QTemporaryDir dir;
    const auto placed = geodesy::placeSheet("EPSG:3334", chart.pairs.front().lattice.values, "crs");
    QVERIFY2(placed, placed ? "" : placed.failure().english().c_str());
    const auto& place = placed.value();
    const output::ExportTools tools{&output::overlayDrawing(), place.get(), {}};
    for (const auto kind : {output::FileKind::OverlayPdf, output::FileKind::OverlaySvg, output::FileKind::Kml}) {
      const QString path = dir.filePath(kind == output::FileKind::OverlayPdf   ? "chain.pdf"
                                        : kind == output::FileKind::OverlaySvg ? "chain.svg"
                                                                               : "chain.kml");
      QCOMPARE(QString::fromStdString(said(output::exportFile(kind, chart, path.toStdString(), tools))), QString());
    }
    const std::string title = output::chartTitle(chart);
    QVERIFY2(QString::fromStdString(title).contains("ВЩ3 lines"), title.c_str());

    QFile svgFile(dir.filePath("chain.svg"));
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(svgFile.readAll());
    QFile kmlFile(dir.filePath("chain.kml"));
    QVERIFY(kmlFile.open(QIODevice::ReadOnly));
    const QString kml = QString::fromUtf8(kmlFile.readAll());
    QVERIFY(svg.contains("<title>" + QString::fromStdString(title).toHtmlEscaped() + "</title>"));
    QVERIFY(kml.contains("<name>" + QString::fromStdString(title).toHtmlEscaped() + "</name>"));
    QVERIFY(!svg.contains(blue.name(), Qt::CaseInsensitive));

    // The PDF rendered: a part of the sheet at 150 dpi.
    QString renderError;
    const QImage pdf = testing::renderPdf(dir.filePath("chain.pdf"), 1, 150, QRectF(300, 200, 200, 150),
                                          renderError);
    QVERIFY2(!pdf.isNull(), qPrintable(renderError));
    app::GridPreview preview;
    preview.setChart(chart, 2);
    preview.resize(1000, 800);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY(preview.settled());
    const QImage shown = preview.grab().toImage();
    for (const geometry::ChartPair& pair : chart.pairs) {
      const QColor colour(QString::fromStdString(pair.colour));
      QVERIFY2(svg.contains("stroke=\"" + colour.name() + "\"", Qt::CaseInsensitive), pair.name.c_str());
      const QString abgr = QStringLiteral("ff%1%2%3")
                               .arg(colour.blue(), 2, 16, QChar('0'))
                               .arg(colour.green(), 2, 16, QChar('0'))
                               .arg(colour.red(), 2, 16, QChar('0'));
      QVERIFY2(kml.contains("<color>" + abgr + "</color>"), pair.name.c_str());
      QVERIFY2(pixelsOf(pdf, colour) > 200, pair.name.c_str());
      QVERIFY2(pixelsOf(shown, colour) > 200, pair.name.c_str());
    }
    QVERIFY(pixelsOf(pdf, blue, 12) < 20);
    QVERIFY(pixelsOf(shown, blue, 12) < 20);
  }
};

QTEST_MAIN(OverlayTest)
#include "overlay_test.moc"
