// SPDX-License-Identifier: MIT
#include "output/overlay.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "numeric/text.h"
#include "output/xml_text.h"
#include "plot/sheet_frame_painter.h"
#include "plot/coverage_painter.h"

namespace hg::output {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

std::string toBytes(const QByteArray& data) { return std::string(data.constData(), std::size_t(data.size())); }

QRectF rectOf(const Box& b) { return {b.left, b.top, b.width, b.height}; }

// The painter could not start or finish the drawing.
Failure cannotDraw(const char* kind) {
  return Failure(FailureCode::DrawingCannotDraw, {FailureArgument::own(kind)});
}

// The overlay on one page of its own size (PDF), or as SVG.
class PageDrawing : public Drawing {
 public:
  Outcome<std::string> pdf(const geometry::Lattice& lattice, const OverlayOptions& options) const override {
    const OverlayLegend legend = overlayLegend(lattice.values, options.legend);
    // The page in whole points of 1/72 inch, as PDF keeps it: the margins take
    // the rest, so that the sheet keeps its true size.
    const OverlayPage pageMm = overlayPageMm(lattice.values, std::size_t(legend.lines.size()));
    const QSizeF size(std::ceil(pageMm.width / kMmPerPoint - 1e-6) * kMmPerPoint,
                      std::ceil(pageMm.height / kMmPerPoint - 1e-6) * kMmPerPoint);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setTitle(overlayTitle(lattice, options.legend));
      writer.setCreator(QStringLiteral("hypergrid"));
      constexpr int kDotsPerInch = 1200;
      writer.setResolution(kDotsPerInch);
      const QPageSize page(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
      writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));
      QPainter painter;
      if (!painter.begin(&writer)) return cannotDraw("PDF");
      const double unitsPerMm = kDotsPerInch / 25.4;
      const OverlayPage onPage = overlayPage(lattice.values, std::size_t(legend.lines.size()), unitsPerMm);
      const plot::Scale scale{unitsPerMm, 0, 0};
      plot::ChartPainter chart(overlayLayers(lattice, options), frameOf(onPage), scale);
      paintOverlayPage(painter, chart, lattice.values, legend, onPage, scale, options.legend.frame.get(),
                       options.coverage);
      if (!painter.end()) return cannotDraw("PDF");
    }
    return toBytes(buffer.data());
  }

  Outcome<std::string> svg(const geometry::Lattice& lattice, const OverlayOptions& options) const override {
    const OverlayLegend legend = overlayLegend(lattice.values, options.legend);
    // User units of a tenth of a millimetre.
    constexpr double kUnitsPerMm = 10;
    const OverlayPage page = overlayPage(lattice.values, std::size_t(legend.lines.size()), kUnitsPerMm);
    // Whole units, so that the stated size and the view box agree.
    const QSizeF units(std::ceil(page.width - 1e-6), std::ceil(page.height - 1e-6));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      // The generator writes the title as it is given, markup and all.
      svg.setTitle(QString::fromStdString(xmlText(overlayTitle(lattice, options.legend).toStdString())));
      // The file names its maker, not the toolkit it was drawn with.
      const std::string& version = options.legend.version;
      svg.setDescription(QStringLiteral("hypergrid%1: overlay of a hyperbolic navigation grid, 1 cm of the sheet "
                                        "on 1 cm of paper")
                             .arg(version.empty() ? QString() : u' ' + QString::fromStdString(version)));
      svg.setResolution(254);  // 254 units per inch: a unit is 0.1 mm
      svg.setSize(units.toSize());
      svg.setViewBox(QRectF(QPointF(0, 0), units));
      QPainter painter;
      if (!painter.begin(&svg)) return cannotDraw("SVG");
      const plot::Scale scale{kUnitsPerMm, 0, 0};
      plot::ChartPainter chart(overlayLayers(lattice, options), frameOf(page), scale);
      paintOverlayPage(painter, chart, lattice.values, legend, page, scale, options.legend.frame.get(),
                       options.coverage);
      if (!painter.end()) return cannotDraw("SVG");
    }
    // The generator states the size in mm; the overlay is measured in cm. Only
    // the opening tag is rewritten: the drawing may be hundreds of megabytes.
    const QByteArray& data = buffer.data();
    const qsizetype tagStart = data.indexOf("<svg");
    const qsizetype tagEnd = tagStart < 0 ? 0 : std::max<qsizetype>(data.indexOf('>', tagStart), 0);
    QString tag = QString::fromUtf8(data.first(tagEnd));
    const QString widthCm = QString::number(units.width() / kUnitsPerMm / 10, 'g', 10);
    const QString heightCm = QString::number(units.height() / kUnitsPerMm / 10, 'g', 10);
    tag.replace(QRegularExpression(QStringLiteral("<svg([^>]*?) width=\"[^\"]*\" height=\"[^\"]*\"")),
                QStringLiteral("<svg\\1 width=\"%1cm\" height=\"%2cm\"").arg(widthCm, heightCm));
    const QByteArray head = tag.toUtf8();
    std::string bytes;
    bytes.reserve(std::size_t(head.size()) + std::size_t(data.size() - tagEnd));
    bytes.append(head.constData(), std::size_t(head.size()));
    bytes.append(data.constData() + tagEnd, std::size_t(data.size() - tagEnd));
    buffer.close();
    buffer.setData(QByteArray());
    // A name of the coordinate reference or of the chart may hold characters
    // XML does not allow; the generator writes them as they are.
    keepXmlCharacters(bytes);
    return bytes;
  }
};

}  // namespace

