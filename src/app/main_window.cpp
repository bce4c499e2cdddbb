// SPDX-License-Identifier: MIT
#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "app/bevel_panel.h"
#include "app/error_report.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"
#include "app/line_list_model.h"
#include "app/line_list_view.h"
#include "numeric/text.h"

namespace hg::app {

namespace {

// List items are 13 pixels high whatever the font's own line height.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(13);
    return size;
  }
};

template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Entry EditN starts with its default text.
QLineEdit* entry(QWidget* parent, grid::Entry which, int left, int top) {
  auto* edit = new QLineEdit(QString::fromUtf8(grid::defaultEntryText(which)), parent);
  edit->setObjectName(QStringLiteral("Edit%1").arg(static_cast<int>(which) + 1));
  edit->setGeometry(left, top, 65, 21);
  return edit;
}

// A label keeps its place and grows to the right when its text needs more
// room than the layout gives it, so no font clips it.
QLabel* label(QWidget* parent, const char* name, int left, int top, int width, const char* text) {
  auto* l = place(new QLabel(QString::fromUtf8(text), parent), name, left, top, width, 13);
  const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 1;
  if (needed > width) l->resize(needed, 13);
  return l;
}

QListView* list(QWidget* parent, const char* name, int left, int top, LineListModel* model) {
  auto* view = place(new LineListView(parent), name, left, top, 121, 176);
  view->setModel(model);
  view->setItemDelegate(new FixedHeightDelegate(view));
  view->setUniformItemSizes(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return view;
}

}  // namespace

// The four window operations the calculation uses.
class TForm1::Operations : public grid::WindowOps {
 public:
  explicit Operations(TForm1& form) : form_(form) {}

  std::string entryText(grid::Entry entry) override {
    QLineEdit* const edits[] = {form_.Edit1, form_.Edit2, form_.Edit3, form_.Edit4, form_.Edit5,
                                form_.Edit6, form_.Edit7, form_.Edit8, form_.Edit9, form_.Edit10};
    return edits[static_cast<int>(entry)]->text().toStdString();
  }

  void appendLine(grid::List list, const std::string& text) override {
    (list == grid::List::ListBox1 ? form_.lines1_ : form_.lines2_)->append(text);
  }

  // Pending events are serviced at the first listed point of a run and then
  // at most every kServiceIntervalMs: the window stays responsive and a long
  // run is not slowed by thousands of idle servicings. Read at every point,
  // the clock alone took some 3 % of a dense run; it is read every
  // kPointsPerClockRead points instead, which makes a servicing late by a
  // few microseconds at most.
  void servicePendingEvents() override {
    if (form_.sinceServiced_.isValid()) {
      if (++pointsSinceClockRead_ < kPointsPerClockRead) return;
      pointsSinceClockRead_ = 0;
      if (form_.sinceServiced_.elapsed() < kServiceIntervalMs) return;
    }
    form_.commitLists();
    QCoreApplication::processEvents();
    form_.sinceServiced_.start();
  }

  void setCaption(grid::Panel panel, const std::string& text) override {
    form_.commitLists();
    (panel == grid::Panel::Panel1 ? form_.Panel1 : form_.Panel2)->setCaption(QString::fromStdString(text));
  }

 private:
  static constexpr int kPointsPerClockRead = 32;

  TForm1& form_;
  int pointsSinceClockRead_ = 0;
};

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  createControls();
  gridActions_ = new GridActions(this, ListBox1, ListBox2, lines1_, lines2_, {Edit1, Edit2, Edit3, Edit4, Edit5});
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(this, &TForm1::runCompleted, gridActions_, &GridActions::setLastRun);
  FormCreate();
}

TForm1::~TForm1() = default;

// The layout, control by control in declaration order: name, parent, left,
// top, width, height and caption (an entry starts with its default text).
void TForm1::createControls() {
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("Рассчет гиперболической сетки"));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(483, 308);

  lines1_ = new LineListModel(this);
  lines2_ = new LineListModel(this);

  Panel1 = place(new BevelPanel(QStringLiteral("Планшет"), this), "Panel1", 144, 32, 185, 177);
  Edit1 = entry(this, grid::Entry::North, 208, 5);
  Edit2 = entry(this, grid::Entry::South, 210, 215);
  Edit3 = entry(this, grid::Entry::West, 73, 32);
  Edit4 = entry(this, grid::Entry::East, 335, 32);
  Edit5 = entry(Panel1, grid::Entry::Scale, 64, 56);
  Panel2 = place(new BevelPanel(QStringLiteral("Станции"), this), "Panel2", 0, 241, 483, 67);
  Edit6 = entry(Panel2, grid::Entry::Xa, 73, 8);
  Edit7 = entry(Panel2, grid::Entry::Ya, 73, 35);
  Edit8 = entry(Panel2, grid::Entry::Xb, 335, 8);
  Edit9 = entry(Panel2, grid::Entry::Yb, 335, 35);
  Button1 = place(new QPushButton(QStringLiteral("Рассчет"), Panel1), "Button1", 56, 96, 75, 25);
  Label1 = label(Panel2, "Label1", 40, 24, 14, "ВМ");
  Label2 = label(Panel2, "Label2", 298, 24, 17, "ВЩ");
  Label3 = label(Panel1, "Label3", 72, 37, 43, "масштаб");
  Edit10 = entry(Panel1, grid::Entry::Wavelength, 64, 148);
  Label4 = label(Panel1, "Label4", 64, 129, 66, "длина волны");
  ListBox1 = list(this, "ListBox1", 8, 59, lines1_);
  ListBox2 = list(this, "ListBox2", 344, 59, lines2_);

  // Tab order: Panel1 (Edit5, Button1, Edit10), Edit1 to Edit4, Panel2 (Edit6
  // to Edit9), ListBox1, ListBox2.
  QWidget* const order[] = {Edit5, Button1, Edit10, Edit1, Edit2,    Edit3,   Edit4,
                            Edit6, Edit7,   Edit8,  Edit9, ListBox1, ListBox2};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// The creation event: the number texts use "." as their decimal separator.
void TForm1::FormCreate() { numeric::setDecimalSeparator('.'); }

void TForm1::commitLists() {
  lines1_->commit();
  lines2_->commit();
}

void TForm1::Button1Click() {
  Operations operations(*this);
  geometry::LatticeRecorder recorder;
  ++running_;
  sinceServiced_.invalidate();
  // The entries as the run reads them, kept with its grid for the files.
  grid::EntryTexts entries;
  for (grid::Entry e : grid::kEntries) entries[e] = operations.entryText(e);
  try {
    calculation_.run(operations, &recorder);
    auto run = std::make_shared<geometry::Lattice>(recorder.take());
    run->entries = std::move(entries);
    emit runCompleted(std::move(run));
  } catch (const std::exception& failure) {  // numeric::Error, or memory running out
    commitLists();
    showErrorBox(this, QString::fromStdString(failure.what()));
  }
  commitLists();
  --running_;
  if (running_ == 0 && closeRequested_) close();
}

// Panel2 stays at the bottom edge at full width; the rest keep their places.
void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Panel2->setGeometry(0, height() - Panel2->height(), width(), Panel2->height());
}

// Closing during a run lets the run finish (or fail) first; the window then
// closes and the program ends.
void TForm1::closeEvent(QCloseEvent* event) {
  if (running_ > 0) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace hg::app
