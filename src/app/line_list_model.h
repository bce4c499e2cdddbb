// The lines of one list: the model that stores them and the view that shows
// them.
//
// Appending only stores the line, as the calculation's UTF-8 text packed into
// blocks that never move (a number text takes a few bytes, no allocation of
// its own and no copying as the list grows), and converts it for display when
// the view asks; the view learns of new lines
// in one insertion when they are committed (before the window services its
// events and when a run ends), so a run that lists thousands of points does
// not pay for a view update per line.
//
// The lists are never cleared, so they can hold millions of lines. A plain
// QListView lays out every row again after each insertion (one stored
// position per row), which made each commit cost more the longer the lists
// grew, and it paints nothing until that layout has run. LineListView shows
// the same rows, all of one size, from arithmetic: an insertion costs the
// same whatever the rows already listed, and the rows on show are painted
// whenever the window repaints.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace hg::app {

// Values appended one after another into blocks of 64 KiB that never move: a
// list of millions of lines is a few hundred blocks, and growing it never
// copies what is stored.
template <typename T>
class BlockArray {
 public:
  static constexpr std::size_t kPerBlock = 64 * 1024 / sizeof(T);

  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const { return blocks_[i / kPerBlock][i % kPerBlock]; }
  // The values from i on that lie in i's block, at most n of them.
  const T* run(std::size_t i, std::size_t n, std::size_t* count) const {
    *count = std::min(n, kPerBlock - i % kPerBlock);
    return &blocks_[i / kPerBlock][i % kPerBlock];
  }

  // Makes room for n more values; may throw std::bad_alloc, and then stores
  // nothing.
  void reserveMore(std::size_t n) {
    const std::size_t needed = (size_ + n + kPerBlock - 1) / kPerBlock;
    if (needed <= blocks_.size()) return;
    blocks_.reserve(needed);
    while (blocks_.size() < needed) blocks_.push_back(std::unique_ptr<T[]>(new T[kPerBlock]));
  }
  // Appends n values; room must have been made for them.
  void append(const T* values, std::size_t n) {
    while (n > 0) {
      const std::size_t count = std::min(n, kPerBlock - size_ % kPerBlock);
      std::copy(values, values + count, &blocks_[size_ / kPerBlock][size_ % kPerBlock]);
      values += count;
      size_ += count;
      n -= count;
    }
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

class LineListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // The most lines a list holds by default; one more is refused.
  static constexpr int kCapacity = 100'000'000;
  void setCapacity(int capacity) { capacity_ = capacity; }

  // Stores a line at the end; throws numeric::Error("Unable to insert a line")
  // when the list is full or memory runs out.
  void append(const std::string& line);
  // Shows the stored lines in the view.
  void commit();

  // Every stored line, committed or not, in order.
  int lineCount() const { return static_cast<int>(ends_.size()); }
  QStringList lines() const;
  QString line(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  BlockArray<char> text_;          // every line, one after another
  BlockArray<std::size_t> ends_;   // where each line ends in text_
  int committed_ = 0;
  int capacity_ = kCapacity;
};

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
  QRect rowRect(int row) const;          // in contents coordinates
  QRect cellRect(int row) const;         // rowRect, mirrored right to left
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

  int rows_ = 0;   // rows laid out
  QSize item_;     // the size of every row: the last row's size hint at layout
  QPersistentModelIndex hover_;
};

}  // namespace hg::app
