#include "app/grid_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "numeric/text.h"
#include "plot/lattice_painter.h"

namespace hg::app {

// The drawing area.
class GridPreview::Canvas : public QWidget {
 public:
  explicit Canvas(const geometry::Lattice& lattice, QWidget* parent)
      : QWidget(parent), lattice_(lattice) {}

  QRectF frame() const {
    const QSizeF sheet = plot::printedSizeMm(lattice_.values);
    const QRectF room = QRectF(rect()).adjusted(12, 12, -12, -12);
    if (!(sheet.width() > 0 && sheet.height() > 0) || room.isEmpty()) return {};
    const QSizeF fitted = sheet.scaled(room.size(), Qt::KeepAspectRatio);
    QRectF frame(QPointF(), fitted);
    frame.moveCenter(room.center());
    return frame;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QRectF f = frame();
    if (f.isEmpty()) return;
    const double unitsPerMm = f.width() / plot::printedSizeMm(lattice_.values).width();
    plot::paintLattice(painter, lattice_, f, plot::Scale{unitsPerMm, 1.2, 11});
  }

 private:
  const geometry::Lattice& lattice_;
};

GridPreview::GridPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GridPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(800, 640);

  crsEdit_ = new QLineEdit(this);
  crsEdit_->setObjectName("crsEdit");
  crsEdit_->setPlaceholderText(QStringLiteral("EPSG:NNNN, PROJ или WKT"));
  crsInfo_ = new QLabel(this);
  crsInfo_->setObjectName("crsInfo");
  crsInfo_->setWordWrap(true);
  canvas_ = new Canvas(lattice_, this);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Система координат:"), this));
  bar->addWidget(crsEdit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(bar);
  layout->addWidget(crsInfo_);
  layout->addWidget(canvas_, 1);

  connect(crsEdit_, &QLineEdit::editingFinished, this, [this] { emit crsEdited(crsEdit_->text().trimmed()); });
}

void GridPreview::setLattice(geometry::Lattice lattice) {
  lattice_ = std::move(lattice);
  const auto text = [](grid::Single v) { return QString::fromStdString(numeric::singleText(v)); };
  setWindowTitle(QStringLiteral("Сетка: линии %1 – %2").arg(text(lattice_.values.Gmin), text(lattice_.values.Gmax)));
  canvas_->update();
}

QRectF GridPreview::frame() const {
  const QRectF f = canvas_->frame();
  return f.isEmpty() ? f : f.translated(canvas_->pos());
}

void GridPreview::setCrs(const QString& text, const QString& description) {
  if (crsEdit_->text() != text) crsEdit_->setText(text);
  crsInfo_->setText(description);
}

QString GridPreview::crsText() const { return crsEdit_->text(); }

}  // namespace hg::app
