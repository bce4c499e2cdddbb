#include "app/grid_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/chart_document.h"
#include "numeric/text.h"
#include "output/coverage_features.h"
#include "output/overlay.h"
#include "plot/coverage_painter.h"
#include "plot/sheet_frame_painter.h"

namespace hg::app {

namespace {

QString lineText(grid::Single v) { return QString::fromStdString(numeric::singleText(v)); }

// Pair `n`'s lattice, sharing the chart that holds it rather than copied.
std::shared_ptr<const geometry::Lattice> latticeOf(const std::shared_ptr<const geometry::Chart>& chart,
                                                   std::size_t n) {
  return std::shared_ptr<const geometry::Lattice>(chart, &chart->pairs[n].lattice);
}

// The legend's font at `height` pixels, as plot::paintLegend draws it.
QFont legendFont(double height) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(height))));
  return f;
}

}  // namespace

// The drawing area: the overlay's page as large as fits, its texts no smaller
// than the window's. The sheet keeps the most room: the legend goes below it
// or beside it, with smaller text where the room is short, and is left out
// only when the sheet could not be drawn otherwise.
class GridPreview::Canvas : public QWidget {
 public:
  Canvas(const GridPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {}

  static constexpr double kLeastText = 11, kSmallText = 9, kLeastPen = 1.2;
  // The sheet's least size, in pixels of its shorter side, before the legend
  // gives way.
  static constexpr double kUsableSheet = 200;

  struct Layout {
    QRectF frame;
    double unitsPerMm = 0;
    double text = kLeastText;  // the kilometre grid's labels
    bool gridLabels = true;
    QRectF legend;  // empty when the legend is left out
    int columns = 1;
    double columnWidth = 0, lineHeight = 0, legendText = kLeastText;
  };

  Layout layout() const {
    Layout best;
    const grid::RunValues* values = preview_.values();
    if (!values) return best;
    const grid::RunValues& v = *values;
    const double sheetW = output::printedWidthMm(v), sheetH = output::printedHeightMm(v);
    if (!(sheetW > 0 && sheetH > 0)) return best;
    const QRectF room = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (room.width() < 4 || room.height() < 4) return best;
    const std::size_t lines = std::size_t(preview_.shownLegend_.lines.size());

    // The margins for the kilometre grid's labels at `u` pixels per mm, as the
    // overlay's page lays them out.
    const auto margins = [](double u, double t) {
      const double tick = std::max(2 * u, 0.5 * t), gap = std::max(u, 0.3 * t);
      return QSizeF(tick + gap + 3.8 * t + gap, tick + gap + 1.2 * t + gap);
    };
    // The sheet's scale to fit `w` x `h` pixels with its margins.
    const auto fit = [&](double w, double h, bool labels) {
      double u = std::min(w / sheetW, h / sheetH);
      for (int i = 0; i < 4 && labels; ++i) {
        const QSizeF m = margins(u, kLeastText);
        u = std::max(0.0, std::min((w - 2 * m.width()) / sheetW, (h - 2 * m.height()) / sheetH));
      }
      return u;
    };
    const auto place = [&](double u, bool labels, QRectF area) {
      Layout l;
      l.unitsPerMm = u;
      l.gridLabels = labels;
      const QSizeF m = labels ? margins(u, kLeastText) : QSizeF(2, 2);
      const QSizeF sheet(sheetW * u, sheetH * u);
      const QSizeF whole(sheet.width() + 2 * m.width(), sheet.height() + 2 * m.height());
      const QPointF corner(area.left() + (area.width() - whole.width()) / 2,
                           area.top() + (area.height() - whole.height()) / 2);
      // On whole pixels, so that the frame's line is crisp.
      const QPointF topLeft = corner + QPointF(m.width(), m.height());
      l.frame = QRectF(QPointF(std::round(topLeft.x()), std::round(topLeft.y())),
                       QSizeF(std::max(1.0, std::round(sheet.width())), std::max(1.0, std::round(sheet.height()))));
      l.unitsPerMm = l.frame.width() / sheetW;
      return l;
    };
    const auto shorter = [&](double u) { return std::min(sheetW, sheetH) * u; };

    std::optional<Layout> chosen;
    double chosenShorter = 0;
    for (double t : {kLeastText, kSmallText}) {
      const double lineHeight = 1.5 * t, columnGap = 2 * t;
      // Below: as many columns as the width takes, up to four.
      {
        const double columnWidth = std::min(42 * t, room.width());
        const int columns = std::clamp(int((room.width() + columnGap) / (columnWidth + columnGap)), 1,
                                       int(std::clamp<std::size_t>(lines, 1, 4)));
        const double rows = std::ceil(double(lines) / columns);
        const double legendH = rows * lineHeight + 0.5 * t;
        const double u = fit(room.width(), room.height() - legendH, true);
        if (u > 0 && shorter(u) > chosenShorter) {
          Layout l = place(u, true, QRectF(room.left(), room.top(), room.width(), room.height() - legendH));
          l.columns = columns;
          l.columnWidth = columnWidth;
          l.lineHeight = lineHeight;
          l.legendText = t;
          const double width = columns * columnWidth + (columns - 1) * columnGap;
          l.legend = QRectF(room.left() + (room.width() - width) / 2, room.bottom() - legendH + 0.5 * t, width,
                            rows * lineHeight);
          chosen = l;
          chosenShorter = shorter(u);
        }
      }
      // Beside: one column at the right, as wide as its longest line where
      // that leaves the sheet room; at the smaller text rather than cut short.
      {
        const QFontMetricsF metrics(legendFont(t));
        double widest = 0;
        for (const QString& line : preview_.shownLegend_.lines)
          widest = std::max(widest, metrics.horizontalAdvance(line));
        widest += 2 * t;  // the colour's square
        const double columnWidth = std::min({42 * t, widest, 0.45 * room.width()});
        const double legendH = double(lines) * lineHeight;
        if (legendH <= room.height() && (columnWidth >= widest || t == kSmallText)) {
          const double u = fit(room.width() - columnWidth - t, room.height(), true);
          if (u > 0 && shorter(u) > chosenShorter * 1.05) {
            Layout l = place(u, true,
                             QRectF(room.left(), room.top(), room.width() - columnWidth - t, room.height()));
            l.columns = 1;
            l.columnWidth = columnWidth;
            l.lineHeight = lineHeight;
            l.legendText = t;
            l.legend = QRectF(room.right() - columnWidth, room.top() + (room.height() - legendH) / 2, columnWidth,
                              legendH);
            chosen = l;
            chosenShorter = shorter(u);
          }
        }
      }
      if (chosen && chosenShorter >= kUsableSheet) return *chosen;
    }
    // The legend left out; at the very least the sheet alone.
    const double u = fit(room.width(), room.height(), true);
    if (u > 0 && shorter(u) >= std::max(chosenShorter, 40.0)) return place(u, true, room);
    if (chosen) return *chosen;
    return place(fit(room.width(), room.height(), false), false, room);
  }

  QRectF frame() const { return layout().frame; }

  // From cm on the sheet (east, north of its south-west corner) to the
  // drawing area.
  QTransform sheetTransform(const Layout& l) const {
    const grid::RunValues* v = preview_.values();
    if (!v || l.frame.isEmpty()) return {};
    return plot::sheetCmToFrame(l.frame, output::printedWidthMm(*v) / 10, output::printedHeightMm(*v) / 10);
  }
  QTransform sheetTransform() const { return sheetTransform(layout()); }

  std::vector<plot::PlacedLabel> labels() const {
    const Layout l = layout();
    if (l.frame.isEmpty()) return {};
    plot::ChartPainter chart(preview_.layers(), l.frame, plot::Scale{l.unitsPerMm, kLeastPen, kLeastText});
    return chart.labels();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const Layout l = layout();
    if (l.frame.isEmpty()) {
      painter.setPen(Qt::darkGray);
      painter.drawText(QRectF(rect()).adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                       preview_.emptyText_);
      return;
    }
    const grid::RunValues& v = *preview_.values();
    const plot::Scale scale{l.unitsPerMm, kLeastPen, kLeastText};
    plot::ChartPainter chart(preview_.layers(), l.frame, scale);
    chart.paint(painter);
    if (const auto& sheet = preview_.shownNotes_.sheet) {
      plot::paintSheetOutline(painter, *sheet, v, l.frame, l.text, scale);
    }
    if (const geometry::CoverageMap* coverage = preview_.coverage()) {
      plot::paintCoverage(painter, v, *coverage, l.frame, scale);
    }
    if (l.gridLabels) {
      plot::paintKilometreGrid(painter, v, l.frame, output::kilometreGridStep(v), l.text, scale);
    }
    if (!preview_.fixMarks_.empty()) {
      plot::paintFixMarks(painter, sheetTransform(l), preview_.fixMarks_);
    }
    if (!l.legend.isEmpty()) {
      const output::OverlayLegend& legend = preview_.shownLegend_;
      plot::paintLegend(painter, legend.lines, l.legend, l.columns, l.columnWidth, l.lineHeight, l.legendText,
                        legend.swatches);
    }
  }

 private:
  const GridPreview& preview_;
};

GridPreview::GridPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("GridPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(360, 300);
  resize(800, 640);

  crsEdit_ = new QLineEdit(this);
  crsEdit_->setObjectName("crsEdit");
  crsInfo_ = new QLabel(this);
  crsInfo_->setObjectName("crsInfo");
  crsInfo_->setWordWrap(true);
  canvas_ = new Canvas(*this, this);
  printButton_ = new QPushButton(this);
  printButton_->setObjectName("printButton");
  model_ = new QComboBox(this);
  model_->setObjectName("modelChoice");
  model_->addItems({QString(), QString(), QString()});
  modelStatus_ = new QLabel(this);
  modelStatus_->setObjectName("modelStatus");
  modelStatus_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("trueProgress");
  progress_->setMaximumWidth(160);
  progress_->setTextVisible(true);
  progress_->hide();
  crsLabel_ = new QLabel(this);
  modelLabel_ = new QLabel(this);
  coverageCheck_ = new QCheckBox(this);
  coverageCheck_->setObjectName("coverageCheck");
  sigmaLabel_ = new QLabel(this);
  sigma_ = new QDoubleSpinBox(this);
  sigma_->setObjectName("sigmaBox");
  sigma_->setLocale(QLocale::c());
  sigma_->setDecimals(3);
  sigma_->setRange(0.001, 1);
  sigma_->setSingleStep(0.005);
  sigma_->setValue(0.01);
  sigmaLabel_->setBuddy(sigma_);

  auto* bar = new QHBoxLayout;
  bar->addWidget(crsLabel_);
  bar->addWidget(crsEdit_, 1);
  bar->addWidget(modelLabel_);
  bar->addWidget(model_);
  bar->addWidget(printButton_);
  auto* status = new QHBoxLayout;
  status->addWidget(coverageCheck_);
  status->addWidget(sigmaLabel_);
  status->addWidget(sigma_);
  status->addWidget(modelStatus_, 1);
  status->addWidget(progress_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(bar);
  layout->addWidget(crsInfo_);
  layout->addWidget(canvas_, 1);
  layout->addLayout(status);
  retranslate();

  connect(model_, &QComboBox::currentIndexChanged, this, &GridPreview::modelChosen);
  // Only an edit by the user names a CRS; the text shown for the default does not.
  connect(crsEdit_, &QLineEdit::editingFinished, this, [this] {
    if (!crsEdit_->isModified()) return;
    crsEdit_->setModified(false);
    emit crsEdited(crsEdit_->text().trimmed());
  });
  connect(printButton_, &QPushButton::clicked, this, &GridPreview::printRequested);
  connect(coverageCheck_, &QCheckBox::toggled, this, &GridPreview::updateCoverage);
  connect(sigma_, &QDoubleSpinBox::valueChanged, this, &GridPreview::updateCoverage);
}

// The CRS field loses its focus as the window's children are destroyed,
// after this window has ceased to be a GridPreview: it must not report that.
GridPreview::~GridPreview() { disconnect(crsEdit_, nullptr, this, nullptr); }

void GridPreview::retranslate() {
  crsEdit_->setPlaceholderText(tr("EPSG:NNNN, PROJ or WKT"));
  printButton_->setText(tr("Print…"));
  printButton_->setToolTip(tr("Print the overlay at true scale, in tiles"));
  model_->setItemText(0, tr("plane lattice"));
  model_->setItemText(1, tr("true lattice (ellipsoid)"));
  model_->setItemText(2, tr("both: the true one dashed"));
  crsLabel_->setText(tr("Coordinate system:"));
  modelLabel_->setText(tr("Model:"));
  coverageCheck_->setText(tr("Coverage"));
  sigmaLabel_->setText(tr("σ, lanes:"));
  sigma_->setToolTip(tr("The error of a reading in lanes, the same for every pair"));
  updateCoverage();
}

void GridPreview::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

const grid::RunValues* GridPreview::values() const {
  return pairs_.empty() ? nullptr : &pairs_.front().lattice->values;
}

const geometry::Lattice& GridPreview::lattice() const {
  static const geometry::Lattice kNone;
  return pairs_.empty() ? kNone : *pairs_.at(last_).lattice;
}

void GridPreview::setLattice(geometry::Lattice lattice) {
  setLattice(std::make_shared<const geometry::Lattice>(std::move(lattice)));
}

void GridPreview::setLattice(std::shared_ptr<const geometry::Lattice> lattice) {
  pairs_.clear();
  pairs_.push_back({std::move(lattice), plot::kLineColour, QStringLiteral("ВЩ")});
  last_ = 0;
  trueLattices_.clear();
  planeShown_ = true;
  updateCoverage();
}

void GridPreview::clearChart(const QString& message) {
  pairs_.clear();
  trueLattices_.clear();
  emptyText_ = message;
  updateCoverage();
}

void GridPreview::setChart(const geometry::Chart& chart, std::size_t last) {
  setChart(std::make_shared<const geometry::Chart>(chart), last);
}

void GridPreview::setChart(std::shared_ptr<const geometry::Chart> chart, std::size_t last) {
  if (!chart) return;
  if (chart->pairs.size() < 2) {
    if (!chart->pairs.empty()) setLattice(latticeOf(chart, 0));
    return;
  }
  pairs_.clear();
  for (std::size_t n = 0; n < chart->pairs.size(); ++n) {
    const geometry::ChartPair& pair = chart->pairs[n];
    pairs_.push_back(
        {latticeOf(chart, n), QColor(QString::fromStdString(pair.colour)), QString::fromStdString(pair.name)});
  }
  last_ = std::min(last, pairs_.size() - 1);
  updateCoverage();
}

void GridPreview::setNotes(const output::LegendNotes& notes) {
  notes_ = notes;
  updateLegend();
}

// The legend of what is drawn: every pair of a chart, and the model shown.
void GridPreview::updateLegend() {
  if (pairs_.empty()) {
    setWindowTitle(tr("Grid"));
    canvas_->update();
    return;
  }
  const geometry::Lattice& shown = lattice();
  if (pairs_.size() > 1) {
    setWindowTitle(tr("Chart of %n pair(s)", nullptr, int(pairs_.size())));
  } else {
    setWindowTitle(tr("Grid: lines %1 – %2").arg(lineText(shown.values.Gmin), lineText(shown.values.Gmax)));
  }
  shownNotes_ = notes_;
  shownNotes_.pairs.clear();
  if (pairs_.size() > 1) {
    for (const Pair& pair : pairs_) {
      shownNotes_.pairs.push_back({pair.name.toStdString(), pair.colour.name().toStdString(), pair.lattice->values});
    }
  }
  const bool trueShown = !trueLattices_.empty();
  shownNotes_.model = !trueShown ? "плоскость" : planeShown_ ? "плоскость и эллипсоид (пунктиром)" : "эллипсоид";
  if (coverage_) {  // named as the files name it
    geometry::Chart names;
    for (const Pair& pair : pairs_) names.pairs.push_back({pair.name.toStdString(), {}, {}});
    const std::vector<std::string> lines = output::coverageLegend(*coverage_, names);
    shownNotes_.more.insert(shownNotes_.more.end(), lines.begin(), lines.end());
  }
  shownLegend_ = output::overlayLegend(pairs_.front().lattice->values, shownNotes_);
  canvas_->update();
}

void GridPreview::updateCoverage() {
  const bool possible = pairs_.size() >= 2;
  coverageCheck_->setEnabled(possible);
  coverageCheck_->setToolTip(possible ? tr("The 2drms of a fix from the first two pairs, and where their lines "
                                           "cross at under 15°")
                                      : tr("The coverage needs a chart of two pairs or more: compute another "
                                           "slave for this sheet"));
  sigma_->setEnabled(possible);
  coverage_.reset();
  if (possible && coverageCheck_->isChecked()) {
    const double sigma = sigma_->value();
    coverage_ = coverageSource ? coverageSource(sigma)
                               : chainCoverage(pairs_[0].lattice->values, pairs_[1].lattice->values, sigma);
  }
  updateLegend();
}

QStringList GridPreview::legend() const { return shownLegend_.lines; }

std::vector<plot::PairLayer> GridPreview::layers() const {
  std::vector<plot::PairLayer> layers;
  const bool chart = pairs_.size() > 1;
  const bool trueShown = !trueLattices_.empty();
  if (!trueShown || planeShown_) {
    for (const Pair& pair : pairs_) {
      layers.push_back(
          {pair.lattice.get(), pair.colour, Qt::SolidLine, true, true, chart ? pair.name : QStringLiteral("ВЩ")});
    }
  }
  for (std::size_t n = 0; n < trueLattices_.size() && n < pairs_.size(); ++n) {
    plot::PairLayer layer{trueLattices_[n].get(), pairs_[n].colour};
    const QString name = chart ? pairs_[n].name : QStringLiteral("ВЩ");
    if (planeShown_) {  // over the plane lines: dashed, without numbers, points or stations
      layer.colour = chart ? pairs_[n].colour : plot::kTrueLineColour;
      layer.style = Qt::DashLine;
      layer.points = layer.numbered = false;
      layer.slave.clear();
    } else {
      layer.slave = name;
    }
    layers.push_back(layer);
  }
  return layers;
}

std::vector<plot::PlacedLabel> GridPreview::labels() const { return canvas_->labels(); }

QRectF GridPreview::frame() const {
  const QRectF f = canvas_->frame();
  return f.isEmpty() ? f : f.translated(canvas_->pos());
}

void GridPreview::setCrs(const QString& text, const QString& description, bool rough) {
  if (crsEdit_->text() != text) crsEdit_->setText(text);
  crsInfo_->setText(description);
  crsInfo_->setStyleSheet(rough ? QStringLiteral("color: #c01010;") : QString());
  crsInfo_->setProperty("rough", rough);
}

QString GridPreview::crsText() const { return crsEdit_->text(); }

void GridPreview::setTrueChart(std::shared_ptr<const geometry::Chart> chart, bool withPlane) {
  trueLattices_.clear();
  if (chart) {
    for (std::size_t n = 0; n < chart->pairs.size(); ++n) trueLattices_.push_back(latticeOf(chart, n));
  }
  planeShown_ = withPlane || !chart;
  updateLegend();
}

void GridPreview::setModelIndex(int index) {
  if (model_->currentIndex() == index) return;
  const QSignalBlocker quiet(model_);
  model_->setCurrentIndex(index);
}

void GridPreview::setModelStatus(const QString& text) { modelStatus_->setText(text); }

void GridPreview::setProgress(int done, int total) {
  if (done < 0) {
    progress_->hide();
    return;
  }
  progress_->setRange(0, total > 1 ? total : 0);  // a single pair: busy
  progress_->setValue(done);
  progress_->setFormat(tr("true lattice %v of %m"));
  progress_->show();
}

void GridPreview::setFixMarks(std::vector<plot::FixMark> marks) {
  fixMarks_ = std::move(marks);
  canvas_->update();
}

QPointF GridPreview::sheetPoint(double east_cm, double north_cm) const {
  return canvas_->sheetTransform().map(QPointF(east_cm, north_cm)) + QPointF(canvas_->pos());
}

void GridPreview::addBeside(QWidget* widget) {
  auto* column = qobject_cast<QVBoxLayout*>(layout());
  const int at = column ? column->indexOf(canvas_) : -1;
  if (at < 0) return;
  column->removeWidget(canvas_);
  auto* row = new QHBoxLayout;
  row->addWidget(canvas_, 1);
  row->addWidget(widget);
  column->insertLayout(at, row, 1);
}

}  // namespace hg::app
