// SPDX-License-Identifier: MIT
#include "app/chart_view.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/latest_job.h"
#include "geometry/coverage.h"
#include "output/print_layout.h"
#include "plot/coverage_painter.h"
#include "plot/page_layout.h"
#include "plot/sheet_frame_painter.h"

namespace hg::app {

namespace {

// Handed to every plot::Scale that scaleAt builds, as its least pen width and least text height;
// the least text height is the legend's own text size.
constexpr double kLeastText = plot::kLegendText, kLeastPen = 1.2;
// Lines closer than this many pixels are thinned out.
constexpr double kLeastLineGap = 4;
// Each step of the keys + and −, and of the wheel's notch.
constexpr double kZoomStep = 1.25;

// The legend's font at `height` pixels, as plot::paintLegend draws it.
QFont legendFont(double height) { return plot::textFont(height); }

// "каждая 10-я линия" for the legend, or nothing when every line is drawn.
QString thinningNote(const std::vector<int>& every) {
  // Starting at 1 means an empty list, or layers that all draw every line, give no note. For
  // factors {1, 10, 50} the note reads with 50, the sparsest layer.
  int most = 1;
  for (int n : every) most = std::max(most, n);
  if (most <= 1) return {};
  return ChartView::tr("every %1th line shown").arg(most);
}

// Rounds to a whole number and puts a space before each group of three digits from the right:
// "1234567" gets a space at 4, then at 1, and becomes "1 234 567".
QString groupedWhole(double value) {
  QString digits = QString::number(value, 'f', 0);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u' ');
  return digits;
}

// The scene's layers with every n-th line only.
std::vector<plot::PairLayer> thinned(const ChartScene& scene, const std::vector<int>& every) {
  // Works on a copy, so the scene stays as it is; layers beyond the end of `every` keep their own
  // step.
  std::vector<plot::PairLayer> layers = scene.layers;
  for (std::size_t i = 0; i < layers.size() && i < every.size(); ++i) layers[i].every = every[i];
  return layers;
}

// Pixels per sheet millimetre: a frame 400 px wide for a sheet printed 200 mm wide gives 2.
plot::Scale scaleAt(const QRectF& frame, const grid::RunValues& v) {
  return {frame.width() / output::printedWidthMm(v), kLeastPen, kLeastText};
}

// The sheet's part of a view: its lattice, the named sheet's frame, the
// coverage and the kilometre grid, painted into `painter` (clipped to the
// sheet's part of the view) until `stale` turns true. Every text is placed
// among those before it, wholly inside the part of the view seen; `placed`,
// when given, receives them all.
void paintSheet(QPainter& painter, const ChartScene& scene, const ChartView::Layout& layout, const QRectF& frame,
                const std::vector<int>& every, const std::function<bool()>& stale,
                std::vector<plot::PlacedLabel>* placed = nullptr) {
  const grid::RunValues& v = scene.values();
  // Text placed by each painter goes into `taken`, so the sheet outline and the kilometre grid
  // place their labels clear of those placed before them. Staleness is checked between stages, and
  // an early return leaves `placed` unfilled.
  const plot::Scale scale = scaleAt(frame, v);
  plot::ChartPainter chart(thinned(scene, every), frame, scale);
  chart.setView(layout.area);
  chart.setStop(stale);
  chart.paint(painter);
  if (stale()) return;
  std::vector<plot::PlacedLabel> taken = chart.labels();
  if (scene.sheet) plot::paintSheetOutline(painter, *scene.sheet, v, frame, layout.text, scale, &taken, layout.area);
  if (scene.coverage) plot::paintCoverage(painter, v, *scene.coverage, frame, scale, taken, layout.area);
  if (stale()) return;
  if (layout.gridLabels) {
    plot::paintKilometreGrid(painter, v, frame, output::kilometreGridStep(v), layout.text, scale, &taken,
                             layout.area);
  }
  if (placed) *placed = std::move(taken);
}

}  // namespace

