// SPDX-License-Identifier: MIT
#include "output/print.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "numeric/text.h"
#include "output/overlay.h"
#include "output/print_layout.h"
#include "plot/coverage_painter.h"
#include "plot/tile_marks_painter.h"

namespace hg::output {

namespace {

// Black for text and marks; the dark red for tile outlines and names on the assembly picture.
const QColor kMarkColour(0, 0, 0);
const QColor kTileColour(0xa0, 0x20, 0x20);

QString text(grid::Single v) { return QString::fromStdString(numeric::singleText(v)); }

// "р2 с3": the tile in row 2, column 3, counted from 1 at the north-west.
QString tileName(int row, int column) { return QStringLiteral("р%1 с%2").arg(row + 1).arg(column + 1); }

// Draws the assembly page and each tile page on one painter in device units. It holds references
// to the painter, lattice, options and `over`, so these must outlive it. `page_` and `chart_` are
// built in the initializer list from `legend_` and `layers()`, which relies on the fields'
// declaration order.
class Tiler {
 public:
  Tiler(QPainter& painter, const geometry::Lattice& lattice, const OverlayOptions& options,
        const std::vector<plot::PairLayer>& over, const TilePlan& plan, double unitsPerMm, double yStretch,
        QSizeF printableMm, QString paperName)
      : p_(painter),
        lattice_(lattice),
        options_(options),
        over_(over),
        legend_(overlayLegend(lattice.values, options.legend)),
        plan_(plan),
        u_(unitsPerMm),
        yStretch_(yStretch),
        printableMm_(printableMm),
        paperName_(std::move(paperName)),
        page_(overlayPage(lattice.values, std::size_t(legend_.lines.size()), unitsPerMm)),
        chart_(layers(), frameOf(page_), plot::Scale{unitsPerMm, 0, 0}) {}

  void assembly() {
    begin();
    // The printable area converted from mm to device units; its top left is the painter's origin.
    const QRectF area(0, 0, mm(printableMm_.width()), mm(printableMm_.height()));
    double y = 0;
    // Each `paragraph` returns its height, so `y` moves down past every block in turn.
    y += paragraph(QStringLiteral("Накладка гиперболической сетки: сборка из листов"), area.width(), y, 5, true);
    const grid::RunValues& v = lattice_.values;
    const QStringList lines = {
        QStringLiteral("Листов с накладкой: %1 (рядов: %2, столбцов: %3), всего страниц с этой: %4. Бумага: %5.")
            .arg(plan_.tiles())
            .arg(plan_.rows)
            .arg(plan_.columns)
            .arg(plan_.pages())
            .arg(paperName_),
        QStringLiteral("Масштаб 1:%1, линии %2. Соседние листы перекрываются на %3 мм.")
            .arg(QString::fromStdString(scaleText(v)), linesSummary())
            .arg(kTileOverlapMm),
        QStringLiteral("1. Печатайте в масштабе 100 %, без подгонки под размер страницы. Проверьте линейкой "
                       "контрольный отрезок на поле листа: он ровно 100 мм."),
        QStringLiteral("2. Обрежьте листы по меткам реза в углах: левое поле у всех листов, кроме первого "
                       "столбца, верхнее — у всех, кроме первого ряда."),
        QStringLiteral("3. Кладите каждый лист на соседа слева и сверху: обрезанный край — по рискам "
                       "перекрытия на поле соседа, метки совмещения (круг с крестом) — одна на другую. "
                       "Скрепите."),
        QStringLiteral("4. Совмещайте накладку с картой по крестам километровой сетки: их значения в км "
                       "подписаны у рамки, как на карте."),
    };
    y += mm(2);
    for (const QString& line : lines) y += paragraph(line, area.width(), y, 3, false) + mm(1);
    y += mm(3);
    // The picture gets whatever height the text leaves; `picture` draws nothing if none is left.
    picture(QRectF(0, y, area.width(), area.height() - y));
    // Matches the `save` in `begin`.
    p_.restore();
  }

