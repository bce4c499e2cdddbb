/*
 * Writes the overlay at true scale as a PDF or an SVG file. Both writers take the printed sheet's
 * size in mm, refuse a sheet without area, and draw the lattice with paintLattice into a frame of
 * that size in device units. Each returns an empty string on success or a message for the user.
 * The PDF page is the sheet's exact size, without margins, at 1200 dots per inch. The SVG is drawn
 * in tenths of a millimetre, then read back so its stated width and height can be given in cm.
 */
#include "overlay_files.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include "lattice_painter.h"

namespace hg::plot {

namespace {

QString cannotWrite(const QString& path) {
  return QStringLiteral("Cannot write the file %1").arg(path);
}

QString noArea() { return QStringLiteral("The sheet has no area to draw"); }

QString title(const grid::Lattice& lattice) {
  return QStringLiteral("Hyperbolic grid, lines %1 to %2")
      .arg(double(lattice.values.Gmin))
      .arg(double(lattice.values.Gmax));
}

}  // namespace

QString writeOverlayPdf(const grid::Lattice& lattice, const QString& path) {
  const QSizeF size = printedSizeMm(lattice.values);
  // Written as a negation so that a NaN size is refused too.
  if (!(size.width() > 0 && size.height() > 0)) return noArea();

  QPdfWriter writer(path);
  writer.setTitle(title(lattice));
  writer.setCreator(QStringLiteral("hypergrid"));
  constexpr int kDotsPerInch = 1200;
  writer.setResolution(kDotsPerInch);
  // ExactMatch keeps the page at the sheet's own size rather than a nearby standard page size.
  const QPageSize page(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));

  QPainter painter;
  if (!painter.begin(&writer)) return cannotWrite(path);
  // 1200 / 25.4 is about 47.24 dots per mm, so a 200 mm side spans about 9449 dots.
  const double unitsPerMm = kDotsPerInch / 25.4;
  paintLattice(painter, lattice,
               QRectF(0, 0, size.width() * unitsPerMm, size.height() * unitsPerMm),
               Scale{unitsPerMm, 0, 0});
  return painter.end() ? QString() : cannotWrite(path);
}

QString writeOverlaySvg(const grid::Lattice& lattice, const QString& path) {
  const QSizeF size = printedSizeMm(lattice.values);
  if (!(size.width() > 0 && size.height() > 0)) return noArea();

  // User units of a tenth of a millimetre.
  constexpr double kUnitsPerMm = 10;
  const QSizeF units = size * kUnitsPerMm;
  {
    // The enclosing block ends the painter and the generator before the file is opened again for
    // reading.
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setTitle(title(lattice));
    svg.setResolution(254);  // 254 units per inch: a unit is 0.1 mm
    svg.setSize(units.toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), units));
    QPainter painter;
    if (!painter.begin(&svg)) return cannotWrite(path);
    paintLattice(painter, lattice, QRectF(QPointF(0, 0), units), Scale{kUnitsPerMm, 0, 0});
    if (!painter.end()) return cannotWrite(path);
  }

  // The generator states the size in mm; the overlay is measured in cm.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return cannotWrite(path);
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  // With 10 significant digits, a width of 523.4 mm gives "52.34".
  const QString widthCm = QString::number(size.width() / 10, 'g', 10);
  const QString heightCm = QString::number(size.height() / 10, 'g', 10);
  // Keeps the root element's other attributes (\1) and replaces only its width and height; where
  // the pattern finds no match, the text is written back unchanged.
  text.replace(QRegularExpression(QStringLiteral("<svg([^>]*?) width=\"[^\"]*\" height=\"[^\"]*\"")),
               QStringLiteral("<svg\\1 width=\"%1cm\" height=\"%2cm\"").arg(widthCm, heightCm));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
    return cannotWrite(path);
  }
  return {};
}

}  // namespace hg::plot
