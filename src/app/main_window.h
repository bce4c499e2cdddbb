// The program's one window: the sheet's edges around the "Планшет" panel, the
// stations on the "Станции" panel, the button and the two lists of offsets.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "grid/calculation.h"
#include "grid/lattice.h"
#include "grid_preview.h"

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace hg::app {

class LineListModel;
class Panel;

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

  // The grid of the last run that completed, with its lines' courses traced.
  const grid::Lattice* lastRun();
  GridPreview* preview() const { return preview_; }

  // Asks for the file to save to; an empty answer cancels. A file dialog
  // unless replaced.
  std::function<QString(const QString& caption, const QString& filter)> askSavePath;

 public slots:
  void Button1Click();

  // The lists' context menu.
  void copyPoints();
  void savePointsCsv();
  void showGrid();
  void saveOverlayPdf();
  void saveOverlaySvg();
  void saveLinesGeoJson();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class Operations;
  friend class Operations;

  void createControls();
  void createListMenu();
  void FormCreate();
  void commitLists();
  // Writes the last run to a file the user names, reporting a failure.
  void saveLastRun(const QString& caption, const QString& filter,
                   const std::function<QString(const grid::Lattice&, const QString&)>& write);

  Panel* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  Panel* Panel2 = nullptr;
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
  grid::GridCalculation calculation_;  // holds the last fix for the program's life
  int running_ = 0;                    // runs in progress, nested ones included
  bool closeRequested_ = false;
  QElapsedTimer sinceServiced_;

  std::optional<grid::Lattice> lastRun_;
  bool lastRunTraced_ = false;
  QListView* menuList_ = nullptr;  // the list whose menu was opened last
  QPointer<GridPreview> preview_;
  QList<QAction*> runActions_;     // act on the last completed run
};

}  // namespace hg::app
