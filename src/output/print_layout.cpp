// SPDX-License-Identifier: MIT
#include "output/print_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "numeric/text.h"
#include "output/number_text.h"

namespace hg::output {

namespace {

// The shortest decimal text that reads back as the same Single, without an
// exponent: "0.18", "5600000" (the entry as typed, where it was exact).
std::string text(grid::Single v) {
  // An empty result from `shortestFixedText` falls back to `singleText`.
  const std::string fixed = shortestFixedText(v);
  return fixed.empty() ? numeric::singleText(v) : fixed;
}

// Rounded, then written with up to 17 significant digits, so whole numbers come out in full.
std::string wholeNumber(double v) { return significantText(std::round(v), 17); }

}  // namespace

// c = 0.5 gives 50000, written as a whole number; a denominator more than a millionth off a whole
// number keeps 7 significant digits instead.
std::string scaleText(const grid::RunValues& v) {
  // c is ground km per cm of paper; the denominator as entered is c * 100000
  // to the Single's precision.
  const double denominator = double(v.c) * 100000;
  const double whole = std::round(denominator);
  if (std::abs(denominator - whole) <= 1e-6 * std::abs(denominator)) return wholeNumber(whole);
  return significantText(denominator, 7);
}

double kilometreGridStep(const grid::RunValues& v) {
  // At least 2 cm of paper, that is 2 * c km of the ground; a hair of
  // tolerance keeps 1 km at exactly 1:50 000.
  const double least = 2 * double(v.c) * (1 - 1e-9);
  double decade = 1;
  // Tries 1, 2 and 5 times each power of ten and returns the first that reaches `least`, in
  // metres.
  for (int i = 0; i < 40; ++i, decade *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      if (factor * decade >= least) return factor * decade * 1000;
    }
  }
  return decade * 1000;  // a scale beyond any map's: one line at most
}

std::vector<LegendPair> legendPairs(const geometry::Chart& chart) {
  std::vector<LegendPair> pairs;
  // A single-pair chart gives no legend pairs, so the legend shows one B point instead.
  if (!chart.showsPairs()) return pairs;
  for (const geometry::ChartPair& pair : chart.pairs) pairs.push_back({pair.name, pair.colour, pair.lattice.values});
  return pairs;
}

namespace {

bool listsPairs(const LegendNotes& notes) { return notes.pairs.size() > 1; }

std::string linesText(const grid::RunValues& v) {
  return numeric::singleText(v.Gmin) + " – " + numeric::singleText(v.Gmax);
}

}  // namespace

namespace {

// The legend's lines, each with the colour it is marked with (a pair's line
// in its pair's colour, every other line without), made in one pass so that
// whatever heads the legend each square stays beside its own pair.
struct LegendLine {
  std::string text;
  std::string colour;
};

// Text and colour are built together, so `legendLines` and `legendColours` stay index-aligned
// whatever optional lines come first.
std::vector<LegendLine> legend(const grid::RunValues& v, const LegendNotes& notes) {
  std::vector<LegendLine> lines;
  const auto add = [&lines](std::string text, std::string colour = {}) {
    lines.push_back({std::move(text), std::move(colour)});
  };
  if (notes.frame) add("Лист " + notes.frame->sheet.name);
  add("Планшет: X " + text(v.Xs) + " – " + text(v.Xn) + " м, Y " + text(v.Yw) + " – " + text(v.Ye) + " м");
  add("Масштаб 1:" + scaleText(v) + " (1 см = " + text(v.c) + " км)");
  if (!notes.crs.empty()) add("Система координат: " + notes.crs);
  add("ВМ (A): X " + text(v.Xa) + " м, Y " + text(v.Ya) + " м");
  // More than one pair: one coloured line per pair; otherwise the single pair's B point,
  // wavelength, model and lines.
  if (listsPairs(notes)) {
    for (const LegendPair& pair : notes.pairs) {
      const grid::RunValues& p = pair.values;
      add(pair.name + ": X " + text(p.Xb) + ", Y " + text(p.Yb) + " м; волна " + text(p.W) + " км; линии " +
              linesText(p),
          pair.colour);
    }
    add("Модель: " + std::string(geometry::modelLegendText(notes.model)));
  } else {
    add("ВЩ (B): X " + text(v.Xb) + " м, Y " + text(v.Yb) + " м");
    add("Длина волны " + text(v.W) + " км");
    add("Модель: " + std::string(geometry::modelLegendText(notes.model)));
    add("Линии: начальная " + numeric::singleText(v.Gmin) + ", конечная " + numeric::singleText(v.Gmax));
  }
  add("Кресты километровой сетки через " + wholeNumber(kilometreGridStep(v) / 1000) + " км");
  for (const std::string& more : notes.more) add(more);
  std::string made;
  if (!notes.date.empty()) made = "Дата " + notes.date;
  // The date and the version are joined by a comma only when both are present; with neither, no
  // line is added.
  if (!notes.version.empty()) made += (made.empty() ? "" : ", ") + std::string("hypergrid ") + notes.version;
  if (!made.empty()) add(made);
  return lines;
}

}  // namespace

