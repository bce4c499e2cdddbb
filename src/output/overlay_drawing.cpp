// The overlays' renderer: the page drawing of the overlay, or the tiled print
// when a paper is named. Kept apart so that the overlay's page and the tiled
// print each use only what lies below them.
#include "output/overlay.h"
#include "output/print.h"

namespace hg::output {

namespace {

class OverlayDrawing : public Drawing {
 public:
  std::string pdf(const geometry::Lattice& lattice, const OverlayOptions& options,
                  std::string& bytes) const override {
    if (!options.paper.empty()) return tiledPdf(lattice, options, bytes);
    return overlayPageDrawing().pdf(lattice, options, bytes);
  }
  std::string svg(const geometry::Lattice& lattice, const OverlayOptions& options,
                  std::string& bytes) const override {
    return overlayPageDrawing().svg(lattice, options, bytes);
  }
};

}  // namespace

const Drawing& overlayDrawing() {
  static const OverlayDrawing drawing;
  return drawing;
}

}  // namespace hg::output
