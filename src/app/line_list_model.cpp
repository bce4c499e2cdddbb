#include "line_list_model.h"

#include <new>

#include "numeric/faults.h"

namespace hg::app {

void LineListModel::append(const QString& line) {
  if (lineCount() >= capacity_) throw numeric::Error("Unable to insert a line");
  try {
    queued_.append(line);
  } catch (const std::bad_alloc&) {
    throw numeric::Error("Unable to insert a line");
  }
}

void LineListModel::commit() {
  if (queued_.isEmpty()) return;
  const int first = static_cast<int>(lines_.size());
  beginInsertRows({}, first, first + static_cast<int>(queued_.size()) - 1);
  lines_.append(std::move(queued_));
  queued_.clear();
  endInsertRows();
}

QStringList LineListModel::lines() const { return lines_ + queued_; }

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_.size()) return {};
  return lines_.at(index.row());
}

}  // namespace hg::app
