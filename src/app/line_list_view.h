// SPDX-License-Identifier: MIT
// The view of a list's lines.
//
// The lists are never cleared, so they can hold millions of lines. A plain
// QListView lays out every row again after each insertion (one stored
// position per row), which made each commit cost more the longer the lists
// grew, and it paints nothing until that layout has run. LineListView shows
// the same rows, all of one size, from arithmetic: an insertion costs the
// same whatever the rows already listed, and the rows on show are painted
// whenever the window repaints.
#pragma once

#include <QListView>
#include <QPersistentModelIndex>

namespace hg::app {

// A QListView in list mode, top to bottom, without wrapping, grid, spacing,
// hidden rows, drag and drop or a horizontal scroll bar that is always off,
// whose rows all take the size the delegate gives the last row (uniform item
// sizes). Geometry, painting, scrolling, selection, clicks and keyboard moves
// are those of QListView in that mode (the window tests hold the two side by
// side); only the per-row layout is gone.
//
// It declares no signals, slots or properties of its own and leaves out
// Q_OBJECT, so it still presents itself as a QListView (class name, style
// sheets, accessibility).
class LineListView : public QListView {
 public:
  explicit LineListView(QWidget* parent = nullptr);

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void doItemsLayout() override;
  // Ctrl+A: every row, whatever the selection mode (a click still selects
  // one row, as in the form).
  void selectAll() override;

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void verticalScrollbarValueChanged(int value) override;
  void horizontalScrollbarValueChanged(int value) override;

 private:
  struct Rows {  // an inclusive range of rows; empty when last < first
    int first = 0;
    int last = -1;
  };

  // Lays out the rows now if a layout is pending.
  void layOutIfPending() const;
  // Places the scroll bars and the viewport as the scroll bars' ranges ask.
  void placeScrollBarsAndViewport();
  bool isListed(const QModelIndex& index) const;
  QModelIndex rowIndex(int row) const;
  // The rows in contents coordinates, as laid out.
  int contentsWidth() const { return rows_ > 0 ? item_.width() : 0; }
  int contentsHeight() const { return rows_ * item_.height(); }
  QRect rowRect(int row) const;   // in contents coordinates
  QRect cellRect(int row) const;  // rowRect, mirrored right to left
  int flipX(int x) const;
  // The rows that meet an area of the contents.
  Rows rowsMeeting(const QRect& area) const;
  QModelIndex lastMeeting(const QRect& area) const;
  QItemSelection selectionOf(const QRect& area) const;
  QModelIndex closestIndex(const QRect& target, const Rows& candidates) const;
  int rowsPerPage() const;
  int verticalScrollToValue(int row, const QRect& rect, ScrollHint hint) const;
  void updateHorizontalScrollBar();
  void updateVerticalScrollBar();
  void hoverAt(const QPoint& point);

  int rows_ = 0;  // rows laid out
  QSize item_;    // the size of every row: the last row's size hint at layout
  QPersistentModelIndex hover_;
};

}  // namespace hg::app
