#include "app/grid_preview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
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
  Canvas(const GridPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {}

  QRectF frame() const {
    const QSizeF sheet = plot::printedSizeMm(preview_.lattice_.values);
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
    const GridPreview& p = preview_;
    const double unitsPerMm = f.width() / plot::printedSizeMm(p.lattice_.values).width();
    const plot::Scale scale{unitsPerMm, 1.2, 11};
    for (const auto& [lattice, colour] : p.otherPairs_) {
      plot::paintCourses(painter, lattice, f, scale, colour, Qt::SolidLine, true);
    }
    if (p.planeShown_ || !p.trueLattice_) plot::paintLattice(painter, p.lattice_, f, scale);
    if (!p.trueLattice_) return;
    if (p.planeShown_) {
      plot::paintCourses(painter, *p.trueLattice_, f, scale, kTrueLineColour);
    } else {
      plot::paintLattice(painter, *p.trueLattice_, f, scale);
    }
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
}

void GridPreview::setLattice(geometry::Lattice lattice) {
  lattice_ = std::move(lattice);
  const auto text = [](grid::Single v) { return QString::fromStdString(numeric::singleText(v)); };
  setWindowTitle(QStringLiteral("Сетка: линии %1 – %2").arg(text(lattice_.values.Gmin), text(lattice_.values.Gmax)));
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
