// SPDX-License-Identifier: MIT
// The print preview of the overlay: Qt's print preview with the overlay drawn
// as the grid actions print it (a long print's first pages only), a print
// button that prints on the printer chosen or, for a PDF, into a file written
// whole or not at all, and a size that shows its whole toolbar.
#pragma once

#include <QPrintPreviewDialog>

#include <functional>

#include "numeric/failure.h"
#include "output/print.h"

class QPrintPreviewWidget;

namespace hg::app {

class GridActions;

class OverlayPrintPreview : public QPrintPreviewDialog {
  Q_OBJECT

 public:
  OverlayPrintPreview(QPrinter& printer, GridActions& actions, QWidget* parent);

 private:
  using Progress = std::function<bool(int page, int pages)>;
  // Draws the preview's pages, or the print itself on the printer.
  void paint(QPrinter* target);
  // The print button: through the printer's dialog, or for a PDF through a
  // save dialog; cancelling either returns to the preview, and so does a
  // print stopped or failed.
  void print();
  // `print` of every page with its progress shown and a way to stop.
  Outcome<output::Printed> withProgress(const QPrinter& target,
                                        const std::function<Outcome<output::Printed>(const Progress&)>& print);
  // Large enough for the whole toolbar (print and page setup never behind
  // "»"), whatever the screen's scaling, and within the screen.
  void fitToScreen(QWidget* parent);

  QPrinter& printer_;
  GridActions& actions_;
  QPrintPreviewWidget* pages_ = nullptr;
  bool printing_ = false;  // the print itself, not the preview
};

}  // namespace hg::app