QString overlayTitle(const geometry::Lattice& lattice, const LegendNotes& notes) {
  // A document's title goes into its XML metadata.
  std::string title = chartTitle(lattice.values, notes.pairs);
  keepXmlCharacters(title);
  return QString::fromStdString(title);
}

OverlayLegend overlayLegend(const grid::RunValues& values, const LegendNotes& notes) {
  OverlayLegend legend;
  for (const std::string& line : legendLines(values, notes)) legend.lines << QString::fromStdString(line);
  for (const std::string& colour : legendColours(values, notes)) {
    legend.swatches << (colour.empty() ? QColor() : QColor(QString::fromStdString(colour)));
  }
  return legend;
}

std::vector<plot::PairLayer> overlayLayers(const geometry::Lattice& first, const OverlayOptions& options) {
  const std::vector<LegendPair>& pairs = options.legend.pairs;
  const bool chart = !options.otherPairs.empty() || pairs.size() > 1;
  const auto name = [&pairs](std::size_t n) {
    return n < pairs.size() ? QString::fromStdString(pairs[n].name) : QStringLiteral("ВЩ%1").arg(n + 1);
  };
  std::vector<plot::PairLayer> layers;
  plot::PairLayer layer{&first};
  // On a standard sheet each pair only within its frame, cut in ground metres
  // rather than by the painter's clip, which an SVG does not keep.
  const auto within = [&options](plot::PairLayer& layer) {
    if (!options.legend.frame || options.legend.frame->ring.size() < 4) return;
    layer.kept = std::make_shared<const geometry::Lattice>(
        geometry::clippedToOutline(*layer.lattice, *options.legend.frame));
    layer.lattice = layer.kept.get();
  };
  within(layer);
  if (chart) {
    layer.colour = !pairs.empty() ? QColor(QString::fromStdString(pairs.front().colour))
                                  : QColor(QString::fromStdString(geometry::pairColour(0)));
    layer.slave = name(0);
  }
  layers.push_back(layer);
  for (std::size_t n = 0; n < options.otherPairs.size(); ++n) {
    const OverlayPair& pair = options.otherPairs[n];
    layers.push_back(
        {pair.lattice, QColor(QString::fromStdString(pair.colour)), Qt::SolidLine, true, true, name(n + 1)});
    within(layers.back());
  }
  return layers;
}

void paintOverlayPage(QPainter& painter, plot::ChartPainter& chart, const grid::RunValues& values,
                      const OverlayLegend& legend, const OverlayPage& page, const plot::Scale& scale,
                      const geometry::SheetOutline* sheet, const geometry::CoverageMap* coverage,
                      std::vector<plot::PlacedLabel>* placed) {
  const QRectF frame = frameOf(page);
  const QRectF whole(0, 0, page.width, page.height);
  chart.paint(painter);
  // Every text placed among those before it, in order of importance.
  std::vector<plot::PlacedLabel> taken = chart.labels();
  if (sheet) plot::paintSheetOutline(painter, *sheet, values, frame, page.text, scale, &taken, whole);
  if (coverage) plot::paintCoverage(painter, values, *coverage, frame, scale, taken, QRectF());
  plot::paintKilometreGrid(painter, values, frame, kilometreGridStep(values), page.text, scale, &taken, whole);
  if (placed) *placed = std::move(taken);
  plot::paintLegend(painter, legend.lines, rectOf(page.legend), page.legendColumns, page.legendColumnWidth,
                    page.legendLineHeight, page.text, legend.swatches);
}

const Drawing& overlayPageDrawing() {
  static const PageDrawing drawing;
  return drawing;
}

}  // namespace hg::output
