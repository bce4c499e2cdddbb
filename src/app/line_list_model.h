// SPDX-License-Identifier: MIT
// The lines of one list, as the window's lists show them.
//
// Appending only stores the line, as the calculation's UTF-8 text packed into
// blocks that never move (a number text takes a few bytes, no allocation of
// its own and no copying as the list grows), and converts it for display when
// the view asks; the view learns of new lines
// in one insertion when they are committed (before the window services its
// events and when a run ends), so a run that lists thousands of points does
// not pay for a view update per line.
#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <cstddef>
#include <string>

#include "app/block_array.h"

namespace hg::app {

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
  BlockArray<char> text_;         // every line, one after another
  BlockArray<std::size_t> ends_;  // where each line ends in text_
  int committed_ = 0;
  int capacity_ = kCapacity;
};

}  // namespace hg::app
