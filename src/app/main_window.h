// SPDX-License-Identifier: MIT
// The program's one window: the sheet's edges around the "Планшет" panel, the
// stations on the "Станции" panel, the button and the two lists of offsets.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <memory>

#include "geometry/lattice.h"
#include "grid/calculation.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace hg::app {

class BevelPanel;
class GridActions;
class LineListModel;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The least time between two servicings of pending events during a run.
  static constexpr int kServiceIntervalMs = 15;

  LineListModel* list1() const { return lines1_; }
  LineListModel* list2() const { return lines2_; }
  bool running() const { return running_ > 0; }

  // The lists' menu, the preview and the exports of the last completed run.
  GridActions* gridActions() const { return gridActions_; }
  // The form's ten entries, in the order of grid::Entry.
  using Entries = std::array<QLineEdit*, 10>;
  Entries entries() const { return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10}; }

 signals:
  // A run completed; its grid, as recorded.
  void runCompleted(std::shared_ptr<geometry::Lattice> run);

 public slots:
  void Button1Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class Operations;
  friend class Operations;

  void createControls();
  void FormCreate();
  void commitLists();

  BevelPanel* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  BevelPanel* Panel2 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QLineEdit* Edit8 = nullptr;
  QLineEdit* Edit9 = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit10 = nullptr;
  QLabel* Label4 = nullptr;
  QListView* ListBox1 = nullptr;
  QListView* ListBox2 = nullptr;

  LineListModel* lines1_ = nullptr;
  LineListModel* lines2_ = nullptr;
  grid::GridCalculation calculation_;
  int running_ = 0;  // runs in progress, nested ones included
  bool closeRequested_ = false;
  QElapsedTimer sinceServiced_;
  GridActions* gridActions_ = nullptr;
};

}  // namespace hg::app
