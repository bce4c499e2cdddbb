// SPDX-License-Identifier: MIT
// hypergrid: the hyperbolic grid of a two-station navigation system over one
// map sheet, listed as offsets from the sheet's south and west edges.
#include <QApplication>

#include <iostream>

#include "app/application.h"
#include "app/command_line.h"
#include "app/chart_menu.h"
#include "app/main_window.h"
#include "output/safe_file.h"

int main(int argc, char* argv[]) {
  // --help and --version answer without a window, and so without a display.
  if (const auto status = hg::app::answerCommandLine(argc, argv, std::cout)) return *status;
  hg::output::setUpSafeWriting();
  QApplication app(argc, argv);
  hg::app::setUpApplication(app);
  hg::app::TForm1 Form1;
  // "hypergrid FILE" opens the chart file at start.
  auto* charts = new hg::app::ChartMenu(Form1, Form1.entries());
  Form1.show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) charts->openChart(arguments.at(1));
  return QApplication::exec();
}
