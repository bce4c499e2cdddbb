// The drawings of a run's grid: the overlay files at true scale and the
// preview window.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "grid/fake_window.h"
#include "app/grid_preview.h"
#include "output/overlay.h"
#include "plot/lattice_painter.h"

using namespace hg;

namespace {

using grid::testing::latticeOf;

// Writes an overlay as the window and the command line do; the message, if any.
QString write(output::FileKind kind, const geometry::Lattice& lattice, const QString& path) {
  return QString::fromStdString(
      output::exportFile(kind, lattice, path.toStdString(), output::ExportTools{&output::overlayDrawing(), nullptr}));
}

bool isWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

}  // namespace

class OverlayTest : public QObject {
  Q_OBJECT

 private slots:
  void pdfPageIsThePrintedSheet_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::newRow("1:100000") << "100000" << 1000.0 << 700.0;
    QTest::newRow("1:200000") << "200000" << 500.0 << 350.0;
  }
  void pdfPageIsThePrintedSheet() {
    QFETCH(QString, scale);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    auto entries = grid::testing::kDefaultEntries;
    entries[4] = scale.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("overlay.pdf");
    QCOMPARE(write(output::FileKind::OverlayPdf, latticeOf(entries), path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    const auto match = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(pdf);
    QVERIFY(match.hasMatch());
    // PDF measures in points of 1/72 inch; Qt keeps the page to whole points.
    const double pt = 25.4 / 72;
    QVERIFY(std::abs(match.captured(1).toDouble() * pt - widthMm) <= pt);
    QVERIFY(std::abs(match.captured(2).toDouble() * pt - heightMm) <= pt);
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
    QCOMPARE(width, QString("100cm"));
    QCOMPARE(height, QString("70cm"));
    QVERIFY(elements > 20);
  }

  void previewShowsLinesWhereThePointsAre() {
    app::GridPreview preview;
    preview.setLattice(latticeOf(grid::testing::kDefaultEntries));
    preview.resize(900, 650);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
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
    // Between the lines the sheet stays blank.
    QVERIFY(isWhite(image.pixel(frame.center().toPoint() + QPoint(0, 40))) ||
            isWhite(image.pixel(frame.center().toPoint() + QPoint(8, 40))));

    // Redrawn to the new size.
    preview.resize(400, 300);
    QVERIFY(preview.frame().width() < frame.width());
  }
};

QTEST_MAIN(OverlayTest)
#include "overlay_test.moc"
