// SPDX-License-Identifier: MIT
// The chart view: the overlay's page (the sheet with its kilometre grid and
// the legend below or beside it) at any size, zoomed and panned. The wheel
// zooms about the cursor, dragging pans, and the keys +, −, 0 (the whole
// sheet) and 1 (true scale: 1 cm of the printed sheet on 1 cm of the screen)
// from the whole sheet down to 8 times true scale.
//
// The window never waits for a drawing: the sheet is painted from a prepared
// picture of the view, made on a thread of its own; a view changed while it
// is made makes it stale, and the last picture stands in, moved and scaled,
// until the new one is ready. Where the lines would lie closer than a few
// pixels, only every 5th, 10th, … line (on round numbers) is drawn and the
// legend says so. Extra chart layers (marks the user places) are painted by
// the window over the picture through setLayerPainter.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/coverage.h"
#include "geometry/points.h"
#include "output/overlay.h"
#include "plot/page_layout.h"
#include "plot/lattice_painter.h"

namespace hg::app {

class LatestJob;

// What the view draws, shared with the thread that prepares its pictures:
// nobody changes it once handed over.
struct ChartScene {
  std::vector<plot::PairLayer> layers;  // each holds its lattice (PairLayer::kept)
  std::shared_ptr<const geometry::SheetOutline> sheet;
  std::shared_ptr<const geometry::CoverageMap> coverage;
  output::OverlayLegend legend;
  const grid::RunValues& values() const { return layers.front().lattice->values; }
};

class ChartView : public QWidget {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  // The chart to draw; nothing to show `emptyText` instead. The view keeps
  // its zoom and pan over a scene of the same sheet.
  void setScene(std::shared_ptr<const ChartScene> scene, const QString& emptyText = {});
  const ChartScene* scene() const { return scene_.get(); }

  // Paints further layers over the prepared picture, on the view as it is
  // now: `paperCm` maps cm of the printed sheet (x east from the west edge, y
  // south from the north edge) to the view's coordinates; the painter is
  // clipped to the sheet's part of the view.
  using LayerPainter = std::function<void(QPainter& painter, const QTransform& paperCm)>;
  void setLayerPainter(LayerPainter painter);

  // Where the sheet is drawn now, in the view's coordinates; empty without a
  // chart. wholeFrame() is the sheet at zoom 1 (the whole sheet in view).
  QRectF frame() const;
  QRectF wholeFrame() const;
  // Zoom relative to the whole sheet: 1 shows it all.
  double zoom() const { return zoom_; }
  // The zoom of true scale on this screen, and the largest zoom (8 times it).
  double trueScaleZoom() const;
  double largestZoom() const;
  // The scale of the screen's picture: 1:N, N as a whole number; 0 without a chart.
  double screenScale() const;
  // "экран 1:250 000"
  QString scaleText() const;
  // Pixels of the screen per mm of the screen, from its physical resolution.
  double screenPixelsPerMm() const;
  void setScreenPixelsPerMm(double pixels);  // for a screen that reports none

  void zoomAbout(double factor, QPointF about);
  void showWhole();
  void showTrueScale();
  void panBy(QPointF offset);

  // The ground point under a point of the view; nothing off the sheet or
  // without a chart.
  std::optional<geometry::GroundPoint> groundAt(QPointF at) const;
  // The view's point of a ground point.
  QPointF viewPoint(geometry::GroundPoint p) const;

  // Every n-th line drawn of each layer at the view as it is now (1: all).
  std::vector<int> linesDrawn() const;
  // The legend's lines as drawn (with the note on the lines drawn).
  QStringList legend() const;
  // Every text placed on the sheet and around it at the view as it is now
  // (the lines' numbers, the edge captions, the stations, a named sheet's
  // corners, the coverage's levels, the kilometre grid's values), in the
  // view's coordinates (computed here and now, for checks).
  std::vector<plot::PlacedLabel> labels() const;
  // The sheet's part of the view (the view without the legend): every text
  // on the sheet or around it stands wholly inside it.
  QRectF sheetArea() const { return layout().area; }
  // Whether the picture shown is the one of the view as it is now.
  bool pictureReady() const;

 signals:
  // The zoom or the pan changed.
  void viewChanged();
  // The cursor moved to `at` (view coordinates); a negative point: it left.
  void pointerMoved(QPointF at);
  // The user clicked at `at` without dragging.
  void clicked(QPointF at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 public:
  // The page laid out at zoom 1.
  using Layout = plot::PageLayout;
  // What a picture shows: the scene, the view and where the sheet lies.
  struct View {
    std::shared_ptr<const ChartScene> scene;
    Layout layout;
    QRectF frame;
    std::vector<int> every;
    quint64 serial = 0;
    bool operator==(const View& other) const;
  };

 private:
  Layout layout() const;
  View currentView() const;
  void clampPan();
  void changed();
  void request();
  void pictureDone(quint64 serial, QImage picture, QRectF frame, QRectF area);

  std::shared_ptr<const ChartScene> scene_;
  QString emptyText_;
  quint64 sceneSerial_ = 0;
  double zoom_ = 1;
  QPointF pan_;  // the frame's centre from the whole sheet's, in view units
  double screenPixelsPerMm_ = 0;
  mutable std::optional<Layout> layout_;
  LayerPainter layerPainter_;

  // The picture shown, the view it was made for, and the one asked for.
  QImage picture_;
  QRectF pictureFrame_, pictureArea_;
  quint64 pictureSerial_ = 0;
  quint64 requested_ = 0;
  std::optional<View> requestedView_;
  std::unique_ptr<LatestJob> job_;

  std::optional<QPointF> pressed_;
  QPointF lastDrag_;
  bool dragged_ = false;
};

// Every how many lines of `lattice` to draw where the sheet is drawn at
// `unitsPerMm`, for lines `leastGap` units apart at the least: 1, 5, 10, 50,
// 100, … (the drawn lines fall on round numbers).
int lineThinning(const geometry::Lattice& lattice, double unitsPerMm, double leastGap);

}  // namespace hg::app
