#include "output/overlay.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cmath>

#include "numeric/text.h"

namespace hg::output {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

std::string toBytes(const QByteArray& data) { return std::string(data.constData(), std::size_t(data.size())); }

QRectF rectOf(const Box& b) { return {b.left, b.top, b.width, b.height}; }

// A chart's further pairs, each in its colour with its numbers.
void paintOtherPairs(QPainter& painter, const OverlayOptions& options, const OverlayPage& page,
                     const plot::Scale& scale) {
  const QRectF frame(page.frame.left, page.frame.top, page.frame.width, page.frame.height);
  for (const OverlayPair& pair : options.otherPairs) {
    plot::paintCourses(painter, *pair.lattice, frame, scale, QColor(QString::fromStdString(pair.colour)),
                       Qt::SolidLine, true);
  }
}

// The overlay on one page of its own size (PDF), or as SVG.
class PageDrawing : public Drawing {
 public:
  std::string pdf(const geometry::Lattice& lattice, const OverlayOptions& options,
                  std::string& bytes) const override {
    const QStringList legend = legendTexts(lattice.values, options.legend);
    // The page in whole points of 1/72 inch, as PDF keeps it: the margins take
    // the rest, so that the sheet keeps its true size.
    const OverlayPage pageMm = overlayPageMm(lattice.values, std::size_t(legend.size()));
    const QSizeF size(std::ceil(pageMm.width / kMmPerPoint - 1e-6) * kMmPerPoint,
                      std::ceil(pageMm.height / kMmPerPoint - 1e-6) * kMmPerPoint);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setTitle(overlayTitle(lattice));
      writer.setCreator(QStringLiteral("hypergrid"));
      constexpr int kDotsPerInch = 1200;
      writer.setResolution(kDotsPerInch);
      const QPageSize page(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
      writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));
      QPainter painter;
      if (!painter.begin(&writer)) return "Cannot draw the overlay as PDF";
      const double unitsPerMm = kDotsPerInch / 25.4;
      const OverlayPage onPage = overlayPage(lattice.values, std::size_t(legend.size()), unitsPerMm);
      paintOverlayPage(painter, lattice, legend, onPage, plot::Scale{unitsPerMm, 0, 0});
      paintOtherPairs(painter, options, onPage, plot::Scale{unitsPerMm, 0, 0});
      if (!painter.end()) return "Cannot draw the overlay as PDF";
    }
    bytes = toBytes(buffer.data());
    return {};
  }

  std::string svg(const geometry::Lattice& lattice, const OverlayOptions& options,
                  std::string& bytes) const override {
    const QStringList legend = legendTexts(lattice.values, options.legend);
    // User units of a tenth of a millimetre.
    constexpr double kUnitsPerMm = 10;
    const OverlayPage page = overlayPage(lattice.values, std::size_t(legend.size()), kUnitsPerMm);
    // Whole units, so that the stated size and the view box agree.
    const QSizeF units(std::ceil(page.width - 1e-6), std::ceil(page.height - 1e-6));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setTitle(overlayTitle(lattice));
      svg.setResolution(254);  // 254 units per inch: a unit is 0.1 mm
      svg.setSize(units.toSize());
      svg.setViewBox(QRectF(QPointF(0, 0), units));
      QPainter painter;
      if (!painter.begin(&svg)) return "Cannot draw the overlay as SVG";
      paintOverlayPage(painter, lattice, legend, page, plot::Scale{kUnitsPerMm, 0, 0});
      paintOtherPairs(painter, options, page, plot::Scale{kUnitsPerMm, 0, 0});
      if (!painter.end()) return "Cannot draw the overlay as SVG";
    }
    // The generator states the size in mm; the overlay is measured in cm.
    QString text = QString::fromUtf8(buffer.data());
    const QString widthCm = QString::number(units.width() / kUnitsPerMm / 10, 'g', 10);
    const QString heightCm = QString::number(units.height() / kUnitsPerMm / 10, 'g', 10);
    text.replace(QRegularExpression(QStringLiteral("<svg([^>]*?) width=\"[^\"]*\" height=\"[^\"]*\"")),
                 QStringLiteral("<svg\\1 width=\"%1cm\" height=\"%2cm\"").arg(widthCm, heightCm));
    bytes = text.toStdString();
    return {};
  }
};

}  // namespace

QString overlayTitle(const geometry::Lattice& lattice) {
  return QStringLiteral("Hyperbolic grid, lines %1 to %2")
      .arg(QString::fromStdString(numeric::singleText(lattice.values.Gmin)),
           QString::fromStdString(numeric::singleText(lattice.values.Gmax)));
}

QStringList legendTexts(const grid::RunValues& values, const LegendNotes& notes) {
  QStringList texts;
  for (const std::string& line : legendLines(values, notes)) texts << QString::fromStdString(line);
  return texts;
}

void paintOverlayPage(QPainter& painter, const geometry::Lattice& lattice, const QStringList& legend,
                      const OverlayPage& page, const plot::Scale& scale) {
  const QRectF frame = rectOf(page.frame);
  plot::paintLattice(painter, lattice, frame, scale);
  plot::paintKilometreGrid(painter, lattice.values, frame, kilometreGridStep(lattice.values), page.text, scale);
  plot::paintLegend(painter, legend, rectOf(page.legend), page.legendColumns, page.legendColumnWidth,
                    page.legendLineHeight, page.text);
}

const Drawing& overlayPageDrawing() {
  static const PageDrawing drawing;
  return drawing;
}

}  // namespace hg::output