// Each call builds the whole legend again and keeps only the texts.
std::vector<std::string> legendLines(const grid::RunValues& v, const LegendNotes& notes) {
  std::vector<std::string> lines;
  for (LegendLine& line : legend(v, notes)) lines.push_back(std::move(line.text));
  return lines;
}

std::vector<std::string> legendColours(const grid::RunValues& v, const LegendNotes& notes) {
  std::vector<std::string> colours;
  for (LegendLine& line : legend(v, notes)) colours.push_back(std::move(line.colour));
  return colours;
}

std::string chartTitle(const grid::RunValues& first, const std::vector<LegendPair>& pairs) {
  if (pairs.size() < 2) {
    return "Hyperbolic grid, lines " + numeric::singleText(first.Gmin) + " to " + numeric::singleText(first.Gmax);
  }
  std::string title = "Hyperbolic grid chart of " + std::to_string(pairs.size()) + " pairs:";
  for (std::size_t n = 0; n < pairs.size(); ++n) {
    title += (n ? ", " : " ") + pairs[n].name + " lines " + numeric::singleText(pairs[n].values.Gmin) + " to " +
             numeric::singleText(pairs[n].values.Gmax);
  }
  return title;
}

std::string chartTitle(const geometry::Chart& chart) {
  // A chart with no pairs gets a generic title.
  if (chart.pairs.empty()) return "Hyperbolic grid";
  return chartTitle(chart.pairs.front().lattice.values, legendPairs(chart));
}

double printedWidthMm(const grid::RunValues& v) { return geometry::sheetOf(v).widthMm(); }

double printedHeightMm(const grid::RunValues& v) { return geometry::sheetOf(v).heightMm(); }

OverlayPage overlayPage(const grid::RunValues& v, std::size_t legendLineCount, double unitsPerMm,
                        double minimumText) {
  const auto mm = [unitsPerMm](double millimetres) { return millimetres * unitsPerMm; };
  OverlayPage page;
  // The text height never falls below `minimumText`, in the same units as the page.
  const double t = page.text = std::max(mm(kTextMm), minimumText);
  const double tick = std::max(mm(2), 0.5 * t), gap = std::max(mm(1), 0.3 * t);
  // Beside the sheet: a tick, the northing in km (up to six characters), and
  // above and below it: a tick and the easting.
  const double side = tick + gap + 3.8 * t + gap;
  const double band = tick + gap + 1.2 * t + gap;
  page.frame = {side, band, mm(printedWidthMm(v)), mm(printedHeightMm(v))};

  // At least one line, so the legend always keeps a row.
  const std::size_t lines = std::max<std::size_t>(legendLineCount, 1);
  page.legendLineHeight = 1.6 * t;
  page.legendColumnWidth = 42 * t;
  const double columnGap = 2 * t;
  const double room = std::max(page.frame.width, page.legendColumnWidth);
  // Up to four columns side by side under the sheet, as many as it is wide.
  const double fit = std::floor((room + columnGap) / (page.legendColumnWidth + columnGap));
  page.legendColumns = fit >= 4 ? 4 : fit >= 2 ? static_cast<int>(fit) : 1;
  // Never more columns than lines; 9 lines in 2 columns then take 5 rows.
  page.legendColumns = std::min(page.legendColumns, static_cast<int>(std::min<std::size_t>(lines, 4)));
  const std::size_t rows = (lines + std::size_t(page.legendColumns) - 1) / std::size_t(page.legendColumns);
  page.legend = {side, page.frame.bottom() + band + 0.5 * t,
                 page.legendColumns * page.legendColumnWidth + (page.legendColumns - 1) * columnGap,
                 double(rows) * page.legendLineHeight};
  // The sheet or the legend, whichever is wider, with a side margin on each side.
  page.width = side + std::max(page.frame.width, page.legend.width) + side;
  page.height = page.legend.bottom() + std::max(mm(4), t);
  return page;
}

