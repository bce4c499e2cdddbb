// SPDX-License-Identifier: MIT
// Where everything of the overlay goes on paper, without Qt: the page around
// the sheet (the kilometre grid's labels and the legend in its margins), the
// kilometre grid's step, the legend's lines, the paper sizes and the tiles of
// a print. The drawings and the checks before an export share these numbers.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/lattice.h"
#include "geometry/sheet_outline.h"
#include "geometry/chart.h"
#include "numeric/failure.h"
#include "geometry/model.h"

namespace hg::output {

// One pair of a chart as its legend lists it.
struct LegendPair {
  std::string name;    // "ВЩ1"
  std::string colour;  // "#rrggbb"
  grid::RunValues values;
};

// What the legend tells beyond the run itself, each text UTF-8; an empty text
// leaves its line out.
struct LegendNotes {
  std::string crs;                                 // the sheet's CRS: "Pulkovo 1942(58) / ... (EPSG:3334)"
  geometry::Model model = geometry::Model::Plane;  // the surface the lines are computed on
  std::string date;                                // "2024-05-17"
  std::string version;                             // the program's version
  // The frame of a standard sheet named by its nomenclature: its name heads
  // the legend, its frame is drawn.
  std::shared_ptr<const geometry::SheetOutline> frame{};
  std::vector<std::string> more{};  // further lines before the date: what else is drawn
  // The pairs of a chart of several, each listed in its colour; empty (or
  // one) for a single run.
  std::vector<LegendPair> pairs = {};
};

// The pairs of a chart as its legend lists them; none for a single pair.
std::vector<LegendPair> legendPairs(const geometry::Chart& chart);

// The legend's lines, in order: sheet edges, scale, CRS, the two stations,
// wavelength, model, first and end line, the kilometre grid's step, date and
// version. For a chart of several pairs: the master, then each pair's slave,
// wavelength and first and end line on a line of its own.
std::vector<std::string> legendLines(const grid::RunValues& values, const LegendNotes& notes);
// The colour ("#rrggbb") each legend line is marked with, or an empty text.
std::vector<std::string> legendColours(const grid::RunValues& values, const LegendNotes& notes);

// The files' title: "Hyperbolic grid, lines 210 to 814" for a single run;
// for a chart of several pairs every pair with its lines.
std::string chartTitle(const grid::RunValues& first, const std::vector<LegendPair>& pairs);
std::string chartTitle(const geometry::Chart& chart);

// The scale denominator as a text: "100000".
std::string scaleText(const grid::RunValues& values);

// The step of the sheet's kilometre grid in metres of the ground: the
// smallest of 1, 2, 5, 10, 20, 50 ... km that is at least 2 cm of paper apart.
double kilometreGridStep(const grid::RunValues& values);

// The printed sheet's size in mm of paper, as geometry::Sheet gives it: (Ye -
// Yw) and (Xn - Xs) at the map's scale.
double printedWidthMm(const grid::RunValues& values);
double printedHeightMm(const grid::RunValues& values);

struct Box {
  double left = 0, top = 0, width = 0, height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// The overlay's page in device units: the sheet at `unitsPerMm` units per mm
// of paper, the kilometre grid's labels in the margin around it and the legend
// below. Every text is `text` units high: 3 mm of paper, or `minimumText`
// where that is larger (a small preview on screen); the margins grow with it.
struct OverlayPage {
  double width = 0, height = 0;  // the whole page
  Box frame;                     // the sheet
  Box legend;                    // the legend's lines, in columns
  int legendColumns = 1;
  double legendColumnWidth = 0;
  double legendLineHeight = 0;
  double text = 0;  // the height of the labels' and the legend's text
};

inline constexpr double kTextMm = 3;

OverlayPage overlayPage(const grid::RunValues& values, std::size_t legendLineCount, double unitsPerMm,
                        double minimumText = 0);

// The overlay's page in mm of paper, as the PDF, the SVG and the tiles use it.
inline OverlayPage overlayPageMm(const grid::RunValues& values, std::size_t legendLineCount) {
  return overlayPage(values, legendLineCount, 1);
}

// The paper of a tiled print.
struct Paper {
  std::string_view name;     // "A4"
  double widthMm, heightMm;  // portrait
};
std::span<const Paper> papers();
// The paper of this name (any case), or nothing.
const Paper* findPaper(std::string_view name);

// Every page of a tiled print keeps this much of the overlay in common with
// its neighbours, and holds its notes and marks in a band this wide inside
// the printable area around the overlay's part.
inline constexpr double kTileOverlapMm = 10;
inline constexpr double kTileBandMm = 9;
// A tiled PDF keeps its drawing this far inside the paper's edges, where
// office printers can print: 15 points (5.3 mm), a whole number of points and
// of the PDF's dots, so that the tiles lie exactly where they are meant to.
inline constexpr double kPdfPrinterMarginPoints = 15;
inline constexpr double kPdfPrinterMarginMm = kPdfPrinterMarginPoints * 25.4 / 72;
// The most pages a tiled print may take.
inline constexpr int kMaxPrintPages = 10000;

// The tiles of an overlay page on paper whose printable area is `printable`
// mm wide and high: each tile shows a window of the overlay page, and windows
// next to each other overlap by kTileOverlapMm. Tile (row, column) shows the
// overlay from (column * stepX, row * stepY).
struct TilePlan {
  double windowWidth = 0, windowHeight = 0;  // mm
  double stepX = 0, stepY = 0;               // mm
  int columns = 0, rows = 0;
  int tiles() const { return columns * rows; }
  // The assembly sheet and the tiles.
  int pages() const { return tiles() + 1; }
};

// The plan, or the failure when the printable area cannot hold one overlap
// at 100 % or the print would take more than kMaxPrintPages.
Outcome<TilePlan> planTiles(double pageWidthMm, double pageHeightMm, double printableWidthMm,
                            double printableHeightMm);

// The plan of a tiled PDF on this paper in the orientation that takes fewer
// pages (portrait when both take as many); `landscape` tells which.
Outcome<TilePlan> planPdfTiles(const OverlayPage& pageMm, const Paper& paper, bool& landscape);

}  // namespace hg::output
