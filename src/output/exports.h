// SPDX-License-Identifier: MIT
// Every file the product writes from a completed run, for the window and the
// command line alike. Each export is checked before anything is drawn or any
// file touched, rendered in memory and written through the one safe writer.
#pragma once

#include <string>
#include <vector>

#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "geometry/module_entry.h"
#include "numeric/failure.h"
#include "output/georeference.h"
#include "output/print_layout.h"

namespace hg::output {

enum class FileKind { PointsCsv, GeoJson, Kml, Shapefile, OverlayPdf, OverlaySvg };

// How an overlay is drawn: what its legend tells, and the paper a PDF is
// printed on in tiles (a name from output::papers(); empty for one page of the
// overlay's own size).
// A chart's further pairs on an overlay: each drawn in its colour ("#rrggbb")
// over the first pair's lattice.
struct OverlayPair {
  const geometry::Lattice* lattice = nullptr;
  std::string colour;
};

struct OverlayOptions {
  LegendNotes legend;
  std::string paper;
  std::vector<OverlayPair> otherPairs;
  const geometry::CoverageMap* coverage = nullptr;  // the chain's coverage drawn over the grid
};

// The drawing interface's version: raised with every change to Drawing or to
// what it takes (the lattice, the overlay and legend options, the coverage
// map, the failures), so that a module built against another version cannot
// be loaded. The module's one entry point carries it in its name
// (hypergrid_drawing_v3); the layout of what crosses is checked against the
// fingerprint recorded with the version (kDrawingCrossingLayout).
#define HYPERGRID_DRAWING_MODULE_VERSION 3
#define HYPERGRID_DRAWING_LAYOUT_V3 0xec459aa58b6e0eeaull
#define HYPERGRID_DRAWING_ENTRY HYPERGRID_ENTRY_NAME(hypergrid_drawing, HYPERGRID_DRAWING_MODULE_VERSION)
inline constexpr int kDrawingModuleVersion = HYPERGRID_DRAWING_MODULE_VERSION;
inline constexpr char kDrawingEntryPoint[] = HYPERGRID_ENTRY_TEXT(hypergrid_drawing,
                                                                  HYPERGRID_DRAWING_MODULE_VERSION);

// Renders the overlays (the drawing needs Qt: the window links it, the command
// line loads it as a module only when a drawing is asked for). Nothing is
// thrown across it: each call returns its outcome.
class Drawing {
 public:
  virtual ~Drawing() = default;
  // Each renders the true-scale overlay of a lattice whose courses are traced:
  // the file's bytes, or the failure.
  virtual Outcome<std::string> pdf(const geometry::Lattice& lattice, const OverlayOptions& options) const = 0;
  virtual Outcome<std::string> svg(const geometry::Lattice& lattice, const OverlayOptions& options) const = 0;
};
// The entry point: extern "C" const Drawing* HYPERGRID_DRAWING_ENTRY().
using DrawingEntry = const Drawing* (*)();

// The layout of every type that crosses the drawing interface.
inline constexpr std::uint64_t kDrawingCrossingLayout =
    geometry::layoutFingerprint<geometry::Lattice, geometry::LineModel, OverlayPair, OverlayOptions, LegendNotes,
                                geometry::CoverageMap, Failure, FailureArgument, Outcome<std::string>>();
#if HYPERGRID_CHECK_MODULE_LAYOUT
// A type that crosses has changed: raise HYPERGRID_DRAWING_MODULE_VERSION and
// record the new fingerprint here with it.
static_assert(kDrawingModuleVersion == 3 && kDrawingCrossingLayout == HYPERGRID_DRAWING_LAYOUT_V3,
              "a type crossing the drawing interface has changed: raise its version");
#endif

// The largest page side of a PDF, in points (1/72 inch): 200 inches.
inline constexpr double kMaxPdfPagePoints = 14400;

// Why a run's sheet cannot be exported in this kind of file, or success: a sheet with no area, a drawing more than 20 m across on paper, a
// one-page PDF beyond the largest page PDF allows (the sheet and its margins),
// a tiled PDF on unknown paper or on more pages than a print may take.
Outcome<void> exportRefusal(FileKind kind, const grid::RunValues& values, const OverlayOptions& overlay = {});

// What the exports need beyond the run: the renderer of the overlays, and the
// sheet's place on the Earth (for the GIS files; the points gain latitude and
// longitude with it).
struct ExportTools {
  const Drawing* drawing = nullptr;
  const Georeference* place = nullptr;
  OverlayOptions overlay;                           // for the overlays
  const LineModel* lines = nullptr;                 // the chart's model; the plane one when none
  const geometry::CoverageMap* coverage = nullptr;  // features of the GIS files beside the lines
};

// Whether this kind of file needs the sheet's place on the Earth.
bool needsPlace(FileKind kind);

// Writes the file of a chart, or returns why it could not. The lattices'
// courses must be traced. (The overlays draw the first pair.)
Outcome<void> exportFile(FileKind kind, const geometry::Chart& chart, const std::string& path,
                         const ExportTools& tools);
// The same for a single run.
Outcome<void> exportFile(FileKind kind, const geometry::Lattice& lattice, const std::string& path,
                         const ExportTools& tools);

}  // namespace hg::output