// Gives n, the step at which drawing every n-th line keeps neighbouring lines at least `leastGap`
// view units apart. Fewer than two lines, or a units-per-mm that is zero, negative or NaN, gives
// 1.
int lineThinning(const geometry::Lattice& lattice, double unitsPerMm, double leastGap) {
  const grid::RunValues& v = lattice.values;
  if (lattice.lines.size() < 2 || !(unitsPerMm > 0)) return 1;
  // The drawn lines' step in line numbers, and the lanes' width on the sheet
  // (the median of a few places, so that a station's neighbourhood does not
  // decide).
  const double step = std::abs(double(lattice.lines[1].G) - double(lattice.lines[0].G));
  if (!(step > 0)) return 1;
  const geometry::CoveragePair pair = geometry::coveragePair(v);
  std::vector<double> widths;
  // Samples a 5×5 grid at the sheet's sixths, inside its edges, and keeps only finite lane widths.
  for (int i = 1; i < 6; ++i) {
    for (int j = 1; j < 6; ++j) {
      const geometry::GroundPoint p{double(v.Xs) + (double(v.Xn) - v.Xs) * i / 6,
                                    double(v.Yw) + (double(v.Ye) - v.Yw) * j / 6};
      const double w = geometry::laneWidth(pair, p);
      if (std::isfinite(w)) widths.push_back(w);
    }
  }
  if (widths.empty()) return 1;
  // The median; with an even count this is the upper of the two middle values.
  std::nth_element(widths.begin(), widths.begin() + std::ptrdiff_t(widths.size() / 2), widths.end());
  const double metresPerMm = double(v.c) * 100;
  // Gap in view units between drawn lines. Example: median width 200 m, step 1, c = 10 (1000 m per
  // mm) gives 0.2 mm; at 3 units per mm that is 0.6.
  const double gap = widths[widths.size() / 2] * step / metresPerMm * unitsPerMm;
  if (gap >= leastGap) return 1;
  // The factors tried run 5, 10, 50, 100, … up to 1 000 000. With gap 0.6 and least gap 4, 5 gives
  // 3, which is too close, and 10 gives 6, so 10 is returned.
  for (int decade = 1; decade <= 100000; decade *= 10) {
    for (int factor : {5, 10}) {
      if (gap * factor * decade >= leastGap) return factor * decade;
    }
  }
  return 1000000;
}

// The serial takes no part. Scenes compare as pointers, so an equal scene in a new object counts
// as a different view; of the layout, only the area, text and grid-label setting count.
bool ChartView::View::operator==(const View& other) const {
  return scene == other.scene && layout.area == other.layout.area && frame == other.frame && every == other.every &&
         layout.text == other.layout.text && layout.gridLabels == other.layout.gridLabels;
}

