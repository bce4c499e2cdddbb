// SPDX-License-Identifier: MIT
#include "app/line_list_model.h"

#include <new>

#include "numeric/faults.h"

namespace hg::app {

void LineListModel::append(const std::string& line) {
  if (lineCount() >= capacity_) throw numeric::Error("Unable to insert a line");
  // Both arrays are reserved before either is written, so running out of memory leaves text and
  // ends matching and the line count unchanged.
  try {
    text_.reserveMore(line.size());
    ends_.reserveMore(1);
  } catch (const std::bad_alloc&) {
    throw numeric::Error("Unable to insert a line");
  }
  text_.append(line.data(), line.size());
  // Ends are running offsets into text_: lines "ab" then "c" store ends 2 and 3.
  const std::size_t end = text_.size();
  ends_.append(&end, 1);
}

void LineListModel::commit() {
  const int count = lineCount();
  if (committed_ == count) return;
  // Only the rows stored since the last commit are announced: with 3 committed and 5 stored, rows
  // 3 to 4 are inserted in one step.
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
  std::size_t count = 0;
  // When run reports the whole line as one unbroken stretch, it is converted straight from there.
  const char* first = text_.run(begin, end - begin, &count);
  if (count == end - begin) return QString::fromUtf8(first, static_cast<qsizetype>(count));
  std::string utf8;  // the line runs on into the next block
  for (std::size_t at = begin; at < end; at += count) {
    const char* part = text_.run(at, end - at, &count);
    utf8.append(part, count);
  }
  return QString::fromStdString(utf8);
}

int LineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : committed_; }

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  // Rows stored but not yet committed stay hidden from the view until commit.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= committed_) return {};
  return line(index.row());
}

}  // namespace hg::app
