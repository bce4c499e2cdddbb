// SPDX-License-Identifier: MIT
#include "app/grid_preview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/chart_document.h"
#include "app/chart_view.h"
#include "app/failure_text.h"
#include "app/latest_job.h"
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
  // Aliasing constructor: the result shares ownership of the whole chart but points at pair `n`'s
  // lattice inside it, so the lattice stays alive as long as any holder of the result does, even
  // after the document replaces its chart. `n` must index an existing pair.
  return std::shared_ptr<const geometry::Lattice>(chart, &chart->pairs[n].lattice);
}

// The C locale always gives a point as the decimal sign, whatever the user's locale, e.g.
// fixed(1234.56, 1) gives "1234.6".
QString fixed(double value, int decimals) { return QLocale::c().toString(value, 'f', decimals); }

// Metres as read on a chart: whole metres, in km from 10 km on.
QString distanceText(double metres) {
  // NaN fails std::isfinite too, so it also reads as ∞.
  if (!std::isfinite(metres)) return QStringLiteral("∞");
  // 12345 m reads "12.3 km"; 9999.6 m stays below the threshold and, rounded to no decimals, reads
  // "10000 m".
  if (metres >= 10000) return GridPreview::tr("%1 km").arg(fixed(metres / 1000, 1));
  return GridPreview::tr("%1 m").arg(fixed(metres, 0));
}

// The σ field: a point or, as a Russian keyboard types it, a comma.
class SigmaBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  // The comma is replaced in the text itself, so the field shows a point too; the length is
  // unchanged, so `pos` stays valid.
  QValidator::State validate(QString& text, int& pos) const override {
    text.replace(u',', u'.');
    return QDoubleSpinBox::validate(text, pos);
  }
  // `text` is const here, so a copy is changed before the base class parses it.
  double valueFromText(const QString& text) const override {
    return QDoubleSpinBox::valueFromText(QString(text).replace(u',', u'.'));
  }
};

}  // namespace

