#include "app/grid_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "numeric/text.h"
#include "output/overlay.h"

namespace hg::app {

// The drawing area: the overlay's page, as large as fits, its texts no
// smaller than the window's.
class GridPreview::Canvas : public QWidget {
 public:
  Canvas(const geometry::Lattice& lattice, const QStringList& legend, QWidget* parent)
      : QWidget(parent), lattice_(lattice), legend_(legend) {}

  static constexpr double kLeastText = 11, kLeastPen = 1.2;

  // The page in this widget's coordinates, with the units per mm of paper of
  // its sheet; an empty page when nothing fits.
  output::OverlayPage page(double& unitsPerMm) const {
    const grid::RunValues& v = lattice_.values;
    const QRectF room = QRectF(rect()).adjusted(12, 12, -12, -12);
    if (!(v.Xn > v.Xs && v.Ye > v.Yw && v.c > 0) || room.isEmpty()) return {};
    const std::size_t lines = std::size_t(legend_.size());
    const output::OverlayPage trueSize = output::overlayPageMm(v, lines);
    // The margins keep their text size as the sheet shrinks: fit by steps.
    double u = std::min(room.width() / trueSize.width, room.height() / trueSize.height);
    output::OverlayPage page;
    for (int step = 0; step < 12 && u > 0; ++step) {
      page = output::overlayPage(v, lines, u, kLeastText);
      const double k = std::min(room.width() / page.width, room.height() / page.height);
      if (k >= 1 && k < 1.0005) break;
      u *= std::min(k, 1.5);
    }
    if (!(u > 0) || !(page.width <= room.width() + 0.5 && page.height <= room.height() + 0.5) ||
        page.frame.width < 1 || page.frame.height < 1) {
      return {};
    }
    // Centred in the room.
    const double dx = room.left() + (room.width() - page.width) / 2;
    const double dy = room.top() + (room.height() - page.height) / 2;
    for (output::Box* b : {&page.frame, &page.legend}) {
      b->left += dx;
      b->top += dy;
    }
    unitsPerMm = u;
    return page;
  }

  QRectF frame() const {
    double u = 0;
    const output::OverlayPage p = page(u);
    return p.frame.width > 0 ? QRectF(p.frame.left, p.frame.top, p.frame.width, p.frame.height) : QRectF();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    double u = 0;
    const output::OverlayPage p = page(u);
    if (!(p.frame.width > 0)) return;
    output::paintOverlayPage(painter, lattice_, legend_, p, plot::Scale{u, kLeastPen, kLeastText});
  }

 private:
  const geometry::Lattice& lattice_;
  const QStringList& legend_;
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
  canvas_ = new Canvas(lattice_, legend_, this);
  printButton_ = new QPushButton(QStringLiteral("Печать…"), this);
  printButton_->setObjectName("printButton");
  printButton_->setToolTip(QStringLiteral("Печать накладки в натуральную величину, по листам"));

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Система координат:"), this));
  bar->addWidget(crsEdit_, 1);
  bar->addWidget(printButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(bar);
  layout->addWidget(crsInfo_);
  layout->addWidget(canvas_, 1);

  connect(crsEdit_, &QLineEdit::editingFinished, this, [this] { emit crsEdited(crsEdit_->text().trimmed()); });
  connect(printButton_, &QPushButton::clicked, this, &GridPreview::printRequested);
}

// The CRS field loses its focus as the window's children are destroyed,
// after this window has ceased to be a GridPreview: it must not report that.
GridPreview::~GridPreview() { disconnect(crsEdit_, nullptr, this, nullptr); }

void GridPreview::setLattice(geometry::Lattice lattice) {
  lattice_ = std::move(lattice);
  const auto text = [](grid::Single v) { return QString::fromStdString(numeric::singleText(v)); };
  setWindowTitle(QStringLiteral("Сетка: линии %1 – %2").arg(text(lattice_.values.Gmin), text(lattice_.values.Gmax)));
  legend_ = output::legendTexts(lattice_.values, notes_);
  canvas_->update();
}

void GridPreview::setNotes(const output::LegendNotes& notes) {
  notes_ = notes;
  legend_ = output::legendTexts(lattice_.values, notes_);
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
