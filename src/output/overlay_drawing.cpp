// SPDX-License-Identifier: MIT
// The overlays' renderer: the page drawing of the overlay, or the tiled print
// when a paper is named. Kept apart so that the overlay's page and the tiled
// print each use only what lies below them.
//
// Qt's painter cannot give back memory that runs out while it draws: the
// exception ends the process inside it. So a drawing's memory is estimated
// from the points it draws before painting starts, and a drawing that would
// not fit in what the process may still take is refused with a message.
#include "output/overlay.h"
#include "output/print.h"

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <string>

namespace hg::output {

namespace {

// Every point the drawing puts on the page: each listed point and each point
// of each course, of every pair.
std::size_t drawnPoints(const geometry::Lattice& lattice) {
  std::size_t points = 0;
  for (const geometry::DrawnLine& line : lattice.lines) {
    points += line.listed.size();
    for (const auto& piece : line.pieces) points += piece.size();
  }
  return points;
}

// Whether the process can still take `bytes` more: a mapping of that size is
// made and let go at once, so that the limit on its address space, on its
// data and the system's own limit on what it promises all answer.
bool roomFor(double bytes) {
#ifdef _WIN32
  (void)bytes;
  return true;
#else
  if (!(bytes < 1e15)) return false;
  const auto size = static_cast<std::size_t>(bytes);
  void* const probe = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  ::munmap(probe, size);
  return true;
#endif
}

}  // namespace

double drawingMemory(const geometry::Lattice& lattice, const OverlayOptions& options, DrawingKind kind) {
  double points = static_cast<double>(drawnPoints(lattice));
  for (const OverlayPair& pair : options.otherPairs) {
    if (pair.lattice) points += static_cast<double>(drawnPoints(*pair.lattice));
  }
  // Measured on the largest accepted chart and on single runs at large
  // scales: the fonts and the page take some 34 MB whatever is drawn. Qt's
  // SVG generator keeps the whole document as UTF-16 text growing by
  // doubling, then hands it over in UTF-8, which is copied once more: 1 310
  // bytes per point. The tiled PDF keeps each page's drawing and the whole
  // document until it is done: 490 bytes per point on a single pair, 690 on
  // the largest chart. Both with some room.
  constexpr double kBase = 40e6;
  constexpr double kSvgPerPoint = 1700;
  constexpr double kPdfPerPoint = 900;
  return kBase + points * (kind == DrawingKind::Svg ? kSvgPerPoint : kPdfPerPoint);
}

std::optional<Failure> drawingMemoryRefusal(const geometry::Lattice& lattice, const OverlayOptions& options,
                                            DrawingKind kind) {
  const double bytes = drawingMemory(lattice, options, kind);
  if (roomFor(bytes)) return std::nullopt;
  return Failure(FailureCode::DrawingNeedsMemory, {FailureArgument::own(kind == DrawingKind::Svg ? "SVG" : "PDF"),
                                                   static_cast<long long>(bytes / 1e6 + 0.5)});
}

namespace {

class OverlayDrawing : public Drawing {
 public:
  Outcome<std::string> pdf(const geometry::Lattice& lattice, const OverlayOptions& options) const override {
    if (std::optional<Failure> refused = drawingMemoryRefusal(lattice, options, DrawingKind::Pdf)) return *refused;
    if (!options.paper.empty()) return tiledPdf(lattice, options);
    return overlayPageDrawing().pdf(lattice, options);
  }
  Outcome<std::string> svg(const geometry::Lattice& lattice, const OverlayOptions& options) const override {
    if (std::optional<Failure> refused = drawingMemoryRefusal(lattice, options, DrawingKind::Svg)) return *refused;
    return overlayPageDrawing().svg(lattice, options);
  }
};

}  // namespace

const Drawing& overlayDrawing() {
  static const OverlayDrawing drawing;
  return drawing;
}

}  // namespace hg::output
