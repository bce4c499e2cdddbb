// The lines of one list, appended by a run and shown by a QListView.
//
// Appending only queues the line; the view learns of queued lines in one
// insertion when they are committed (before the window services its events
// and when a run ends), so a run that lists thousands of points does not
// pay for a view update per line.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace hg::app {

class LineListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // The most lines a list holds by default; one more is refused.
  static constexpr int kCapacity = 100'000'000;
  void setCapacity(int capacity) { capacity_ = capacity; }

  // Queues a line at the end; throws numeric::Error("Unable to insert a line")
  // when the list is full or memory runs out.
  void append(const QString& line);
  // Makes the queued lines part of the list.
  void commit();

  // Committed and queued lines, in order.
  int lineCount() const { return static_cast<int>(lines_.size() + queued_.size()); }
  QStringList lines() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  QStringList lines_;
  QStringList queued_;
  int capacity_ = kCapacity;
};

}  // namespace hg::app
