// SPDX-License-Identifier: MIT
#include "output/exports.h"

#include <cmath>

#include <stdexcept>

#include "geometry/sheet.h"
#include "output/coverage_features.h"
#include "output/geojson.h"
#include "output/kml.h"
#include "output/points_table.h"
#include "output/safe_file.h"
#include "output/shapefile.h"

namespace hg::output {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;

bool isDrawing(FileKind kind) { return kind == FileKind::OverlayPdf || kind == FileKind::OverlaySvg; }

// A failure another part words itself (a library's or a projection's message).
Failure told(std::string_view words) { return Failure(FailureCode::Reported, {Quoted::message(words)}); }

}  // namespace

Outcome<void> exportRefusal(FileKind kind, const grid::RunValues& v, const OverlayOptions& overlay) {
  if (!(v.Xn > v.Xs && v.Ye > v.Yw)) return Failure(FailureCode::ExportNoArea);
  if (!isDrawing(kind)) return {};
  const geometry::Sheet sheet = geometry::sheetOf(v);
  const double northCm = sheet.heightCm();
  const double eastCm = sheet.widthCm();
  if (!(v.c > 0) || !(std::hypot(northCm, eastCm) <= grid::kMaxPrintedDiagonalCm)) {
    return Failure(FailureCode::ExportTooLarge, {grid::kMaxPrintedDiagonalCm / 100});
  }
  if (kind != FileKind::OverlayPdf) return {};
  const OverlayPage page = overlayPageMm(v, legendLines(v, overlay.legend).size());
  if (!overlay.paper.empty()) {  // in tiles: any accepted sheet, on a page count a print can take
    const Paper* paper = findPaper(overlay.paper);
    if (!paper) return Failure(FailureCode::ExportUnknownPaper, {Quoted::message(overlay.paper)});
    bool landscape = false;
    if (const Outcome<TilePlan> plan = planPdfTiles(page, *paper, landscape); !plan) return plan.failure();
    return {};
  }
  const double largestPoints = std::max(page.width, page.height) / kMmPerInch * kPointsPerInch;
  if (largestPoints > kMaxPdfPagePoints) return Failure(FailureCode::ExportPdfPageTooLarge);
  return {};
}

bool needsPlace(FileKind kind) {
  return kind == FileKind::GeoJson || kind == FileKind::Kml || kind == FileKind::Shapefile;
}

Outcome<void> exportFile(FileKind kind, const geometry::Lattice& lattice, const std::string& path,
                         const ExportTools& tools) {
  return exportFile(kind, geometry::singlePair(lattice), path, tools);
}

Outcome<void> exportFile(FileKind kind, const geometry::Chart& chart, const std::string& path,
                         const ExportTools& given) {
  if (chart.pairs.empty()) return Failure(FailureCode::ExportNoGrid);
  // The overlays' legend and title list every pair of a chart.
  ExportTools tools = given;
  if (tools.overlay.legend.pairs.empty()) tools.overlay.legend.pairs = legendPairs(chart);
  const geometry::Lattice& lattice = chart.pairs.front().lattice;
  if (Outcome<void> refusal = exportRefusal(kind, lattice.values, tools.overlay); !refusal) return refusal;
  if (needsPlace(kind) && !tools.place) return Failure(FailureCode::ExportNoPlace);
  std::string bytes;
  try {
    switch (kind) {
      case FileKind::PointsCsv:
        // Points of the true lattice say so in every row; the plane ones are
        // the lists' as they stand.
        bytes = pointsTable(chart, TableFormat::Csv, tools.place,
                            tools.lines && tools.lines->model() != geometry::Model::Plane
                                ? std::string(geometry::modelName(tools.lines->model()))
                                : "");
        break;
      case FileKind::GeoJson:
        bytes = geoJson(chart, *tools.place, tools.lines ? *tools.lines : planeLines(), tools.coverage);
        break;
      case FileKind::Kml:
        bytes = kml(chart, *tools.place, tools.lines ? *tools.lines : planeLines(), tools.coverage);
        break;
      case FileKind::Shapefile: {
        // A set of files: refused for a device, a pipe or a descriptor, and
        // written whole or not at all.
        if (Outcome<void> refusal = fileSetRefusal(path); !refusal) return refusal;
        const auto files = shapefile(chart, *tools.place, path, tools.lines ? *tools.lines : planeLines());
        if (!files) return files.failure();
        return writeFileSet({files->begin(), files->end()});
      }
      case FileKind::OverlayPdf:
      case FileKind::OverlaySvg: {
        if (!tools.drawing) return Failure(FailureCode::ExportNoDrawings);
        // The chart's further pairs in their colours over the first.
        ExportTools drawn = tools;
        for (std::size_t n = 1; n < chart.pairs.size(); ++n) {
          drawn.overlay.otherPairs.push_back({&chart.pairs[n].lattice, chart.pairs[n].colour});
        }
        Outcome<std::string> drawing = kind == FileKind::OverlayPdf ? tools.drawing->pdf(lattice, drawn.overlay)
                                                                    : tools.drawing->svg(lattice, drawn.overlay);
        if (!drawing) return drawing.failure();
        bytes = std::move(drawing).value();
        break;
      }
    }
  } catch (const FailureError& failure) {
    return failure.failure();
  } catch (const std::runtime_error& failure) {  // a point outside the projection's domain
    return told(failure.what());
  }
  return writeFile(path, bytes);
}

}  // namespace hg::output
