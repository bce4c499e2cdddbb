#include "app/line_list_model.h"

#include <new>

#include "numeric/faults.h"

namespace hg::app {

void LineListModel::append(const std::string& line) {
  if (lineCount() >= capacity_) throw numeric::Error("Unable to insert a line");
  try {
    text_.insert(text_.end(), line.begin(), line.end());
    ends_.push_back(text_.size());
  } catch (const std::bad_alloc&) {
    throw numeric::Error("Unable to insert a line");
  }
}

void LineListModel::commit() {
  const int count = lineCount();
  if (committed_ == count) return;
  beginInsertRows({}, committed_, count - 1);
  committed_ = count;
  endInsertRows();
}

QStringList LineListModel::lines() const {
  QStringList all;
  all.reserve(lineCount());
  for (int row = 0; row < lineCount(); ++row) all.append(line(row));
  return all;
}

QString LineListModel::line(int row) const {
  const std::size_t end = ends_[static_cast<std::size_t>(row)];
  const std::size_t begin = row == 0 ? 0 : ends_[static_cast<std::size_t>(row) - 1];
  const std::string utf8(text_.begin() + static_cast<std::ptrdiff_t>(begin),
                        text_.begin() + static_cast<std::ptrdiff_t>(end));
  return QString::fromStdString(utf8);
}

int LineListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : committed_;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= committed_) return {};
  return line(index.row());
}

}  // namespace hg::app
