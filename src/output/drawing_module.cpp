// SPDX-License-Identifier: MIT
// The drawings as a module of their own, loaded by the command line only when a
// drawing is asked for, so that a plain run starts without Qt.
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <exception>
#include <type_traits>

#include "numeric/text.h"
#include "output/overlay.h"

namespace hg::output {
namespace {

// Drawing text needs an application object for its fonts; no screen is used.
void ensureApplication() {
  if (QGuiApplication::instance()) return;
  static int argc = 3;
  static char arg0[] = "hypergrid-calc", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  // Qt's notes about its environment are no business of the tool's output.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
  // Kept for the life of the process, as the module is.
  static QGuiApplication* const application = new QGuiApplication(argc, argv);
  (void)application;
  // The application object switches the C library to the user's locale; its
  // numbers go back to "." at once, as Qt advises, so that nothing formatted
  // by the C library afterwards (a later sheet of a batch) gains a decimal
  // comma. The files format their numbers without the C library regardless.
  std::setlocale(LC_NUMERIC, "C");
}

// Whatever the drawing throws (memory running out) is returned as its failure.
template <typename Draw>
Outcome<std::string> caught(Draw draw) {
  try {
    ensureApplication();
    return draw();
  } catch (const FailureError& e) {
    return e.failure();
  } catch (const std::exception& e) {
    return Failure(FailureCode::Reported, {Quoted::message(e.what())});
  } catch (...) {
    return Failure(FailureCode::DrawingUnknown);
  }
}

class ModuleDrawing : public Drawing {
 public:
  Outcome<std::string> pdf(const geometry::Lattice& lattice, const OverlayOptions& options) const override {
    return caught([&] { return overlayDrawing().pdf(lattice, options); });
  }
  Outcome<std::string> svg(const geometry::Lattice& lattice, const OverlayOptions& options) const override {
    return caught([&] { return overlayDrawing().svg(lattice, options); });
  }
};

}  // namespace
}  // namespace hg::output

// The module's one entry point, named with the interface's version.
extern "C" __attribute__((visibility("default"))) const hg::output::Drawing* HYPERGRID_DRAWING_ENTRY() {
  // This module holds its own copy of the number texts.
  hg::numeric::setDecimalSeparator('.');
  static const hg::output::ModuleDrawing drawing;
  return &drawing;
}

static_assert(std::is_same_v<decltype(&HYPERGRID_DRAWING_ENTRY), hg::output::DrawingEntry>,
              "the entry point is the one the loader calls");