// The opaque-paint attribute holds because paintEvent fills the whole rectangle white before
// drawing.
ChartView::ChartView(QWidget* parent) : QWidget(parent), job_(std::make_unique<LatestJob>()) {
  setObjectName(QStringLiteral("chartView"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
}

// The thread stops before the view goes: no picture arrives for a view gone.
ChartView::~ChartView() { job_.reset(); }

// A scene without layers is kept as none. Zoom and pan survive only when the new sheet has the
// same printed size and the same north and west edges. The serial and the cached layout are
// renewed every time.
void ChartView::setScene(std::shared_ptr<const ChartScene> scene, const QString& emptyText) {
  if (scene && scene->layers.empty()) scene.reset();
  const bool sameSheet = scene && scene_ &&
                         plot::printedSizeMm(scene->values()) == plot::printedSizeMm(scene_->values()) &&
                         scene->values().Xn == scene_->values().Xn && scene->values().Yw == scene_->values().Yw;
  scene_ = std::move(scene);
  emptyText_ = emptyText;
  ++sceneSerial_;
  if (!sameSheet) {
    zoom_ = 1;
    pan_ = {};
  }
  layout_.reset();
  changed();
}

void ChartView::setLayerPainter(LayerPainter painter) {
  layerPainter_ = std::move(painter);
  update();
}

// An explicit setting wins. Otherwise the screen's physical DPI is used, falling back to 96 dpi
// (about 3.78 px per mm) when it is missing or nonsense.
double ChartView::screenPixelsPerMm() const {
  if (screenPixelsPerMm_ > 0) return screenPixelsPerMm_;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const double dpi = s ? s->physicalDotsPerInchX() : 0;
  return dpi > 1 && std::isfinite(dpi) ? dpi / 25.4 : 96 / 25.4;
}

void ChartView::setScreenPixelsPerMm(double pixels) {
  screenPixelsPerMm_ = pixels;
  // largestZoom depends on the pixels per mm, so the zoom is held again to its new limit.
  zoom_ = std::min(zoom_, largestZoom());
  changed();
}

// The layout is cached in layout_ until a new scene or a resize clears it.
ChartView::Layout ChartView::layout() const {
  if (layout_) return *layout_;
  layout_ = Layout();
  if (!scene_) return *layout_;
  const grid::RunValues& v = scene_->values();
  QStringList legendLines = scene_->legend.lines;
  // The widths measured include a thinning note, so the legend's columns leave room for it when it
  // appears.
  legendLines << tr("every %1th line shown").arg(100);
  // One line more where lines are thinned out at the whole sheet: the note.
  layout_ = plot::layOutPage(output::printedWidthMm(v), output::printedHeightMm(v),
                             QRectF(rect()).adjusted(6, 6, -6, -6), std::size_t(scene_->legend.lines.size()) + 1,
                             [&legendLines](double t) {
                               const QFontMetricsF metrics(legendFont(t));
                               double widest = 0;
                               for (const QString& line : legendLines) {
                                 widest = std::max(widest, metrics.horizontalAdvance(line));
                               }
                               return widest;
                             });
  return *layout_;
}

QRectF ChartView::wholeFrame() const { return layout().frame; }

// At zoom 1 this is the whole frame; otherwise it is the frame grown by the zoom about its centre
// and moved by the pan.
QRectF ChartView::frame() const {
  const QRectF whole = wholeFrame();
  if (whole.isEmpty() || zoom_ == 1) return whole;
  QRectF f(QPointF(), whole.size() * zoom_);
  f.moveCenter(whole.center() + pan_);
  return f;
}

// The zoom at which one sheet millimetre spans one screen millimetre: 3.78 px/mm on screen over 2
// units/mm in the layout gives 1.89.
double ChartView::trueScaleZoom() const {
  const Layout l = layout();
  return l.unitsPerMm > 0 ? screenPixelsPerMm() / l.unitsPerMm : 1;
}

// Up to eight times true size, never below the whole sheet.
double ChartView::largestZoom() const { return std::max(1.0, 8 * trueScaleZoom()); }

double ChartView::screenScale() const {
  if (!scene_ || layout().unitsPerMm <= 0) return 0;
  // The map's scale denominator over the screen's magnification of the sheet.
  const double map = double(scene_->values().c) * 100000;
  // Example: c = 10 gives 1:1 000 000; a sheet shown at half its printed size makes that 1:2 000
  // 000.
  const double magnification = layout().unitsPerMm * zoom_ / screenPixelsPerMm();
  return std::round(map / magnification);
}

QString ChartView::scaleText() const {
  const double n = screenScale();
  if (!(n > 0)) return {};
  // Three significant digits, as a scale is read.
  const double unit = std::pow(10.0, std::max(0.0, std::floor(std::log10(n)) - 2));
  return tr("screen 1:%1").arg(groupedWhole(std::round(n / unit) * unit));
}

// The factor is relative to the current zoom, and the result is held between 1 and largestZoom; if
// nothing changes, nothing is redrawn.
void ChartView::zoomAbout(double factor, QPointF about) {
  const QRectF whole = wholeFrame();
  if (whole.isEmpty()) return;
  const double next = std::clamp(zoom_ * factor, 1.0, largestZoom());
  if (next == zoom_) return;
  // The point under `about` stays there.
  const QPointF centre = whole.center() + pan_;
  // The distance from `about` to the centre grows by next/zoom. Going from 1 to 2 with `about` 100
  // px right of the centre puts the new centre 200 px left of `about`, so the point under `about`
  // stays.
  const QPointF moved = about - (about - centre) * (next / zoom_);
  zoom_ = next;
  pan_ = moved - whole.center();
  changed();
}

void ChartView::showWhole() {
  zoom_ = 1;
  pan_ = {};
  changed();
}

void ChartView::showTrueScale() {
  const QRectF area = layout().area;
  if (area.isEmpty()) return;
  // The target zoom is divided by the current one because zoomAbout multiplies.
  zoomAbout(std::min(trueScaleZoom(), largestZoom()) / zoom_, area.center());
}

void ChartView::panBy(QPointF offset) {
  // At the whole-sheet view there is nothing to move; clampPan would reset the pan anyway.
  if (zoom_ == 1) return;
  pan_ += offset;
  changed();
}

// The sheet never leaves the view: its frame keeps over the middle of the
// sheet's part of the view.
void ChartView::clampPan() {
  if (zoom_ <= 1) {
    zoom_ = 1;
    pan_ = {};
    return;
  }
  const Layout l = layout();
  const QRectF whole = l.frame;
  const QSizeF half = whole.size() * zoom_ / 2;
  const QPointF middle = l.area.center();
  // The bounds keep the area's middle inside the zoomed frame, so some of the sheet always covers
  // the view's centre.
  const QPointF least = middle - QPointF(half.width(), half.height()) - whole.center();
  const QPointF most = middle + QPointF(half.width(), half.height()) - whole.center();
  pan_ = {std::clamp(pan_.x(), least.x(), most.x()), std::clamp(pan_.y(), least.y(), most.y())};
}

std::optional<geometry::GroundPoint> ChartView::groundAt(QPointF at) const {
  const QRectF f = frame();
  // Only points on the sheet and inside the visible area map to ground; the legend and margins
  // give nothing.
  if (!scene_ || f.isEmpty() || !f.contains(at) || !layout().area.contains(at)) return std::nullopt;
  const grid::RunValues& v = scene_->values();
  // The frame's top edge is Xn and its bottom Xs; its left edge is Yw and its right Ye,
  // interpolated linearly.
  return geometry::GroundPoint{double(v.Xn) - (at.y() - f.top()) / f.height() * (double(v.Xn) - v.Xs),
                               double(v.Yw) + (at.x() - f.left()) / f.width() * (double(v.Ye) - v.Yw)};
}

QPointF ChartView::viewPoint(geometry::GroundPoint p) const {
  return scene_ ? plot::toFrame(scene_->values(), frame(), p) : QPointF();
}

std::vector<int> ChartView::linesDrawn() const {
  std::vector<int> every;
  if (!scene_) return every;
  // Uses the zoomed units per mm, so zooming in brings back thinned lines. Layers without a
  // lattice draw every line.
  const double u = layout().unitsPerMm * zoom_;
  for (const plot::PairLayer& layer : scene_->layers) {
    every.push_back(layer.lattice ? lineThinning(*layer.lattice, u, kLeastLineGap) : 1);
  }
  return every;
}

QStringList ChartView::legend() const {
  if (!scene_) return {};
  QStringList lines = scene_->legend.lines;
  const QString note = thinningNote(linesDrawn());
  if (!note.isEmpty()) lines << note;
  return lines;
}

ChartView::View ChartView::currentView() const {
  View view;
  view.scene = scene_;
  view.layout = layout();
  view.frame = frame();
  view.every = linesDrawn();
  view.serial = sceneSerial_;
  return view;
}

std::vector<plot::PlacedLabel> ChartView::labels() const {
  const View view = currentView();
  if (!view.scene || view.frame.isEmpty()) return {};
  // Painted as the picture is, into a recording that is thrown away.
  QPicture recording;
  QPainter painter(&recording);
  painter.setClipRect(view.layout.area);
  std::vector<plot::PlacedLabel> placed;
  paintSheet(
      painter, *view.scene, view.layout, view.frame, view.every, [] { return false; }, &placed);
  return placed;
}

bool ChartView::pictureReady() const {
  // Ready once the picture for the last request has arrived and that request still equals the view
  // as it is now.
  return !scene_ || (requestedView_ && pictureSerial_ == requested_ && requestedView_ == currentView());
}

void ChartView::changed() {
  // Clamping comes before request so that the view posted for painting is the clamped one.
  clampPan();
  request();
  update();
  emit viewChanged();
}

// Asks for the picture of the view as it is now, unless it is the one asked
// for last; the picture under way for another view turns stale.
void ChartView::request() {
  // Forgetting the request makes the next valid view always post a job.
  if (!scene_ || wholeFrame().isEmpty()) {
    job_->cancel();
    requestedView_.reset();
    return;
  }
  View view = currentView();
  if (requestedView_ && *requestedView_ == view) return;
  requestedView_ = view;
  // requested_ counts requests, so pictureDone can tell the latest from older ones.
  const quint64 serial = ++requested_;
  const qreal ratio = devicePixelRatioF();
  // Runs on the job's thread; only the copied view is read there, and `self` is checked again on
  // the GUI thread before use.
  QPointer<ChartView> self(this);
  job_->post([self, view = std::move(view), serial, ratio](const std::atomic<bool>& stale) {
    const QRectF area = view.layout.area;
    // Sized in device pixels, at least 1×1; the translation puts the area's top-left at the
    // image's origin.
    QImage picture((area.size() * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      painter.translate(-area.topLeft());
      painter.setClipRect(area);
      paintSheet(painter, *view.scene, view.layout, view.frame, view.every, [&stale] { return stale.load(); });
    }
    if (stale) return;
    // The result is queued to the widget's thread; pictureDone still drops it if a newer request
    // was made meanwhile.
    QMetaObject::invokeMethod(
        self.data(),
        [self, serial, picture = std::move(picture), frame = view.frame, area]() mutable {
          if (self) self->pictureDone(serial, std::move(picture), frame, area);
        },
        Qt::QueuedConnection);
  });
}

void ChartView::pictureDone(quint64 serial, QImage picture, QRectF frame, QRectF area) {
  if (serial != requested_) return;  // a later view is asked for: this one is stale
  picture_ = std::move(picture);
  pictureFrame_ = frame;
  pictureArea_ = area;
  pictureSerial_ = serial;
  update();
}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const Layout l = layout();
  if (!scene_ || l.frame.isEmpty()) {
    painter.setPen(Qt::darkGray);
    painter.drawText(QRectF(rect()).adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
    return;
  }
  const QRectF now = frame();
  if (!picture_.isNull() && !pictureFrame_.isEmpty()) {
    // The picture made for the view asked for last is drawn as it is; an
    // older one stands in, moved and scaled to the sheet as it lies now.
    painter.save();
    painter.setClipRect(l.area);
    // Example: a picture made for a frame 400 px wide, shown now on an 800 px frame, gives sx = 2
    // and is drawn twice as large.
    const double sx = now.width() / pictureFrame_.width(), sy = now.height() / pictureFrame_.height();
    const QPointF origin = now.topLeft() + (pictureArea_.topLeft() - pictureFrame_.topLeft()) * sx;
    const QRectF target(origin.x(), origin.y(), pictureArea_.width() * sx, pictureArea_.height() * sy);
    // Unsmoothed: a stand-in for a moment, drawn at once.
    painter.drawImage(target, picture_);
    painter.restore();
  }
  if (layerPainter_) {
    const grid::RunValues& v = scene_->values();
    // Maps paper centimetres to view pixels: a sheet printed 200 mm wide (20 cm) on an 800 px
    // frame gives 40 px per cm.
    const double cm = output::printedWidthMm(v) / 10, cmHigh = output::printedHeightMm(v) / 10;
    QTransform paperCm;
    paperCm.translate(now.left(), now.top());
    paperCm.scale(now.width() / cm, now.height() / cmHigh);
    painter.save();
    painter.setClipRect(l.area);
    layerPainter_(painter, paperCm);
    painter.restore();
  }
  // The legend is drawn on top, outside the clip, from the live legend, so its thinning note
  // follows the current zoom.
  if (!l.legend.isEmpty()) {
    plot::paintLegend(painter, legend(), l.legend, l.columns, l.columnWidth, l.lineHeight, l.legendText,
                      scene_->legend.swatches);
  }
}

void ChartView::resizeEvent(QResizeEvent* event) {
  // The same part of the sheet stays in the middle of the view, at the same zoom.
  const QRectF before = wholeFrame();
  // The pan is kept as a fraction of the frame: 50 px on a 500 px frame becomes 80 px on an 800 px
  // one.
  const QPointF relative = before.isEmpty() ? QPointF()
                                            : QPointF(pan_.x() / before.width(), pan_.y() / before.height());
  layout_.reset();
  const QRectF after = wholeFrame();
  pan_ = QPointF(relative.x() * after.width(), relative.y() * after.height());
  zoom_ = std::min(zoom_, largestZoom());
  QWidget::resizeEvent(event);
  changed();
}

void ChartView::wheelEvent(QWheelEvent* event) {
  // 120 per notch; two notches zoom by 1.25² ≈ 1.56, negative turns zoom out, and partial notches
  // give fractional steps.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0 || !scene_) {
    event->ignore();
    return;
  }
  zoomAbout(std::pow(kZoomStep, notches), event->position());
  event->accept();
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = event->position();
  lastDrag_ = event->position();
  dragged_ = false;
  event->accept();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && (event->buttons() & Qt::LeftButton)) {
    const QPointF d = event->position() - *pressed_;
    // The pointer must move 4 px from the press before a drag starts; after that the pan follows
    // each move from the last position.
    if (dragged_ || std::hypot(d.x(), d.y()) >= 4) {
      if (!dragged_) setCursor(Qt::ClosedHandCursor);
      dragged_ = true;
      panBy(event->position() - lastDrag_);
      lastDrag_ = event->position();
    }
  }
  emit pointerMoved(event->position());
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
  // A release without a drag counts as a click.
  if (!dragged_) emit clicked(event->position());
  pressed_.reset();
  dragged_ = false;
  setCursor(Qt::CrossCursor);
  event->accept();
}

void ChartView::keyPressEvent(QKeyEvent* event) {
  const QPointF middle = layout().area.center();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomAbout(kZoomStep, middle);
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      zoomAbout(1 / kZoomStep, middle);
      break;
    case Qt::Key_0:
      showWhole();
      break;
    case Qt::Key_1:
      showTrueScale();
      break;
    case Qt::Key_Left:
      // The arrow keys move the sheet by an eighth of the widget; Left shifts it right, showing
      // more of its western side.
      panBy({width() / 8.0, 0});
      break;
    case Qt::Key_Right:
      panBy({-width() / 8.0, 0});
      break;
    case Qt::Key_Up:
      panBy({0, height() / 8.0});
      break;
    case Qt::Key_Down:
      panBy({0, -height() / 8.0});
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void ChartView::leaveEvent(QEvent* event) {
  // (-1, -1) tells listeners the pointer has left the view.
  emit pointerMoved(QPointF(-1, -1));
  QWidget::leaveEvent(event);
}

}  // namespace hg::app