  // The window sits `kTileBandMm` inside the printable area on every side. The translation moves
  // the overlay point (column * stepX, row * stepY) onto the window's top left, and the clip, set
  // after it, is given in overlay coordinates: with a step of 170 mm, column 1 shows overlay x
  // from 170 mm onward.
  void tile(int row, int column, int pageNumber) {
    begin();
    const QRectF window(mm(kTileBandMm), mm(kTileBandMm), mm(plan_.windowWidth), mm(plan_.windowHeight));
    // The overlay's part, at 1 mm of the page to 1 mm of paper.
    p_.save();
    const QPointF origin(mm(column * plan_.stepX), mm(row * plan_.stepY));
    p_.translate(window.topLeft() - origin);
    p_.setClipRect(QRectF(origin, window.size()));
    // The whole page is painted on each tile and the clip keeps only the window; `chart_` is
    // reused, so captions sit in the same place on every tile and match across the overlaps.
    paintOverlayPage(p_, chart_, lattice_.values, legend_, page_, plot::Scale{u_, 0, 0}, options_.legend.frame.get(),
                     options_.coverage);
    // Drops the translation and clip, so the marks and notes are drawn in page coordinates.
    p_.restore();

    // Each side's flag is true only where a neighbouring tile exists; the first row and column
    // have no north or west marks.
    plot::paintTileMarks(p_, {.left = window.left(),
                              .top = window.top(),
                              .width = window.width(),
                              .height = window.height(),
                              .unitsPerMm = u_,
                              .overlapMm = kTileOverlapMm,
                              .west = column > 0,
                              .east = column + 1 < plan_.columns,
                              .north = row > 0,
                              .south = row + 1 < plan_.rows});
    notes(window, row, column, pageNumber);
    // Matches the `save` in `begin`.
    p_.restore();
  }

 private:
  // Lengths in mm become device units along x; `begin`'s vertical scale makes the same units right
  // along y.
  double mm(double millimetres) const { return millimetres * u_; }

  // The overlay's own layers first, with `over_` appended after them.
  std::vector<plot::PairLayer> layers() const {
    std::vector<plot::PairLayer> all = overlayLayers(lattice_, options_);
    all.insert(all.end(), over_.begin(), over_.end());
    return all;
  }

  // The first and end lines as the window's captions give them: "210 – 814",
  // for a chart each pair's: "ВЩ1 210 – 814, ВЩ2 …".
  QString linesSummary() const {
    const std::vector<LegendPair>& pairs = options_.legend.pairs;
    // With fewer than two legend pairs the summary is the lattice's own first and end lines.
    if (pairs.size() < 2) return text(lattice_.values.Gmin) + QStringLiteral(" – ") + text(lattice_.values.Gmax);
    QStringList each;
    for (const LegendPair& pair : pairs) {
      each << QString::fromStdString(pair.name) + u' ' + text(pair.values.Gmin) + QStringLiteral(" – ") +
                  text(pair.values.Gmax);
    }
    return each.join(QStringLiteral(", "));
  }

  // Each page in the device's units of its width, stretched to its height's.
  void begin() {
    p_.save();
    p_.resetTransform();
    p_.scale(1, yStretch_);
    p_.setRenderHint(QPainter::Antialiasing);
    p_.setRenderHint(QPainter::TextAntialiasing);
  }

  void pen(const QColor& colour, double widthMm, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, mm(widthMm), style);
    // Flat caps end lines exactly at their points, so ticks and the scale bar are not lengthened
    // by the pen's width.
    pen.setCapStyle(Qt::FlatCap);
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
  }

  void font(double heightMm, bool bold = false) { p_.setFont(plot::textFont(mm(heightMm), bold)); }