GridPreview::GridPreview(QWidget* parent)
    : QWidget(parent, Qt::Window), coverageJob_(std::make_unique<LatestJob>(false)) {
  setObjectName("GridPreview");
  // Closing destroys the window, so holders must keep it through a guarded pointer such as
  // QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(360, 400);
  resize(800, 640);

  crsEdit_ = new QLineEdit(this);
  crsEdit_->setObjectName("crsEdit");
  crsInfo_ = new QLabel(this);
  crsInfo_->setObjectName("crsInfo");
  crsInfo_->setWordWrap(true);
  view_ = new ChartView(this);
  scale_ = new QLabel(this);
  scale_->setObjectName("viewScale");
  readout_ = new QLabel(this);
  readout_->setObjectName("readout");
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two lines kept for it, so that the view never jumps as the cursor moves;
  // a long reading never widens the window.
  readout_->setWordWrap(true);
  readout_->setMinimumWidth(1);
  // Two text lines plus a small margin: the readout's height never changes with its text.
  readout_->setFixedHeight(2 * readout_->fontMetrics().lineSpacing() + 4);
  readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Ignored horizontally, so the label's text never sets the window's width; the two reserved
  // lines wrap instead.
  readout_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  printButton_ = new QPushButton(this);
  printButton_->setObjectName("printButton");
  model_ = new QComboBox(this);
  model_->setObjectName("modelChoice");
  for (geometry::Model m : {geometry::Model::Plane, geometry::Model::Ellipsoid, geometry::Model::Both}) {
    // Each item carries its model as integer data; its text stays empty until retranslate() fills
    // it, so the items can be named in any language.
    model_->addItem(QString(), static_cast<int>(m));
  }
  modelStatus_ = new QLabel(this);
  modelStatus_->setObjectName("modelStatus");
  modelStatus_->setWordWrap(true);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("trueProgress");
  progress_->setTextVisible(true);
  // Hidden until setProgress() is called with a count of 0 or more.
  progress_->hide();
  crsLabel_ = new QLabel(this);
  modelLabel_ = new QLabel(this);
  coverageCheck_ = new QCheckBox(this);
  coverageCheck_->setObjectName("coverageCheck");
  sigmaLabel_ = new QLabel(this);
  sigma_ = new SigmaBox(this);
  sigma_->setObjectName("sigmaBox");
  // The C locale makes the point the spin box's decimal sign; SigmaBox turns a typed comma into
  // one.
  sigma_->setLocale(QLocale::c());
  sigma_->setDecimals(3);
  // σ is taken in lanes, from 0.001 to 1 at three decimals, starting at 0.01.
  sigma_->setRange(0.001, 1);
  sigma_->setSingleStep(0.005);
  sigma_->setValue(0.01);
  sigmaLabel_->setBuddy(sigma_);

  // Side by side; in a narrow window the model and the print button go
  // under the CRS field, which keeps its room.
  auto* crsRow = new QHBoxLayout;
  crsRow->addWidget(crsLabel_);
  crsRow->addWidget(crsEdit_, 1);
  auto* modelRow = new QHBoxLayout;
  modelRow->addWidget(modelLabel_);
  modelRow->addWidget(model_);
  modelRow->addWidget(printButton_);
  modelRow->addStretch(0);
  // Kept in bar_ so that resizeEvent() can switch its direction between side by side and stacked.
  auto* bar = bar_ = new QBoxLayout(QBoxLayout::LeftToRight);
  bar->addLayout(crsRow, 1);
  bar->addLayout(modelRow);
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
  layout->addWidget(view_, 1);
  auto* reading = new QHBoxLayout;
  reading->addWidget(readout_, 1);
  reading->addWidget(scale_, 0, Qt::AlignTop);
  layout->addLayout(reading);
  layout->addLayout(status);
  // Besides the texts, retranslate() runs updateCoverage(), which builds the first legend and
  // scene.
  retranslate();

  // setShownModel() blocks this combo's signals, so modelChosen is emitted only for a choice made
  // by the user, never as an echo of the document's model.
  connect(model_, &QComboBox::currentIndexChanged, this,
          [this](int index) { emit modelChosen(static_cast<geometry::Model>(model_->itemData(index).toInt())); });
  // Only an edit by the user names a CRS; the text shown for the default does not.
  connect(crsEdit_, &QLineEdit::editingFinished, this, [this] {
    // setText() clears the modified flag, so text put in by setCrs() never reaches here. Clearing
    // it again after reporting keeps a second editingFinished, such as the focus leaving after
    // Return, from reporting the same text twice.
    if (!crsEdit_->isModified()) return;
    crsEdit_->setModified(false);
    emit crsEdited(crsEdit_->text().trimmed());
  });
  // The button and the Print shortcut both emit printRequested; the window itself does no
  // printing.
  connect(printButton_, &QPushButton::clicked, this, &GridPreview::printRequested);
  auto* print = new QAction(this);
  print->setObjectName("printShortcut");
  print->setShortcut(QKeySequence::Print);
  connect(print, &QAction::triggered, this, &GridPreview::printRequested);
  addAction(print);
  // Esc closes the window, as it closes the dialogs opened over it; an open
  // list or menu takes it first.
  auto* close = new QAction(this);
  close->setObjectName("closeShortcut");
  close->setShortcut(Qt::Key_Escape);
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(close);
  // At the window's least width the CRS field keeps room to type in.
  crsEdit_->setMinimumWidth(140);
  // The combo is sized for 12 characters rather than its longest item, so the bar can stay narrow.
  model_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  model_->setMinimumContentsLength(12);
  // The coverage is recomputed on every toggle and on every change of σ.
  connect(coverageCheck_, &QCheckBox::toggled, this, &GridPreview::updateCoverage);
  connect(sigma_, &QDoubleSpinBox::valueChanged, this, &GridPreview::updateCoverage);
  connect(view_, &ChartView::viewChanged, this, [this] { scale_->setText(view_->scaleText()); });
  connect(view_, &ChartView::pointerMoved, this, &GridPreview::showReadout);
  // A click outside the sheet's ground gives no reading, and then nothing is copied.
  connect(view_, &ChartView::clicked, this, [this](QPointF at) {
    if (const auto r = readout(at)) {
      const QString text = readoutText(*r);
      QGuiApplication::clipboard()->setText(text);
      readout_->setText(tr("Copied: %1").arg(text));
    }
  });
}

// The CRS field loses its focus as the window's children are destroyed,
// after this window has ceased to be a GridPreview: it must not report that,
// nor hear of the document any more. The coverage's thread stops first.
GridPreview::~GridPreview() {
  if (document_) disconnect(document_, nullptr, this, nullptr);
  coverageJob_.reset();
  disconnect(crsEdit_, nullptr, this, nullptr);
  disconnect(view_, nullptr, this, nullptr);
}

