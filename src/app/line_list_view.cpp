// SPDX-License-Identifier: MIT
#include "app/line_list_view.h"

#include <QAccessible>
#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/line_list_model.h"

namespace hg::app {

namespace {

// Rounds towards minus infinity, as a row lookup needs for areas above the
// first row.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

bool isEnabledIndex(const QModelIndex& index) {
  return index.isValid() && (index.model()->flags(index) & Qt::ItemIsEnabled);
}

}  // namespace

LineListView::LineListView(QWidget* parent) : QListView(parent) { setUniformItemSizes(true); }

// The layout: the number of rows and one size for all of them. QListView's own
// per-row layout never runs (every path to it comes through this function),
// so its insertion and removal handlers only clear what stays empty and ask
// for this layout again.
void LineListView::doItemsLayout() {
  const State oldState = state();
  setState(ExpandingState);  // scroll bars appearing must not start another layout
  QAbstractItemModel* const items = model();
  const QModelIndex root = rootIndex();
  const int oldRows = rows_;
  const QSize oldItem = item_;
  rows_ = 0;
  item_ = QSize();
  if (items && items->columnCount(root) > 0) {
    placeScrollBarsAndViewport();
    rows_ = items->rowCount(root);
    if (rows_ > 0) {
      // The last row is probably the widest, so its size serves them all.
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = QRect(QPoint(), maximumViewportSize());
      const QModelIndex last = rowIndex(rows_ - 1);
      if (const QAbstractItemDelegate* delegate = itemDelegateForIndex(last)) {
        item_ = delegate->sizeHint(option, last);
      }
    }
  }
  updateGeometries();
  // A LineListModel only ever grows at its end. When rows were added and the
  // rows keep their height and drawn width (as wide as the viewport unless
  // wider), the rows above are drawn as they were: only the added ones need
  // painting, and none while the list shows earlier rows. A viewport that
  // the scroll bars resized is repainted whole anyway.
  const int height = item_.height();
  const int shown = viewport()->width();
  const bool drawnAlike = height == oldItem.height() &&
                          std::max(item_.width(), shown) == std::max(oldItem.width(), shown);
  if (qobject_cast<const LineListModel*>(items) && oldRows > 0 && rows_ > oldRows && drawnAlike) {
    const QRect added(0, oldRows * height - verticalOffset(), shown, (rows_ - oldRows) * height);
    viewport()->update(added.intersected(viewport()->rect()));
  } else {
    viewport()->update();
  }
  setState(oldState);
}

void LineListView::layOutIfPending() const { const_cast<LineListView*>(this)->executeDelayedItemsLayout(); }

// Setting the margins again makes the scroll area place its scroll bars and
// viewport for the current ranges now rather than when its queued check runs.
void LineListView::placeScrollBarsAndViewport() { setViewportMargins(viewportMargins()); }

QModelIndex LineListView::rowIndex(int row) const {
  return model() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

bool LineListView::isListed(const QModelIndex& index) const {
  return index.isValid() && index.model() == model() && index.parent() == rootIndex() &&
         index.column() == modelColumn();
}

QRect LineListView::rowRect(int row) const {
  if (row < 0 || row >= rows_) return QRect(-1, -1, 0, 0);  // not laid out
  return QRect(0, row * item_.height(), std::max(item_.width(), viewport()->width()), item_.height());
}

int LineListView::flipX(int x) const { return std::max(viewport()->width(), contentsWidth()) - x; }

QRect LineListView::cellRect(int row) const {
  const QRect rect = rowRect(row);
  if (!isRightToLeft()) return rect;
  return QRect(flipX(rect.x()) - rect.width(), rect.y(), rect.width(), rect.height());
}

QRect LineListView::visualRect(const QModelIndex& index) const {
  if (!isListed(index)) return QRect();
  layOutIfPending();
  const QRect rect = cellRect(index.row());
  if (!rect.isValid()) return rect;
  // Rows are as wide as the view, and never narrower than their contents.
  QRect result = rect;
  result.setLeft(0);
  result.setWidth(std::max(rect.width(), std::max(contentsWidth(), viewport()->width())));
  return result.translated(-horizontalOffset(), -verticalOffset());
}

// QListView's search over its stored positions, done by division: the rows
// from the one at or above the area's top edge down to its bottom edge.
LineListView::Rows LineListView::rowsMeeting(const QRect& area) const {
  QRect a = area.normalized();
  if (isRightToLeft()) a = QRect(flipX(a.x()) - a.width(), a.y(), a.width(), a.height());
  const int height = item_.height();
  const int listed = model() ? std::min(rows_, model()->rowCount(rootIndex())) : 0;
  if (listed <= 0 || height <= 0 || a.right() < 0 || contentsHeight() < a.top()) return {};
  const int first = std::clamp(floorDiv(a.top(), height), 0, listed - 1);
  const int last = std::min(listed - 1, floorDiv(a.bottom(), height));
  if (first * height > a.bottom()) return {};
  return {first, last};
}

QModelIndex LineListView::lastMeeting(const QRect& area) const {
  layOutIfPending();
  const Rows rows = rowsMeeting(area);
  return rows.last >= rows.first ? rowIndex(rows.last) : QModelIndex();
}

QItemSelection LineListView::selectionOf(const QRect& area) const {
  layOutIfPending();
  QItemSelection selection;
  const Rows rows = rowsMeeting(area);
  if (rows.last >= rows.first) selection.select(rowIndex(rows.first), rowIndex(rows.last));
  return selection;
}

QModelIndex LineListView::indexAt(const QPoint& point) const {
  const QModelIndex index = lastMeeting(QRect(point.x() + horizontalOffset(), point.y() + verticalOffset(), 1, 1));
  return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

int LineListView::horizontalOffset() const {
  const QScrollBar* bar = horizontalScrollBar();
  return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

// Scrolling by rows: the scroll bar counts rows, the offset is in pixels.
int LineListView::verticalOffset() const {
  const int value = verticalScrollBar()->value();
  if (verticalScrollMode() != ScrollPerItem || rows_ <= 0) return value;
  if (value > rows_ + 1) return 0;
  return std::clamp(value, 0, rows_) * item_.height();
}

void LineListView::scrollContentsBy(int dx, int dy) {
  if (rows_ <= 0) return;
  if (verticalScrollMode() == ScrollPerItem && dy != 0) {
    const int current = std::clamp(verticalScrollBar()->value(), 0, rows_);
    const int previous = std::clamp(current + dy, 0, rows_);
    dy = (previous - current) * item_.height();
  }
  viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

void LineListView::paintEvent(QPaintEvent* event) {
  if (!itemDelegate()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  QStylePainter painter(viewport());

  // No layout here: a pending one would change the scroll bars while the
  // viewport paints. The rows laid out so far are painted as they stand.
  const Rows rows = rowsMeeting(event->rect().translated(horizontalOffset(), verticalOffset()));
  const QModelIndex current = currentIndex();
  const QItemSelectionModel* selections = selectionModel();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const bool alternate = alternatingRowColors();
  const QStyle::State state = option.state;
  const State viewState = this->state();
  const bool enabled = (state & QStyle::State_Enabled) != 0;
  const int maxWidth = std::max(viewport()->width(), contentsWidth());
  bool alternateBase = false;
  int previousRow = -2;

  for (int row = rows.first; row <= rows.last; ++row) {
    const QModelIndex index = rowIndex(row);
    if (!index.isValid()) continue;
    option.rect = QRect(-horizontalOffset(), row * item_.height() - verticalOffset(),
                        std::min(maxWidth, std::max(item_.width(), viewport()->width())), item_.height());
    option.state = state;
    if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
    if (enabled) {
      QPalette::ColorGroup group = QPalette::Normal;
      if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
        option.state &= ~QStyle::State_Enabled;
        group = QPalette::Disabled;
      }
      option.palette.setCurrentColorGroup(group);
    }
    if (focus && current == index) {
      option.state |= QStyle::State_HasFocus;
      if (viewState == EditingState) option.state |= QStyle::State_Editing;
    }
    option.state.setFlag(QStyle::State_MouseOver, index == hover_);
    if (alternate) {
      if (row != previousRow + 1) alternateBase = (row & 1) != 0;
      option.features.setFlag(QStyleOptionViewItem::Alternate, alternateBase);
      const QStyle::State oldState = option.state;
      option.state &= ~QStyle::State_Selected;
      painter.drawPrimitive(QStyle::PE_PanelItemViewRow, option);
      option.state = oldState;
      alternateBase = !alternateBase;
      previousRow = row;
    }
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

// The row under the mouse is drawn hovered; it follows the same events as the
// item view's own hover tracking.
void LineListView::hoverAt(const QPoint& point) { hover_ = indexAt(point); }

bool LineListView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
      hoverAt(static_cast<QHoverEvent*>(event)->position().toPoint());
      break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
      hover_ = QPersistentModelIndex();
      break;
    default:
      break;
  }
  return QListView::viewportEvent(event);
}

void LineListView::mouseMoveEvent(QMouseEvent* event) {
  const State before = state();
  const bool tracks = isVisible() && before != ExpandingState && before != CollapsingState &&
                      before != DraggingState;
  QListView::mouseMoveEvent(event);
  if (tracks) hoverAt(event->position().toPoint());
}

void LineListView::verticalScrollbarValueChanged(int value) {
  QListView::verticalScrollbarValueChanged(value);
  const QPoint inViewport = viewport()->mapFromGlobal(QCursor::pos());
  if (viewport()->rect().contains(inViewport)) hoverAt(inViewport);
}

void LineListView::horizontalScrollbarValueChanged(int value) {
  QListView::horizontalScrollbarValueChanged(value);
  const QPoint inViewport = viewport()->mapFromGlobal(QCursor::pos());
  if (viewport()->rect().contains(inViewport)) hoverAt(inViewport);
}

// Of the candidate rows, the one nearest to a target rectangle.
QModelIndex LineListView::closestIndex(const QRect& target, const Rows& candidates) const {
  int shortest = INT_MAX;
  QModelIndex closest;
  for (int row = candidates.first; row <= candidates.last; ++row) {
    const QModelIndex index = rowIndex(row);
    if (!index.isValid()) continue;
    const QRect rect = rowRect(row);
    int distance = 0;
    if ((target.center().x() >= rect.x() && target.center().x() < rect.right()) ||
        (rect.center().x() >= target.x() && rect.center().x() < target.right())) {
      distance = std::abs(rect.center().y() - target.center().y());
    } else if ((target.center().y() >= rect.y() && target.center().y() < rect.bottom()) ||
               (rect.center().y() >= target.y() && rect.center().y() < target.bottom())) {
      distance = std::abs(rect.center().x() - target.center().x());
    } else {
      distance = (rect.center() - target.center()).manhattanLength();
    }
    if (distance < shortest) {
      shortest = distance;
      closest = index;
    }
  }
  return closest;
}

// QListView's moves for a top-to-bottom list: up and down by enabled rows,
// a page by the rows that fit in the viewport, home and end.
QModelIndex LineListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QAbstractItemModel* const items = model();
  if (!items) return QModelIndex();
  const auto disabled = [this](int row) { return !isEnabledIndex(rowIndex(row)); };
  const auto backward = [&](int row) {
    while (row >= 0 && disabled(row)) --row;
    return row;
  };
  const auto forward = [&](int row) {
    const int count = items->rowCount(rootIndex());
    if (!count) return -1;
    while (row < count && disabled(row)) ++row;
    return row >= count ? -1 : row;
  };

  const QModelIndex current = currentIndex();
  if (!current.isValid()) {
    const int row = forward(0);
    return row == -1 ? QModelIndex() : rowIndex(row);
  }
  if (cursorAction == MoveUp || cursorAction == MovePrevious) {
    const int row = backward(current.row() - 1);
    return row == -1 ? current : rowIndex(row);
  }
  if (cursorAction == MoveDown || cursorAction == MoveNext) {
    const int row = forward(current.row() + 1);
    return row == -1 ? current : rowIndex(row);
  }

  // Where a row lies in the contents, as laid out; empty when it is not.
  const auto placeOf = [this](const QModelIndex& index) {
    if (!isListed(index)) return QRect();
    layOutIfPending();
    return cellRect(index.row());
  };
  const QRect initialRect = placeOf(current);
  if (initialRect.isEmpty()) return rowIndex(0);
  QRect rect = initialRect;
  const int contentsBottom = contentsHeight();
  const int viewportHeight = viewport()->height();
  const auto meeting = [this](const QRect& area) {
    layOutIfPending();
    return rowsMeeting(area);
  };
  const auto empty = [](const Rows& rows) { return rows.last < rows.first; };

  switch (cursorAction) {
    case MoveLeft:
    case MoveRight:
      return current;  // rows fill the width: nothing lies beside one
    case MovePageUp: {
      if (rect.height() >= viewportHeight) return moveCursor(MoveUp, modifiers);
      rect.moveTop(rect.top() - viewportHeight + 1);
      if (rect.top() < rect.height()) {
        rect.setTop(0);
        rect.setBottom(1);
      }
      QModelIndex found = current;
      Rows candidates;
      while (empty(candidates) || placeOf(found).top() <= placeOf(current).bottom() - viewport()->rect().height() ||
             rect.top() <= 0) {
        rect.translate(0, 1);
        if (rect.bottom() <= 0) return current;
        candidates = meeting(rect);
        found = closestIndex(initialRect, candidates);
      }
      return found;
    }
    case MovePageDown: {
      if (rect.height() >= viewportHeight) return moveCursor(MoveDown, modifiers);
      rect.moveTop(rect.top() + viewportHeight - 1);
      if (rect.bottom() > contentsBottom - rect.height()) {
        rect.setTop(contentsBottom - 1);
        rect.setBottom(contentsBottom);
      }
      QModelIndex found = current;
      Rows candidates;
      while (empty(candidates) || placeOf(found).bottom() >= viewport()->rect().height() + placeOf(current).top() ||
             rect.bottom() > contentsBottom) {
        rect.translate(0, -1);
        if (rect.top() >= contentsBottom) return current;
        candidates = meeting(rect);
        found = closestIndex(initialRect, candidates);
      }
      return found;
    }
    case MoveHome:
      return rowIndex(0);
    case MoveEnd:
      return rowIndex(rows_ - 1);
    default:
      return current;
  }
}

void LineListView::selectAll() {
  QItemSelectionModel* const selections = selectionModel();
  if (!selections || !model()) return;
  const int rows = model()->rowCount(rootIndex());
  if (rows == 0) return;
  // One range, however long the list.
  selections->select(QItemSelection(model()->index(0, modelColumn(), rootIndex()),
                                    model()->index(rows - 1, modelColumn(), rootIndex())),
                     QItemSelectionModel::ClearAndSelect);
}

void LineListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  QItemSelectionModel* const selections = selectionModel();
  if (!selections) return;
  const QPoint offset(horizontalOffset(), verticalOffset());
  QItemSelection selection;
  if (rect.width() == 1 && rect.height() == 1) {
    const QModelIndex index = lastMeeting(rect.translated(offset));
    if (isEnabledIndex(index)) selection.select(index, index);
  } else if (state() == DragSelectingState) {
    selection = selectionOf(rect.translated(offset));
  } else {
    const QModelIndex top = lastMeeting(QRect(rect.topLeft() + offset, QSize(1, 1)));
    const QModelIndex bottom = lastMeeting(QRect(rect.bottomRight() + offset, QSize(1, 1)));
    if (isEnabledIndex(top) && isEnabledIndex(bottom)) {
      // From the first row to the one before the last, then the last.
      QRect first = cellRect(top.row());
      QRect last = cellRect(bottom.row());
      if (first.bottom() < last.top()) {
        first.setBottom(last.top() - 1);
      } else {
        last.setBottom(first.top() - 1);
      }
      selection.merge(selectionOf(first), QItemSelectionModel::Select);
      selection.merge(selectionOf(last), QItemSelectionModel::Select);
    }
  }
  selections->select(selection, command);
}

QRegion LineListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const QRect area = viewport()->rect();
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.parent() != rootIndex()) continue;
    const QRect rect(visualRect(rowIndex(range.top())).topLeft(),
                     visualRect(rowIndex(range.bottom())).bottomRight());
    if (area.intersects(rect)) region += rect;
  }
  return region;
}

void LineListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (index.parent() != rootIndex() || index.column() != modelColumn()) return;
  const QRect rect = visualRect(index);
  if (!rect.isValid()) return;
  if (hint == EnsureVisible && viewport()->rect().contains(rect)) {
    viewport()->update(rect);
    return;
  }
  verticalScrollBar()->setValue(verticalScrollToValue(index.row(), rect, hint));
}

int LineListView::verticalScrollToValue(int row, const QRect& rect, ScrollHint hint) const {
  const QRect area = viewport()->rect();
  const bool above = hint == EnsureVisible && rect.top() < area.top();
  const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
  int value = verticalScrollBar()->value();
  if (verticalScrollMode() != ScrollPerItem) {
    if (hint == PositionAtTop || above) {
      value += rect.top();
    } else if (hint == PositionAtBottom || below) {
      value += std::min(rect.top(), rect.bottom() - area.height() + 1);
    } else if (hint == PositionAtCenter) {
      value += rect.top() - (area.height() - rect.height()) / 2;
    }
    return value;
  }
  value = rows_ > 0 ? std::clamp(value, 0, rows_) : 0;
  if (above) {
    hint = PositionAtTop;
  } else if (below) {
    hint = PositionAtBottom;
  }
  if (hint == EnsureVisible || row < 0) return value;
  // The rows, ending with this one, that fit in the viewport.
  const int height = item_.height();
  int top = row;
  while (top > 0 && (row - (top - 1)) * height + rect.height() <= area.height()) --top;
  const int fitting = row - top + 1;
  switch (hint) {
    case PositionAtTop:
      return row;
    case PositionAtBottom:
      return row - fitting + 1;
    case PositionAtCenter:
      return row - fitting / 2;
    default:
      return value;
  }
}

