#include "output/exports.h"

#include <cmath>

#include "output/geojson.h"
#include "output/points_table.h"
#include "output/safe_file.h"

namespace hg::output {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;

bool isDrawing(FileKind kind) { return kind == FileKind::OverlayPdf || kind == FileKind::OverlaySvg; }

}  // namespace

std::string exportRefusal(FileKind kind, const grid::RunValues& v) {
  if (!(v.Xn > v.Xs && v.Ye > v.Yw)) {
    return "The sheet has no area to export: its north edge must lie north of its south edge "
           "and its east edge east of its west edge";
  }
  if (!isDrawing(kind)) return {};
  // c is ground km per cm of paper.
  const double northCm = (double(v.Xn) - v.Xs) / 1000 / v.c;
  const double eastCm = (double(v.Ye) - v.Yw) / 1000 / v.c;
  if (!(v.c > 0) || !(std::hypot(northCm, eastCm) <= grid::kMaxPrintedDiagonalCm)) {
    return "The sheet would be more than " + std::to_string(grid::kMaxPrintedDiagonalCm / 100) +
           " m across on paper: enter a larger scale denominator";
  }
  const double largestPoints = std::max(northCm, eastCm) * 10 / kMmPerInch * kPointsPerInch;
  if (kind == FileKind::OverlayPdf && largestPoints > kMaxPdfPagePoints) {
    return "The overlay would be more than 508 cm on a side, larger than a PDF page can be: "
           "enter a larger scale denominator";
  }
  return {};
}

std::string exportFile(FileKind kind, const geometry::Lattice& lattice, const std::string& path,
                       const Drawing* drawing) {
  if (std::string refusal = exportRefusal(kind, lattice.values); !refusal.empty()) return refusal;
  std::string bytes;
  switch (kind) {
    case FileKind::PointsCsv:
      bytes = pointsTable(lattice, TableFormat::Csv);
      break;
    case FileKind::GeoJson:
      bytes = geoJson(lattice);
      break;
    case FileKind::OverlayPdf:
    case FileKind::OverlaySvg: {
      if (!drawing) return "The drawings are not available in this build";
      const std::string error = kind == FileKind::OverlayPdf ? drawing->pdf(lattice, bytes)
                                                             : drawing->svg(lattice, bytes);
      if (!error.empty()) return error;
      break;
    }
  }
  return writeFile(path, bytes);
}

}  // namespace hg::output