// Each item's text comes from its own model data, so the order of the items does not matter here.
void GridPreview::retranslate() {
  crsEdit_->setPlaceholderText(tr("EPSG:NNNN, PROJ or WKT"));
  printButton_->setText(tr("Print…"));
  printButton_->setToolTip(tr("Print the overlay at true scale, in tiles"));
  for (int i = 0; i < model_->count(); ++i) {
    model_->setItemText(i, ChartDocument::modelName(static_cast<geometry::Model>(model_->itemData(i).toInt())));
  }
  crsLabel_->setText(tr("Coordinate system:"));
  modelLabel_->setText(tr("Model:"));
  coverageCheck_->setText(tr("Coverage"));
  sigmaLabel_->setText(tr("σ, lanes:"));
  sigma_->setToolTip(tr("The error of a reading in lanes, the same for every pair"));
  updateCoverage();
}

void GridPreview::resizeEvent(QResizeEvent* event) {
  // 12 is the layout's left and right margins of 6 each.
  const int room = event->size().width() - 12;
  const int wide = bar_->itemAt(0)->minimumSize().width() + bar_->spacing() + bar_->itemAt(1)->minimumSize().width();
  // E.g. a window 512 wide gives room 500; with rows at least 240 and 300 wide and a spacing of 6,
  // wide is 546, so the bar stacks its rows.
  bar_->setDirection(room >= wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  QWidget::resizeEvent(event);
}

void GridPreview::changeEvent(QEvent* event) {
  // Every text is set again when the application's language changes.
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

const grid::RunValues* GridPreview::values() const {
  // The first pair's run values serve the sheet: the readout's edges, the legend and the fix
  // marks' paper all use them. Null while nothing is shown.
  return pairs_.empty() ? nullptr : &pairs_.front().lattice->values;
}

const geometry::Lattice& GridPreview::lattice() const {
  // A static empty lattice, so the reference returned stays valid when nothing is shown.
  static const geometry::Lattice kNone;
  return pairs_.empty() ? kNone : *pairs_.at(last_).lattice;
}

void GridPreview::setLattice(geometry::Lattice lattice) {
  setLattice(std::make_shared<const geometry::Lattice>(std::move(lattice)));
}

void GridPreview::setLattice(std::shared_ptr<const geometry::Lattice> lattice) {
  pairs_.clear();
  // A single lattice is a pair of its own, drawn in the default line colour and named "ВЩ"; any
  // true lattice is dropped and the plane one shown.
  pairs_.push_back({std::move(lattice), plot::kLineColour, QStringLiteral("ВЩ")});
  last_ = 0;
  trueLattices_.clear();
  planeShown_ = true;
  // With one pair the coverage is disabled; the call also rebuilds the legend and the scene.
  updateCoverage();
}

void GridPreview::clearChart(const QString& message) {
  pairs_.clear();
  trueLattices_.clear();
  // The view shows this message in place of a scene until a chart is set.
  emptyText_ = message;
  updateCoverage();
}

void GridPreview::setChart(const geometry::Chart& chart, std::size_t last) {
  setChart(std::make_shared<const geometry::Chart>(chart), last);
}

void GridPreview::setChart(std::shared_ptr<const geometry::Chart> chart, std::size_t last) {
  // A null chart changes nothing. A chart of one pair is shown as a plain grid, and one of no
  // pairs leaves the window as it was.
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
  // Clamped into range, e.g. last 5 with 3 pairs shows pair 2.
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
    // Nothing is shown, so the scene is emptied with the empty text.
    setWindowTitle(tr("Grid"));
    showScene();
    return;
  }
  const geometry::Lattice& shown = lattice();
  if (pairs_.size() > 1) {
    // %n picks the plural form of the translation from the pair count.
    setWindowTitle(tr("Chart of %n pair(s)", nullptr, int(pairs_.size())));
  } else {
    setWindowTitle(tr("Grid: lines %1 – %2").arg(lineText(shown.values.Gmin), lineText(shown.values.Gmax)));
  }
  // The document's notes are copied and their pair list rebuilt from what is shown; only a chart
  // of two pairs or more lists its pairs.
  shownNotes_ = notes_;
  shownNotes_.pairs.clear();
  if (pairs_.size() > 1) {
    for (const Pair& pair : pairs_) {
      shownNotes_.pairs.push_back({pair.name.toStdString(), pair.colour.name().toStdString(), pair.lattice->values});
    }
  }
  const bool trueShown = !trueLattices_.empty();
  // Plane when no true lattice is shown, Both when the plane one is drawn beneath it, Ellipsoid
  // otherwise.
  shownNotes_.model = !trueShown    ? geometry::Model::Plane
                      : planeShown_ ? geometry::Model::Both
                                    : geometry::Model::Ellipsoid;
  if (coverage_) {  // named as the files name it
    geometry::Chart names;
    // coverageLegend is handed only the pairs' names; its lines follow the notes' own extra lines.
    for (const Pair& pair : pairs_) names.pairs.push_back({pair.name.toStdString(), {}, {}});
    const std::vector<std::string> lines = output::coverageLegend(*coverage_, names);
    shownNotes_.more.insert(shownNotes_.more.end(), lines.begin(), lines.end());
  }
  // The legend takes the first pair's run values, as values() does.
  shownLegend_ = output::overlayLegend(pairs_.front().lattice->values, shownNotes_);
  showScene();
}

// Hands the chart as it is now to the view, which prepares its picture.
void GridPreview::showScene() {
  if (pairs_.empty()) {
    view_->setScene(nullptr, emptyText_);
    return;
  }
  // A new scene every time, so a picture the view is still preparing keeps the old one; the
  // coverage map is shared with it, not copied.
  auto scene = std::make_shared<ChartScene>();
  scene->layers = layers();
  scene->sheet = shownNotes_.frame;
  scene->coverage = coverage_;
  scene->legend = shownLegend_;
  view_->setScene(std::move(scene), emptyText_);
}

// Runs on every change of the pairs, the check box or σ. The serial grows with each call, so only
// the newest request's result is taken: with σ changed twice, serials 7 and 8 are issued, and a
// result of 7 arriving after 8 is dropped.
void GridPreview::updateCoverage() {
  // Only the first two pairs enter the coverage, so a chart needs at least two.
  const bool possible = pairs_.size() >= 2;
  coverageCheck_->setEnabled(possible);
  coverageCheck_->setToolTip(possible ? tr("The 2drms of a fix from the first two pairs, and where their lines "
                                           "cross at under 15°")
                                      : tr("The coverage needs a chart of two pairs or more: compute another "
                                           "slave for this sheet"));
  sigma_->setEnabled(possible);
  // The old map is dropped at once, so it is never drawn over a changed chart or σ.
  coverage_.reset();
  coverageComputing_ = false;
  const quint64 serial = ++coverageSerial_;
  if (possible && coverageCheck_->isChecked()) {
    // Off the window's thread; a change meanwhile makes it stale.
    coverageComputing_ = true;
    const double sigma = sigma_->value();
    QPointer<GridPreview> self(this);
    // The two lattices are captured as shared pointers, so they outlive a chart replaced while the
    // job runs.
    coverageJob_->post([self, serial, sigma, first = pairs_[0].lattice,
                        second = pairs_[1].lattice](const std::atomic<bool>& stale) {
      // Computed on the job's thread; a result found stale by then is never posted.
      auto map = chainCoverage(first->values, second->values, sigma);
      if (stale) return;
      // Queued, so the result is applied on the window's thread; the lambda checks again that the
      // window still exists and that no newer request has been made.
      QMetaObject::invokeMethod(
          self.data(),
          [self, serial, map = std::move(map)] {
            if (!self || serial != self->coverageSerial_) return;
            self->coverage_ = map;
            self->coverageComputing_ = false;
            // The stored status text is shown again without the "Computing the coverage…" prefix.
            self->setModelStatus(self->modelStatus_->property("own").toString());
            self->updateLegend();
          },
          Qt::QueuedConnection);
    });
  } else {
    // Nothing to compute, so any job still running is cancelled.
    coverageJob_->cancel();
  }
  // While coverageComputing_ is set, this adds the "Computing the coverage…" prefix to the status.
  setModelStatus(modelStatus_->property("own").toString());
  updateLegend();
}

// True once no coverage is pending and the view has finished its picture, so a caller can wait for
// a complete image.
bool GridPreview::settled() const { return !coverageComputing_ && view_->pictureReady(); }

QStringList GridPreview::legend() const { return view_->legend(); }

std::vector<plot::PairLayer> GridPreview::layers() const {
  std::vector<plot::PairLayer> layers;
  // With a chart of several pairs each layer is named after its pair; a single grid's layer is
  // named "ВЩ".
  const bool chart = pairs_.size() > 1;
  const bool trueShown = !trueLattices_.empty();
  // Plane layers are drawn when no true lattice is shown, or when both are; e.g. Both with 3 pairs
  // gives 3 plane and 3 true layers, and Ellipsoid gives only the 3 true ones.
  if (!trueShown || planeShown_) {
    for (const Pair& pair : pairs_) {
      layers.push_back({pair.lattice.get(), pair.colour, Qt::SolidLine, true, true,
                        chart ? pair.name : QStringLiteral("ВЩ"), pair.lattice});
    }
  }
  // A true lattice is drawn only for a pair that has one, up to the smaller of the two counts.
  for (std::size_t n = 0; n < trueLattices_.size() && n < pairs_.size(); ++n) {
    // Drawn over the plane lattice, the true one takes the styling of plot::trueOverPlaneLayer;
    // shown alone, it is a plain layer in its pair's colour, named like a plane layer.
    plot::PairLayer layer = planeShown_ ? plot::trueOverPlaneLayer(trueLattices_[n].get(), pairs_[n].colour, chart)
                                        : plot::PairLayer{trueLattices_[n].get(), pairs_[n].colour};
    // The layer keeps the lattice's owner, so its raw pointer stays valid for as long as the scene
    // holds the layer.
    layer.kept = trueLattices_[n];
    if (!planeShown_) layer.slave = chart ? pairs_[n].name : QStringLiteral("ВЩ");
    layers.push_back(layer);
  }
  return layers;
}

std::vector<plot::PlacedLabel> GridPreview::labels() const { return view_->labels(); }

QRectF GridPreview::frame() const {
  // The view's frame is moved into the window's coordinates; an empty frame is returned as it is.
  const QRectF f = view_->frame();
  return f.isEmpty() ? f : f.translated(view_->pos());
}

std::optional<GridPreview::Readout> GridPreview::readout(QPointF at) const {
  const std::optional<geometry::GroundPoint> ground = view_->groundAt(at);
  // No reading outside the sheet's ground or while nothing is shown.
  if (!ground || pairs_.empty()) return std::nullopt;
  const grid::RunValues& v = pairs_.front().lattice->values;
  Readout r;
  r.ground = *ground;
  // E.g. with c = 1, one cm of paper is 1000 m of ground, so a point 2500 m north of Xs reads 2.5
  // cm from the south edge.
  const double metresPerCm = double(v.c) * 1000;
  r.southCm = (ground->X - double(v.Xs)) / metresPerCm;
  r.westCm = (ground->Y - double(v.Yw)) / metresPerCm;
  if (wgs84Of) r.wgs84 = wgs84Of(*ground);
  // The true model is read only while a true lattice is shown and the document's line model is
  // ready.
  const geometry::LineModel* lines = !trueLattices_.empty() && trueLines ? trueLines() : nullptr;
  std::vector<geometry::CoveragePair> fixPairs;
  for (const Pair& pair : pairs_) {
    const geometry::CoveragePair cp = geometry::coveragePair(pair.lattice->values);
    fixPairs.push_back(cp);
    Reading reading;
    reading.name = pairs_.size() > 1 ? pair.name : QStringLiteral("ВЩ");
    const double baseline = std::hypot(cp.master.X - cp.slave.X, cp.master.Y - cp.slave.Y);
    // The plane reading: the range difference plus the baseline, in wavelengths. At the master
    // this gives 0 lanes; at the slave it gives twice the baseline divided by the wavelength.
    reading.lanes = (std::hypot(ground->X - cp.master.X, ground->Y - cp.master.Y) -
                     std::hypot(ground->X - cp.slave.X, ground->Y - cp.slave.Y) + baseline) /
                    cp.wavelength;
    if (lines) {
      try {  // the range difference on the ellipsoid
        // On the ellipsoid the range difference comes from the line model in place of the plane
        // one.
        reading.lanes = lines->offset(pair.lattice->values, 0, *ground) / cp.wavelength;
        reading.trueModel = true;
      } catch (const std::exception&) {
        // Outside the model's domain: the plane reading stands.
      }
    }
    reading.laneWidth = geometry::laneWidth(cp, *ground);
    r.pairs.push_back(reading);
  }
  // The 2drms and the crossing angle come from the first two pairs only, and only while a coverage
  // map exists; its σ is used, so the reading matches the drawn map. A 2drms that is not finite is
  // left out, the angle is not.
  if (coverage_ && fixPairs.size() >= 2) {
    const double d = geometry::drms2(std::span(fixPairs).first(2), coverage_->sigma, *ground);
    if (std::isfinite(d)) r.drms2 = d;
    r.angle = geometry::crossingAngle(fixPairs[0], fixPairs[1], *ground);
  }
  return r;
}

QString GridPreview::readoutText(const Readout& r) const {
  // The parts are joined with "; ", e.g. "X 5541200 m, Y 4312000 m; 3.5 cm from the south, …; ВЩ:
  // 120.37 lanes (lane 412 m)".
  QStringList parts;
  parts << tr("X %1 m, Y %2 m").arg(fixed(r.ground.X, 0), fixed(r.ground.Y, 0));
  parts << tr("%1 cm from the south, %2 cm from the west edge").arg(fixed(r.southCm, 1), fixed(r.westCm, 1));
  if (r.wgs84) {
    parts << tr("%1° N, %2° E (WGS 84)").arg(fixed(r.wgs84->lat, 5), fixed(r.wgs84->lon, 5));
  }
  for (const Reading& reading : r.pairs) {
    parts << (reading.trueModel ? tr("%1: %2 lanes, true (lane %3)") : tr("%1: %2 lanes (lane %3)"))
                 .arg(reading.name, fixed(reading.lanes, 2), distanceText(reading.laneWidth));
  }
  if (r.drms2) parts << tr("2drms %1").arg(distanceText(*r.drms2));
  if (r.angle) parts << tr("crossing at %1°").arg(fixed(*r.angle, 0));
  return parts.join(QStringLiteral("; "));
}

QString GridPreview::statusText() const { return readout_->text(); }

void GridPreview::showReadout(QPointF at) {
  // The position is remembered so that the reading can be redone when the place on the Earth
  // becomes known; a negative x means the pointer has no reading, and the text is cleared.
  pointer_ = at;
  const std::optional<Readout> r = at.x() < 0 ? std::nullopt : readout(at);
  readout_->setText(r ? readoutText(*r) : QString());
  readout_->setToolTip(r ? tr("Click to copy the reading") : QString());
}

void GridPreview::setCrs(const QString& text, const QString& description, bool rough) {
  // Set only when different: setText() would clear the modified flag and move the cursor of a text
  // the user is typing.
  if (crsEdit_->text() != text) crsEdit_->setText(text);
  crsInfo_->setText(description);
  // A rough CRS is shown in red; the property lets others read that state.
  crsInfo_->setStyleSheet(rough ? QStringLiteral("color: #c01010;") : QString());
  crsInfo_->setProperty("rough", rough);
}

QString GridPreview::crsText() const { return crsEdit_->text(); }

void GridPreview::watch(ChartDocument* document) {
  // Only one document is heard at a time; a null document just stops listening.
  if (document_) disconnect(document_, nullptr, this, nullptr);
  document_ = document;
  if (!document) return;
  // Both callbacks read document_ when called, so they follow a later watch(); with no document
  // they give nothing.
  wgs84Of = [this](geometry::GroundPoint p) -> std::optional<geometry::Wgs84Point> {
    // Never waited for: until the place is prepared the readout has none.
    const geodesy::Placement* place = document_ ? document_->knownPlace() : nullptr;
    if (!place) return std::nullopt;
    try {
      return place->toWgs84(p);
    } catch (const std::exception&) {
      return std::nullopt;  // outside the projection's domain
    }
  };
  trueLines = [this]() -> const geometry::LineModel* { return document_ ? document_->trueLines() : nullptr; };
  connect(document, &ChartDocument::chartChanged, this, &GridPreview::showDocumentChart);
  connect(document, &ChartDocument::namedFrameChanged, this, &GridPreview::showDocumentModel);
  connect(document, &ChartDocument::crsChanged, this, &GridPreview::showDocumentCrs);
  connect(document, &ChartDocument::placeChanged, this, [this] {
    showDocumentCrs();
    showDocumentModel();                           // the legend names the CRS
    if (pointer_.x() >= 0) showReadout(pointer_);  // now with its latitude and longitude
  });
  connect(document, &ChartDocument::modelChanged, this, &GridPreview::showDocumentModel);
  connect(document, &ChartDocument::trueProgress, this, &GridPreview::showDocumentModel);
  connect(document, &ChartDocument::trueKnownChanged, this, &GridPreview::showDocumentModel);
  // The document's current state is shown at once, not only on its next signal.
  showDocumentChart();
  showDocumentCrs();
}

void GridPreview::showDocumentChart() {
  if (!document_) return;
  if (const std::shared_ptr<const geometry::Chart> runs = document_->chart()) {
    setChart(runs, document_->lastRun());
  } else {
    // The chart is empty, so the view shows this message in place of a scene.
    clearChart(tr("The chart is empty: press «Рассчет» in the main window to compute a pair."));
  }
  // The true lattices and the legend depend on the chart, so the model is shown again after it.
  showDocumentModel();
}

QString GridPreview::modelStatusText() const {
  // document_ must be set here. The cases: the plane model needs no status; a true lattice still
  // being computed says so; a true chart that failed gives its reason; otherwise the largest
  // plane-versus-true difference is given, if there is one.
  if (document_->model() == geometry::Model::Plane) return {};
  if (!document_->trueKnown()) return tr("Computing the true lattice…");
  if (!document_->knownTrueChart()) {
    return document_->trueFailure() ? windowText(*document_->trueFailure()) : QString();
  }
  const std::optional<geodesy::LineGap>& largest = document_->largestDifference();
  if (!largest) return {};
  return tr("Largest difference between the plane and the true lattice: %1 mm on paper, %2 m on the ground (line %3)")
      .arg(QLocale::c().toString(largest->paperMm, 'f', 2))
      .arg(QLocale::c().toString(largest->metres, 'f', 1))
      .arg(QString::fromStdString(numeric::singleText(largest->G)));
}

void GridPreview::showDocumentModel() {
  if (!document_) return;
  const geometry::Model shown = document_->model();
  setShownModel(shown);
  // The plane model or an empty document: no true lattice, the progress bar hidden.
  if (shown == geometry::Model::Plane || document_->empty()) {
    setTrueChart(nullptr, true);
    setProgress(-1, 0);
    setModelStatus({});
  } else if (document_->trueKnown()) {
    // The plane lattice stays under the true one only for Both.
    setTrueChart(document_->knownTrueChart(), shown == geometry::Model::Both);
    setProgress(-1, 0);
    setModelStatus(modelStatusText());
  } else {  // the plane lattice meanwhile; the legend says so
    setTrueChart(nullptr, true);
    // E.g. 2 of 3 pairs computed shows "true lattice 2 of 3".
    setProgress(document_->pairsDone(), int(document_->pairCount()));
    setModelStatus(modelStatusText());
  }
  setNotes(document_->legendNotes(false));
}

void GridPreview::showDocumentCrs() {
  if (!document_) return;
  const QString& named = document_->crsText();
  // The checks run in order: a refused text first, then an empty document, a place not yet known,
  // a place that failed, and last the described CRS.
  if (const std::optional<Failure> refused = document_->crsFieldRefusal()) {
    // The text typed stays in the field, with why it cannot serve.
    const std::optional<Failure>& why = document_->refusedCrsReason();
    // The refused text stays in the field, so the user can correct it; the refusal's reason is
    // preferred when the document gives one.
    setCrs(document_->refusedCrs(), windowText(why ? *why : *refused), false);
    return;
  }
  if (document_->empty()) {
    setCrs(named, QString(), false);
    return;
  }
  if (!document_->placeKnown()) {
    setCrs(named, tr("Finding the sheet's place on the Earth…"), false);
    return;
  }
  const geodesy::Placement* place = document_->knownPlace();
  if (!place) {
    setCrs(named, document_->placeFailure() ? windowText(*document_->placeFailure()) : QString(), false);
    return;
  }
  const ChartDocument::CrsDescription crs = ChartDocument::describeCrs(*place);
  // A CRS typed in the field is marked as the user's, the default as the zone's.
  QString description = QString::fromStdString(crs.name) +
                        (named.isEmpty() ? tr(" (the default of the zone)") : tr(" (as typed in the field)")) +
                        u'\n' + tr("Area of use: %1").arg(QString::fromStdString(crs.areaOfUse)) + u'\n' +
                        tr("Transformation to WGS 84: %1").arg(QString::fromStdString(crs.transformation));
  if (crs.accuracy) description += tr(" (accuracy %1 m)").arg(QLocale::c().toString(*crs.accuracy));
  if (crs.ballpark) {
    description += u'\n' +
                   tr("Only a ballpark transformation: positions on the Earth may be off by 100 m and more.");
  }
  if (!crs.doubts.empty()) {
    const geodesy::Disagreement& doubt = crs.doubts.front();
    description += u'\n' + tr("Another transformation, %1 of %2, places the sheet's centre %3 m away, more than "
                              "the stated accuracy: the map's datum decides which is right.")
                               .arg(QString::fromStdString(doubt.transformation), QString::fromStdString(doubt.crs),
                                    QLocale::c().toString(doubt.metres, 'f', 1));
  }
  // When nothing was typed, the field shows the default's identifier; a ballpark transformation
  // marks the description as rough.
  setCrs(named.isEmpty() ? QString::fromStdString(crs.identifier) : named, description, crs.ballpark);
}

void GridPreview::setTrueChart(std::shared_ptr<const geometry::Chart> chart, bool withPlane) {
  trueLattices_.clear();
  if (chart) {
    for (std::size_t n = 0; n < chart->pairs.size(); ++n) trueLattices_.push_back(latticeOf(chart, n));
  }
  // With no true chart the plane lattice is always shown, whatever `withPlane` says.
  planeShown_ = withPlane || !chart;
  updateLegend();
}

void GridPreview::setShownModel(geometry::Model model) {
  const int index = model_->findData(static_cast<int>(model));
  if (model_->currentIndex() == index) return;
  // Blocked so that showing the document's model does not emit modelChosen and echo back to the
  // document.
  const QSignalBlocker quiet(model_);
  model_->setCurrentIndex(index);
}

void GridPreview::setModelStatus(const QString& text) {
  // The text is kept without the coverage prefix, so updateCoverage() and the coverage job can
  // show it again with or without the prefix.
  modelStatus_->setProperty("own", text);
  modelStatus_->setText(
      coverageComputing_ ? tr("Computing the coverage…") + (text.isEmpty() ? QString() : u' ' + text) : text);
}

void GridPreview::setProgress(int done, int total) {
  // A negative count hides the bar.
  if (done < 0) {
    progress_->hide();
    return;
  }
  // A total of 0 or 1 sets the range to 0..0, which QProgressBar shows as busy with no value.
  progress_->setRange(0, total > 1 ? total : 0);  // a single pair: busy
  progress_->setValue(done);
  progress_->setFormat(tr("true lattice %v of %m"));
  // Wide enough for its text at the largest count.
  const QString widest =
      progress_->format().replace("%v", QString::number(total)).replace("%m", QString::number(total));
  progress_->setMinimumWidth(progress_->fontMetrics().horizontalAdvance(widest) + 48);
  progress_->show();
}

void GridPreview::setFixMarks(std::vector<plot::FixMark> marks) {
  fixMarks_ = std::move(marks);
  if (fixMarks_.empty()) {
    // An empty painter removes the marks layer.
    view_->setLayerPainter({});
  } else {
    // The view's paper runs south from the north edge; the marks stand on cm
    // north of the south edge.
    view_->setLayerPainter([this](QPainter& painter, const QTransform& paperCm) {
      const grid::RunValues* v = values();
      if (!v) return;
      // The flip turns cm north of the south edge into cm down from the north edge: on a sheet
      // printed 600 mm high, a mark 10 cm north of the south edge lands 50 cm down the paper.
      plot::paintFixMarks(painter, QTransform(1, 0, 0, -1, 0, output::printedHeightMm(*v) / 10) * paperCm,
                          fixMarks_);
    });
  }
  view_->update();
}

QPointF GridPreview::sheetPoint(double east_cm, double north_cm) const {
  const grid::RunValues* v = values();
  const QRectF f = view_->frame();
  // A point at the origin when nothing is shown or the view has no frame yet.
  if (!v || f.isEmpty()) return {};
  const QTransform toView = plot::sheetCmToFrame(f, output::printedWidthMm(*v) / 10,
                                                 output::printedHeightMm(*v) / 10);
  // Sheet cm are mapped into the view's frame, then moved into the window's coordinates.
  return toView.map(QPointF(east_cm, north_cm)) + QPointF(view_->pos());
}

void GridPreview::addBeside(QWidget* widget) {
  auto* column = qobject_cast<QVBoxLayout*>(layout());
  // Only a view placed directly in the window's column is moved; otherwise nothing changes.
  const int at = column ? column->indexOf(view_) : -1;
  if (at < 0) return;
  column->removeWidget(view_);
  auto* row = new QHBoxLayout;
  row->addWidget(view_, 1);
  row->addWidget(widget);
  // The row takes the view's place and its stretch of 1, so the view keeps the window's spare
  // height.
  column->insertLayout(at, row, 1);
}

}  // namespace hg::app