// As many whole rows as the viewport shows make a page, and the scroll bar's
// range ends where the last page starts.
int LineListView::rowsPerPage() const {
  const int height = item_.height();
  if (contentsHeight() <= viewport()->height()) return rows_ + 1;
  return height > 0 ? viewport()->height() / height : 0;
}

void LineListView::updateHorizontalScrollBar() {
  QScrollBar* const bar = horizontalScrollBar();
  bar->setSingleStep(item_.width());
  bar->setPageStep(viewport()->width());
  // Both bars as needed: a bar that only the other one's room would call for
  // stays hidden, or the two would keep switching each other on and off.
  const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                            horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
  const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
  const bool verticalWanted = contentsHeight() > room.height();
  const bool wanted = verticalWanted ? contentsWidth() > room.width() - verticalScrollBar()->width()
                                     : contentsWidth() > room.width();
  if (bothAsNeeded && !wanted) {
    bar->setRange(0, 0);
  } else {
    bar->setRange(0, contentsWidth() - viewport()->width());
  }
}

void LineListView::updateVerticalScrollBar() {
  QScrollBar* const bar = verticalScrollBar();
  if (verticalScrollMode() == ScrollPerItem) {
    const int perPage = rowsPerPage();
    bar->setSingleStep(1);
    bar->setPageStep(perPage);
    bar->setRange(0, rows_ - perPage);
    return;
  }
  bar->setSingleStep(item_.height());
  bar->setPageStep(viewport()->height());
  const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                            horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
  const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
  const bool horizontalWanted = contentsWidth() > room.width();
  const bool wanted = horizontalWanted ? contentsHeight() > room.height() - horizontalScrollBar()->height()
                                       : contentsHeight() > room.height();
  if (bothAsNeeded && !wanted) {
    bar->setRange(0, 0);
  } else {
    bar->setRange(0, contentsHeight() - viewport()->height());
  }
}

