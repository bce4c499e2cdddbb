#include "app/grid_preview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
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
  Canvas(const GridPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {}

  static constexpr double kLeastText = 11, kLeastPen = 1.2;

  // The page in this widget's coordinates, with the units per mm of paper of
  // its sheet; an empty page when nothing fits.
  output::OverlayPage page(double& unitsPerMm) const {
    const grid::RunValues& v = preview_.lattice_.values;
    const QRectF room = QRectF(rect()).adjusted(12, 12, -12, -12);
    if (!(v.Xn > v.Xs && v.Ye > v.Yw && v.c > 0) || room.isEmpty()) return {};
    const std::size_t lines = std::size_t(preview_.legend_.size());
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
    const output::OverlayPage page = this->page(u);
    if (!(page.frame.width > 0)) return;
    const GridPreview& p = preview_;
    const plot::Scale scale{u, kLeastPen, kLeastText};
    const bool trueAlone = p.trueLattice_ && !p.planeShown_;
    output::paintOverlayPage(painter, trueAlone ? *p.trueLattice_ : p.lattice_, p.legend_, page, scale);
    const QRectF f(page.frame.left, page.frame.top, page.frame.width, page.frame.height);
    for (const auto& [lattice, colour] : p.otherPairs_) {
      plot::paintCourses(painter, lattice, f, scale, colour, Qt::SolidLine, true);
    }
    if (p.trueLattice_ && p.planeShown_) plot::paintCourses(painter, *p.trueLattice_, f, scale, kTrueLineColour);
  }

 private:
  static inline const QColor kTrueLineColour{0xc0, 0x30, 0x20};
  const GridPreview& preview_;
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
  canvas_ = new Canvas(*this, this);
  printButton_ = new QPushButton(QStringLiteral("Печать…"), this);
  printButton_->setObjectName("printButton");
  printButton_->setToolTip(QStringLiteral("Печать накладки в натуральную величину, по листам"));
  model_ = new QComboBox(this);
  model_->setObjectName("modelChoice");
  model_->addItems({QStringLiteral("плоская сетка"), QStringLiteral("истинная сетка (эллипсоид)"),
                    QStringLiteral("обе: истинная пунктиром")});
  modelStatus_ = new QLabel(this);
  modelStatus_->setObjectName("modelStatus");
  modelStatus_->setWordWrap(true);

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Система координат:"), this));
  bar->addWidget(crsEdit_, 1);
  bar->addWidget(new QLabel(QStringLiteral("Модель:"), this));
  bar->addWidget(model_);
  bar->addWidget(printButton_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(bar);
  layout->addWidget(crsInfo_);
  layout->addWidget(canvas_, 1);
  layout->addWidget(modelStatus_);

  connect(model_, &QComboBox::currentIndexChanged, this, &GridPreview::modelChosen);
  // Only an edit by the user names a CRS; the text shown for the default does not.
  connect(crsEdit_, &QLineEdit::editingFinished, this, [this] {
    if (!crsEdit_->isModified()) return;
    crsEdit_->setModified(false);
    emit crsEdited(crsEdit_->text().trimmed());
  });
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

void GridPreview::setOtherPairs(std::vector<std::pair<geometry::Lattice, QColor>> pairs) {
  otherPairs_ = std::move(pairs);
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

void GridPreview::setTrueLattice(const geometry::Lattice* lattice, bool withPlane) {
  if (lattice) {
    trueLattice_ = *lattice;
  } else {
    trueLattice_.reset();
  }
  planeShown_ = withPlane || !lattice;
  const int index = !lattice ? 0 : withPlane ? 2 : 1;
  if (model_->currentIndex() != index) {
    const QSignalBlocker quiet(model_);
    model_->setCurrentIndex(index);
  }
  canvas_->update();
}

void GridPreview::setModelStatus(const QString& text) { modelStatus_->setText(text); }

}  // namespace hg::app