std::span<const Paper> papers() {
  // Sizes in mm with the width as the short side, which `planPdfTiles` relies on.
  static constexpr Paper kPapers[] = {
      {"A4", 210, 297},  {"A3", 297, 420},         {"A2", 420, 594},        {"A1", 594, 841},
      {"A0", 841, 1189}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8},
  };
  return kPapers;
}

// Case-insensitive, so "a4" finds A4; an unknown name gives null.
const Paper* findPaper(std::string_view name) {
  for (const Paper& paper : papers()) {
    if (name.size() == paper.name.size() &&
        std::equal(name.begin(), name.end(), paper.name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return &paper;
    }
  }
  return nullptr;
}

namespace {

// Tiles needed along one side: windows of `window` mm stepping by `window -
// overlap` until the page's `length` is covered.
double tilesAlong(double length, double window) {
  // n windows cover overlap + n * (window − overlap), so n is the smallest whole number reaching
  // (length − overlap) / step; the 1e-9 keeps an exact fit from rounding up to one more.
  if (length <= window) return 1;
  return std::ceil((length - kTileOverlapMm) / (window - kTileOverlapMm) - 1e-9);
}

std::string millimetres(double v) { return significantText(v, 4); }

}  // namespace

Outcome<TilePlan> planTiles(double pageWidthMm, double pageHeightMm, double printableWidthMm,
                            double printableHeightMm) {
  TilePlan plan;
  // The window is the printable area less a band on each side, and it must be longer than the
  // overlap so the step is positive.
  plan.windowWidth = printableWidthMm - 2 * kTileBandMm;
  plan.windowHeight = printableHeightMm - 2 * kTileBandMm;
  if (!(plan.windowWidth > kTileOverlapMm && plan.windowHeight > kTileOverlapMm)) {
    return Failure(
        FailureCode::PrintAreaTooSmall,
        {FailureArgument::own(millimetres(printableWidthMm)), FailureArgument::own(millimetres(printableHeightMm)),
         FailureArgument::own(millimetres(kTileOverlapMm)), FailureArgument::own(millimetres(kTileBandMm))});
  }
  // Checked after the paper, so paper too small to print on is reported first.
  if (!(pageWidthMm > 0 && pageHeightMm > 0)) return Failure(FailureCode::PrintOverlayNoArea);
  plan.stepX = plan.windowWidth - kTileOverlapMm;
  plan.stepY = plan.windowHeight - kTileOverlapMm;
  const double columns = tilesAlong(pageWidthMm, plan.windowWidth);
  const double rows = tilesAlong(pageHeightMm, plan.windowHeight);
  // One page more for the assembly sheet; the negated test also fails on NaN.
  if (!(columns * rows + 1 <= kMaxPrintPages)) {
    return Failure(FailureCode::PrintTooManyPages,
                   {FailureArgument::own(wholeNumber(columns * rows + 1)), kMaxPrintPages});
  }
  plan.columns = static_cast<int>(columns);
  plan.rows = static_cast<int>(rows);
  return plan;
}

Outcome<TilePlan> planPdfTiles(const OverlayPage& pageMm, const Paper& paper, bool& landscape) {
  const double shortSide = paper.widthMm - 2 * kPdfPrinterMarginMm;
  const double longSide = paper.heightMm - 2 * kPdfPrinterMarginMm;
  Outcome<TilePlan> portrait = planTiles(pageMm.width, pageMm.height, shortSide, longSide);
  Outcome<TilePlan> wide = planTiles(pageMm.width, pageMm.height, longSide, shortSide);
  // Landscape only when it succeeds and takes strictly fewer pages; a tie keeps portrait, and when
  // both fail portrait's failure is returned.
  landscape = wide.ok() && (!portrait.ok() || wide->pages() < portrait->pages());
  return landscape ? wide : portrait;
}

}  // namespace hg::output