void LineListView::updateGeometries() {
  if (geometry().isEmpty() || rows_ <= 0) {
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
  } else {
    updateHorizontalScrollBar();
    updateVerticalScrollBar();
  }
  QAbstractItemView::updateGeometries();
  placeScrollBarsAndViewport();
}

void LineListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
#if QT_CONFIG(accessibility)
  if (QAccessible::isActive()) {
    const auto announce = [this](const QItemSelection& rows, QAccessible::Event kind) {
      if (rows.isEmpty() || !rows.front().isValid()) return;
      layOutIfPending();
      QAccessibleEvent event(this, kind);
      event.setChild(rows.front().top() < rows_ ? rows.front().top() : -1);
      QAccessible::updateAccessibility(&event);
    };
    announce(selected, QAccessible::SelectionAdd);
    announce(deselected, QAccessible::SelectionRemove);
  }
#endif
  QAbstractItemView::selectionChanged(selected, deselected);
}

void LineListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
#if QT_CONFIG(accessibility)
  if (QAccessible::isActive() && current.isValid()) {
    layOutIfPending();
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(current.row() < rows_ ? current.row() : -1);
    QAccessible::updateAccessibility(&event);
  }
#endif
  QAbstractItemView::currentChanged(current, previous);
}

}  // namespace hg::app