  // A wrapped paragraph at `top`; returns its height.
  double paragraph(const QString& line, double width, double top, double heightMm, bool bold) {
    font(heightMm, bold);
    p_.setPen(kMarkColour);
    // A box 1000 mm tall leaves the height unbounded in practice; the measured rectangle's height
    // is what the caller adds to `y`.
    const QRectF box(0, top, width, mm(1000));
    const QRectF used = QFontMetricsF(p_.font()).boundingRect(box, Qt::TextWordWrap, line);
    p_.drawText(box, Qt::TextWordWrap, line);
    return used.height();
  }

  // The overlay and its tiles, as small as fits into `area`.
  void picture(const QRectF& area) {
    // The tiles' total span: with 3 columns, a step of 170 and a window of 190 mm, 2 * 170 + 190 =
    // 530 mm.
    const double spanX = (plan_.columns - 1) * plan_.stepX + plan_.windowWidth;
    const double spanY = (plan_.rows - 1) * plan_.stepY + plan_.windowHeight;
    // One shrink factor fits both the span's width and height into the area.
    const double k = std::min(area.width() / mm(spanX), area.height() / mm(spanY));
    // The negated test also returns on zero, negative or NaN, as when no height is left.
    if (!(k > 0)) return;
    const double units = u_ * k;
    // Centred across the area, at its top.
    const QPointF origin(area.left() + (area.width() - mm(spanX) * k) / 2, area.top());
    // The page is laid out again at the shrunken units, so its frame and legend box match the
    // small picture.
    const OverlayPage small = overlayPage(lattice_.values, std::size_t(legend_.lines.size()), units);
    p_.save();
    p_.translate(origin);
    // The page's outline, the legend's place and the sheet's lines.
    pen(QColor(0xb0, 0xb0, 0xb0), 0.15);
    p_.drawRect(QRectF(0, 0, small.width, small.height));
    p_.fillRect(QRectF(small.legend.left, small.legend.top, small.legend.width, small.legend.height),
                QColor(0xe8, 0xe8, 0xe8));
    std::vector<plot::PairLayer> layers = this->layers();
    // Points and numbers are left out of the preview; only the lines are drawn.
    for (plot::PairLayer& layer : layers) layer.points = layer.numbered = false;
    plot::ChartPainter(std::move(layers), frameOf(small), plot::Scale{units, mm(0.12), 0}).paint(p_);
    // Starts at 2, with page 1 the assembly sheet, and counts row by row as `printTiles` does, so
    // each label names its real page.
    int pageNumber = 2;
    for (int row = 0; row < plan_.rows; ++row) {
      for (int column = 0; column < plan_.columns; ++column, ++pageNumber) {
        // Tile rectangles in the preview's units, laid out like the windows on the full page.
        const QRectF tile(column * plan_.stepX * units, row * plan_.stepY * units, plan_.windowWidth * units,
                          plan_.windowHeight * units);
        pen(kTileColour, 0.3, Qt::DashLine);
        p_.drawRect(tile);
        // The label height is 3.5 mm at most, and smaller on small tiles: a quarter of the tile's
        // height or a sixth of its width.
        const double h = std::min({mm(3.5), tile.height() / 4, tile.width() / 6});
        p_.setFont(plot::textFont(h));
        p_.setPen(kTileColour);
        p_.drawText(tile, Qt::AlignCenter, tileName(row, column) + QStringLiteral("\nстр. %1").arg(pageNumber));
      }
    }
    p_.restore();
  }

