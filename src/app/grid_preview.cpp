#include "app/grid_preview.h"

#include <QPainter>

#include "plot/lattice_painter.h"
#include "numeric/text.h"

namespace hg::app {

GridPreview::GridPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GridPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(800, 600);
}

void GridPreview::setLattice(geometry::Lattice lattice) {
  lattice_ = std::move(lattice);
  const auto text = [](grid::Single v) { return QString::fromStdString(numeric::singleText(v)); };
  setWindowTitle(QStringLiteral("Сетка: линии %1 – %2").arg(text(lattice_.values.Gmin), text(lattice_.values.Gmax)));
  update();
}

QRectF GridPreview::frame() const {
  const QSizeF sheet = plot::printedSizeMm(lattice_.values);
  const QRectF room = QRectF(rect()).adjusted(12, 12, -12, -12);
  if (!(sheet.width() > 0 && sheet.height() > 0) || room.isEmpty()) return {};
  const QSizeF fitted = sheet.scaled(room.size(), Qt::KeepAspectRatio);
  QRectF frame(QPointF(), fitted);
  frame.moveCenter(room.center());
  return frame;
}

void GridPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const QRectF f = frame();
  if (f.isEmpty()) return;
  const double unitsPerMm = f.width() / plot::printedSizeMm(lattice_.values).width();
  plot::paintLattice(painter, lattice_, f, plot::Scale{unitsPerMm, 1.2, 11});
}

}  // namespace hg::app
