// SPDX-License-Identifier: MIT
#include "app/print_preview.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QToolBar>

#include "app/error_report.h"
#include "app/failure_text.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"

namespace hg::app {

OverlayPrintPreview::OverlayPrintPreview(QPrinter& printer, GridActions& actions, QWidget* parent)
    : QPrintPreviewDialog(&printer, parent), printer_(printer), actions_(actions) {
  setWindowTitle(tr("Print the overlay"));
  connect(this, &QPrintPreviewDialog::paintRequested, this, &OverlayPrintPreview::paint);
  // The dialog's own page view, found among its children. When there is none, the loop below
  // leaves every action as the dialog wired it.
  pages_ = findChild<QPrintPreviewWidget*>();
  // Matched by the text the dialog shows under the loaded translation, so the print action is
  // found in any language.
  const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* action : findChildren<QAction*>()) {
    if (action->text() != printText || !pages_) continue;
    // Cuts every connection of the action so that a click runs only print() below, not the
    // dialog's own printing as well.
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, &OverlayPrintPreview::print);
  }
  fitToScreen(parent);
}

void OverlayPrintPreview::paint(QPrinter* target) {
  // Reached when print() calls pages_->print(), which asks for the pages again. The whole overlay
  // is drawn, 0 being the page limit the uncut preview also passes, with a progress dialog that
  // can stop it.
  if (printing_) {
    const Outcome<output::Printed> printed = withProgress(
        *target, [this, target](const Progress& progress) { return actions_.printOverlayTo(*target, 0, progress); });
    if (!printed) showErrorBox(this, windowText(printed.failure()));
    return;
  }
  // The preview of a long print shows its first pages only: they are drawn
  // at once, and the print draws them all.
  const int pages = actions_.printPages(*target);
  // A print is cut only beyond twice kPreviewPages. Were kPreviewPages 5, a 10-page print would be
  // shown whole and an 11-page print would show its first 5.
  const bool cut = pages > 2 * GridActions::kPreviewPages;
  setWindowTitle(
      cut ? tr("Print the overlay: the first %1 of %2 pages shown").arg(GridActions::kPreviewPages).arg(pages)
          : tr("Print the overlay"));
  const Outcome<output::Printed> shown = actions_.printOverlayTo(*target, cut ? GridActions::kPreviewPages : 0);
  if (shown) return;
  // The preview shows why nothing is printed on this paper.
  QPainter painter(target);
  QFont font = painter.font();
  font.setPointSizeF(12);
  painter.setFont(font);
  painter.drawText(QRectF(0, 0, painter.device()->width(), painter.device()->height()),
                   Qt::AlignCenter | Qt::TextWordWrap, boxText(windowText(shown.failure())));
}

void OverlayPrintPreview::print() {
  // A printer: choosing it in QPrintDialog and confirming a long print both have to pass. The
  // print then re-enters paint() with printing_ set, and the preview closes.
  if (printer_.outputFormat() == QPrinter::NativeFormat) {
    QPrintDialog choose(&printer_, this);
    if (choose.exec() != QDialog::Accepted) return;
    if (!actions_.confirmLongPrint(printer_)) return;
    printing_ = true;
    pages_->print();
    printing_ = false;
    accept();
    return;
  }
  // A PDF: an empty path means the save dialog was cancelled, and nothing is printed.
  const QString path = actions_.askPdfPath();
  if (path.isEmpty() || !actions_.confirmLongPrint(printer_)) return;
  const Outcome<output::Printed> printed = withProgress(printer_, [this, &path](const Progress& progress) {
    return actions_.printOverlayToPdf(printer_, path, progress);
  });
  if (!printed) {
    showErrorBox(this, windowText(printed.failure()));
  } else if (printed->stopped()) {
    askInBox(this, QMessageBox::Information, GridActions::stoppedPrintText(path), QMessageBox::Ok);
  } else {
    accept();
  }
}

Outcome<output::Printed> OverlayPrintPreview::withProgress(
    const QPrinter& target, const std::function<Outcome<output::Printed>(const Progress&)>& print) {
  // The range runs from 0 to the page count. setValue(page - 1) shows the pages already done, so
  // page 3 of 10 shows 2. The dialog appears only if the print lasts past 300 ms.
  QProgressDialog progress(tr("Printing the overlay…"), tr("Stop"), 0, actions_.printPages(target), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  return print([&progress](int page, int count) {
    progress.setLabelText(tr("Printing page %1 of %2…").arg(page).arg(count));
    progress.setValue(page - 1);
    // Lets a click on Stop arrive. Returning false asks the printing to stop.
    QCoreApplication::processEvents();
    return !progress.wasCanceled();
  });
}

void OverlayPrintPreview::fitToScreen(QWidget* parent) {
  // Uses the parent's screen, else the primary screen. With no screen at all, the dialog keeps its
  // own size.
  QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize room = screen->availableGeometry().size() - QSize(16, 40);
  // The size is at least two thirds of the room's width and three quarters of its height. A
  // 1920×1080 screen with nothing reserved gives room of 1904×1040 and a floor of 1269×780. Each
  // toolbar's width plus 24 can widen it further, and the room caps the result.
  QSize size = sizeHint().expandedTo(QSize(room.width() * 2 / 3, room.height() * 3 / 4));
  for (const QToolBar* bar : findChildren<QToolBar*>())
    size = size.expandedTo(QSize(bar->sizeHint().width() + 24, 0));
  resize(size.boundedTo(room));
}

}  // namespace hg::app