  // The tile's name and page, its neighbours on each side and the bar that
  // checks the scale of the print.
  void notes(const QRectF& w, int row, int column, int pageNumber) {
    font(2.5);
    p_.setPen(kMarkColour);
    const double band = mm(kTileBandMm), inset = mm(2);
    // Both bands leave out an inset at each end and the overlap strip at the right.
    const double usable = w.width() - mm(kTileOverlapMm) - 2 * inset;
    const QRectF top(w.left() + inset, w.top() - band, usable, band);
    const QRectF bottom(w.left() + inset, w.bottom(), usable, band);
    const grid::RunValues& v = lattice_.values;
    p_.drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Лист %1 (стр. %2 из %3) · 1:%4 · линии %5")
                    .arg(tileName(row, column))
                    .arg(pageNumber)
                    .arg(plan_.pages())
                    .arg(QString::fromStdString(scaleText(v)), linesSummary()));
    // Neighbour names are drawn only where a neighbour exists, up in the top band and down in the
    // bottom one, both right-aligned.
    if (row > 0)
      p_.drawText(top, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("↑ ") + tileName(row - 1, column));
    if (row + 1 < plan_.rows) {
      p_.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("↓ ") + tileName(row + 1, column));
    }
    // Rotates about a point beside the window, halfway down the part not covered by the overlap,
    // so the side names read along the edge.
    const auto sideways = [&](double x, double angle, const QString& name) {
      p_.save();
      p_.translate(x, w.top() + (w.height() - mm(kTileOverlapMm)) / 2);
      p_.rotate(angle);
      // A rectangle centred on the rotated origin, as long as the window is tall.
      p_.drawText(QRectF(-w.height() / 2, -band / 2, w.height(), band), Qt::AlignCenter, name);
      p_.restore();
    };
    if (column > 0) sideways(w.left() - band / 2, -90, QStringLiteral("← ") + tileName(row, column - 1));
    if (column + 1 < plan_.columns)
      sideways(w.right() + band / 2, 90, tileName(row, column + 1) + QStringLiteral(" →"));

    // The bar: 100 mm (50 on narrow paper) between two ticks.
    const double barMm = w.width() >= mm(150) ? 100 : w.width() >= mm(90) ? 50 : 0;
    if (barMm > 0) {
      const double x0 = w.left() + inset, y = w.bottom() + band / 2;
      pen(kMarkColour, 0.2);
      p_.drawLine(QPointF(x0, y), QPointF(x0 + mm(barMm), y));
      // A tick 1.5 mm above and below at each end of the bar.
      for (double x : {x0, x0 + mm(barMm)}) p_.drawLine(QPointF(x, y - mm(1.5)), QPointF(x, y + mm(1.5)));
      p_.setPen(kMarkColour);
      p_.drawText(QRectF(x0 + mm(barMm) + mm(2), w.bottom(), mm(40), band), Qt::AlignLeft | Qt::AlignVCenter,
                  QStringLiteral("%1 мм при печати 100 %").arg(barMm));
    }
  }

  QPainter& p_;
  const geometry::Lattice& lattice_;
  const OverlayOptions& options_;
  const std::vector<plot::PairLayer>& over_;
  OverlayLegend legend_;
  TilePlan plan_;
  double u_;
  double yStretch_;
  QSizeF printableMm_;
  QString paperName_;
  OverlayPage page_;          // in the device's units
  plot::ChartPainter chart_;  // its texts placed once for every tile
};

}  // namespace

namespace {

// The negated test also fails on NaN: the sheet needs a north above its south, an east beyond its
// west and a positive `c`.
Outcome<TilePlan> planOn(const QPagedPaintDevice& device, const grid::RunValues& v, const LegendNotes& notes) {
  if (!(v.Xn > v.Xs && v.Ye > v.Yw && v.c > 0)) return Failure(FailureCode::PrintSheetNoArea);
  // True scale whatever the margins: the printable area in mm.
  const QRectF printable = device.pageLayout().paintRect(QPageLayout::Millimeter);
  // The legend's line count sets the page's height, so it has to be known before planning.
  const OverlayPage pageMm = overlayPageMm(v, output::legendLines(v, notes).size());
  return planTiles(pageMm.width, pageMm.height, printable.width(), printable.height());
}

}  // namespace

// Uses the same plan as `printTiles`, so the count matches the pages it would draw.
Outcome<int> printPages(const QPagedPaintDevice& device, const grid::RunValues& values, const LegendNotes& notes) {
  const Outcome<TilePlan> plan = planOn(device, values, notes);
  if (!plan) return plan.failure();
  return plan->pages();
}

