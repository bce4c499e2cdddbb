// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <QtGlobal>

#include <string_view>

#include "geodesy/libraries.h"

namespace hg::app {

namespace {

// One option a line, its text from column 15, within 80 columns.
constexpr const char* kHelp =
    "Usage: hypergrid [OPTION]... [CHART]\n"
    "Opens the window that lists the points of the hyperbolic grid of two\n"
    "stations over a map sheet, draws, prints and exports it; with CHART, a\n"
    "chart file (man 5 hypergrid-chart) opened at start.\n"
    "\n"
    "Options:\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and those of the PROJ, GeographicLib and\n"
    "                Qt it runs with, and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
    "The command line without a window: hypergrid-calc --help.\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out) {
  // Scans from argv[1], since argv[0] is the program itself. The first of --help, -h or --version
  // that is met decides the answer, so "-h --version" prints only the help.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Scanning stops here, so an argument after "--" is never taken for --help or --version, even
    // when it is spelled that way.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      out << kHelp;
      return 0;
    }
    if (arg == "--version") {
      // HYPERGRID_VERSION is joined to the literal by string-literal concatenation, so it has to
      // expand to a string literal. The versions of the geodesy libraries follow, then the Qt
      // version the program runs with, from qVersion().
      out << "hypergrid " HYPERGRID_VERSION "\n" << geodesy::libraryVersions() << "Qt " << qVersion() << '\n';
      return 0;
    }
  }
  // No text was asked for, so the caller goes on to open the window.
  return std::nullopt;
}

}  // namespace hg::app
