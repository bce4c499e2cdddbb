#include "output/overlay.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include "numeric/text.h"
#include "plot/lattice_painter.h"

namespace hg::output {

namespace {

QString title(const geometry::Lattice& lattice) {
  return QStringLiteral("Hyperbolic grid, lines %1 to %2")
      .arg(QString::fromStdString(numeric::singleText(lattice.values.Gmin)),
           QString::fromStdString(numeric::singleText(lattice.values.Gmax)));
}

std::string toBytes(const QByteArray& data) { return std::string(data.constData(), std::size_t(data.size())); }

class OverlayDrawing : public Drawing {
 public:
  std::string pdf(const geometry::Lattice& lattice, std::string& bytes) const override {
    const QSizeF size = plot::printedSizeMm(lattice.values);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setTitle(title(lattice));
      writer.setCreator(QStringLiteral("hypergrid"));
      constexpr int kDotsPerInch = 1200;
      writer.setResolution(kDotsPerInch);
      const QPageSize page(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
      writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF()));
      QPainter painter;
      if (!painter.begin(&writer)) return "Cannot draw the overlay as PDF";
      const double unitsPerMm = kDotsPerInch / 25.4;
      plot::paintLattice(painter, lattice,
                         QRectF(0, 0, size.width() * unitsPerMm, size.height() * unitsPerMm),
                         plot::Scale{unitsPerMm, 0, 0});
      if (!painter.end()) return "Cannot draw the overlay as PDF";
    }
    bytes = toBytes(buffer.data());
    return {};
  }

  std::string svg(const geometry::Lattice& lattice, std::string& bytes) const override {
    const QSizeF size = plot::printedSizeMm(lattice.values);
    // User units of a tenth of a millimetre.
    constexpr double kUnitsPerMm = 10;
    const QSizeF units = size * kUnitsPerMm;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setTitle(title(lattice));
      svg.setResolution(254);  // 254 units per inch: a unit is 0.1 mm
      svg.setSize(units.toSize());
      svg.setViewBox(QRectF(QPointF(0, 0), units));
      QPainter painter;
      if (!painter.begin(&svg)) return "Cannot draw the overlay as SVG";
      plot::paintLattice(painter, lattice, QRectF(QPointF(0, 0), units),
                         plot::Scale{kUnitsPerMm, 0, 0});
      if (!painter.end()) return "Cannot draw the overlay as SVG";
    }
    // The generator states the size in mm; the overlay is measured in cm.
    QString text = QString::fromUtf8(buffer.data());
    const QString widthCm = QString::number(size.width() / 10, 'g', 10);
    const QString heightCm = QString::number(size.height() / 10, 'g', 10);
    text.replace(QRegularExpression(QStringLiteral("<svg([^>]*?) width=\"[^\"]*\" height=\"[^\"]*\"")),
                 QStringLiteral("<svg\\1 width=\"%1cm\" height=\"%2cm\"").arg(widthCm, heightCm));
    bytes = text.toStdString();
    return {};
  }
};

}  // namespace

const Drawing& overlayDrawing() {
  static const OverlayDrawing drawing;
  return drawing;
}

}  // namespace hg::output