Outcome<Printed> printTiles(QPagedPaintDevice& device, const geometry::Lattice& lattice,
                            const OverlayOptions& options, const QString& paperName,
                            const std::function<bool(int page, int pages)>& progress,
                            const std::vector<plot::PairLayer>& over) {
  const Outcome<TilePlan> plan = planOn(device, lattice.values, options.legend);
  if (!plan) return plan.failure();
  const Printed whole{plan->pages(), 0};
  // The device's own units per mm.
  const double unitsPerMmX = device.logicalDpiX() / 25.4, unitsPerMmY = device.logicalDpiY() / 25.4;
  if (!(unitsPerMmX > 0 && unitsPerMmY > 0)) return Failure(FailureCode::PrinterNoResolution);
  const QRectF printable = device.pageLayout().paintRect(QPageLayout::Millimeter);

  QPainter painter;
  // Page 1 is offered to `progress` before the painter starts, so stopping at once leaves the
  // device untouched and reports stoppedAt 1.
  if (progress && !progress(1, whole.pages)) return Printed{whole.pages, 1};
  if (!painter.begin(&device)) return Failure(FailureCode::PrinterNotStarted);
  // The vertical stretch is the y resolution over the x one; it is 1 when both are equal.
  Tiler tiler(painter, lattice, options, over, *plan, unitsPerMmX, unitsPerMmY / unitsPerMmX, printable.size(),
              paperName);
  // The assembly page is the page open when the painter began; each tile below asks for a new one
  // first.
  tiler.assembly();
  int pageNumber = 2;
  for (int row = 0; row < plan->rows; ++row) {
    for (int column = 0; column < plan->columns; ++column, ++pageNumber) {
      // A stop ends the painter so the pages already drawn are completed, and reports the page
      // that was not drawn.
      if (progress && !progress(pageNumber, whole.pages)) {
        painter.end();
        return Printed{whole.pages, pageNumber};
      }
      if (!device.newPage()) return Failure(FailureCode::PrinterRefusedPage);
      tiler.tile(row, column, pageNumber);
    }
  }
  if (!painter.end()) return Failure(FailureCode::PrinterFailed);
  return whole;
}

Outcome<std::string> tiledPdf(const geometry::Lattice& lattice, const OverlayOptions& options) {
  const Paper* paper = findPaper(options.paper);
  // An unknown paper name fails before any drawing, quoting the name.
  if (!paper) return Failure(FailureCode::DrawingUnknownPaper, {Quoted(options.paper)});
  const OverlayPage pageMm = overlayPageMm(lattice.values, legendLines(lattice.values, options.legend).size());
  bool landscape = false;
  // Only the orientation is kept from this plan; `printTiles` plans again from the writer's page
  // layout.
  if (const Outcome<TilePlan> plan = planPdfTiles(pageMm, *paper, landscape); !plan) return plan.failure();

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(overlayTitle(lattice, options.legend));
    writer.setCreator(QStringLiteral("hypergrid"));
    // 1200 dpi, about 47.24 device units per mm.
    writer.setResolution(1200);
    const QString name = QString::fromUtf8(paper->name.data(), qsizetype(paper->name.size()));
    // With `FuzzyMatch`, Qt maps these dimensions to its standard size where they match one.
    const QPageSize size(QSizeF(paper->widthMm, paper->heightMm), QPageSize::Millimeter, name,
                         QPageSize::FuzzyMatch);
    const double m = kPdfPrinterMarginPoints;
    writer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(m, m, m, m), QPageLayout::Point));
    const QString paperName = name + (landscape ? QStringLiteral(", альбомная") : QStringLiteral(", книжная"));
    // No progress callback, so every page is drawn unless a step fails.
    if (const Outcome<Printed> printed = printTiles(writer, lattice, options, paperName); !printed) {
      return printed.failure();
    }
  }
  return std::string(buffer.data().constData(), std::size_t(buffer.data().size()));
}

}  // namespace hg::output
