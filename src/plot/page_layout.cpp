// SPDX-License-Identifier: MIT
#include "plot/page_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace hg::plot {

namespace {

// The margins for the kilometre grid's labels at `u` pixels per mm, as the
// overlay's page lays them out.
QSizeF labelMargins(double u, double t) {
  const double tick = std::max(2 * u, 0.5 * t), gap = std::max(u, 0.3 * t);
  return QSizeF(tick + gap + 3.8 * t + gap, tick + gap + 1.2 * t + gap);
}

}  // namespace

PageLayout layOutPage(double sheetW, double sheetH, const QRectF& room, std::size_t lines,
                      const std::function<double(double text)>& widestLine) {
  PageLayout best;
  if (!(sheetW > 0 && sheetH > 0)) return best;
  if (room.width() < 4 || room.height() < 4) return best;

  // The sheet's scale to fit `w` x `h` pixels with its margins.
  const auto fit = [&](double w, double h, bool labels) {
    double u = std::min(w / sheetW, h / sheetH);
    for (int i = 0; i < 4 && labels; ++i) {
      const QSizeF m = labelMargins(u, kLegendText);
      u = std::max(0.0, std::min((w - 2 * m.width()) / sheetW, (h - 2 * m.height()) / sheetH));
    }
    return u;
  };
  const auto place = [&](double u, bool labels, QRectF area) {
    PageLayout l;
    l.unitsPerMm = u;
    l.gridLabels = labels;
    l.area = area;
    const QSizeF m = labels ? labelMargins(u, kLegendText) : QSizeF(2, 2);
    const QSizeF sheet(sheetW * u, sheetH * u);
    const QSizeF whole(sheet.width() + 2 * m.width(), sheet.height() + 2 * m.height());
    const QPointF corner(area.left() + (area.width() - whole.width()) / 2,
                         area.top() + (area.height() - whole.height()) / 2);
    // On whole pixels, so that the frame's line is crisp.
    const QPointF topLeft = corner + QPointF(m.width(), m.height());
    l.frame = QRectF(QPointF(std::round(topLeft.x()), std::round(topLeft.y())),
                     QSizeF(std::max(1.0, std::round(sheet.width())), std::max(1.0, std::round(sheet.height()))));
    l.unitsPerMm = l.frame.width() / sheetW;
    return l;
  };
  const auto shorter = [&](double u) { return std::min(sheetW, sheetH) * u; };

  std::optional<PageLayout> chosen;
  double chosenShorter = 0;
  for (double t : {kLegendText, kSmallLegendText}) {
    const double lineHeight = 1.5 * t, columnGap = 2 * t;
    // Below: as many columns as the width takes, up to four.
    {
      const double columnWidth = std::min(42 * t, room.width());
      const int columns = std::clamp(int((room.width() + columnGap) / (columnWidth + columnGap)), 1,
                                     int(std::clamp<std::size_t>(lines, 1, 4)));
      const double rows = std::ceil(double(lines) / columns);
      const double legendH = rows * lineHeight + 0.5 * t;
      const double u = fit(room.width(), room.height() - legendH, true);
      if (u > 0 && shorter(u) > chosenShorter) {
        PageLayout l = place(u, true, QRectF(room.left(), room.top(), room.width(), room.height() - legendH));
        l.columns = columns;
        l.columnWidth = columnWidth;
        l.lineHeight = lineHeight;
        l.legendText = t;
        const double width = columns * columnWidth + (columns - 1) * columnGap;
        l.legend = QRectF(room.left() + (room.width() - width) / 2, room.bottom() - legendH + 0.5 * t, width,
                          rows * lineHeight);
        chosen = l;
        chosenShorter = shorter(u);
      }
    }
    // Beside: one column at the right, as wide as its longest line where
    // that leaves the sheet room; at the smaller text rather than cut short.
    {
      const double widest = (widestLine ? widestLine(t) : 0) + 2 * t;  // with the colour's square
      const double columnWidth = std::min({42 * t, widest, 0.45 * room.width()});
      const double legendH = double(lines) * lineHeight;
      if (legendH <= room.height() && (columnWidth >= widest || t == kSmallLegendText)) {
        const double u = fit(room.width() - columnWidth - t, room.height(), true);
        if (u > 0 && shorter(u) > chosenShorter * 1.05) {
          PageLayout l = place(u, true,
                               QRectF(room.left(), room.top(), room.width() - columnWidth - t, room.height()));
          l.columns = 1;
          l.columnWidth = columnWidth;
          l.lineHeight = lineHeight;
          l.legendText = t;
          l.legend = QRectF(room.right() - columnWidth, room.top() + (room.height() - legendH) / 2, columnWidth,
                            legendH);
          chosen = l;
          chosenShorter = shorter(u);
        }
      }
    }
    if (chosen && chosenShorter >= kUsableSheet) break;
  }
  if (!chosen || chosenShorter < kUsableSheet) {
    // The legend left out; at the very least the sheet alone.
    const double u = fit(room.width(), room.height(), true);
    if (u > 0 && shorter(u) >= std::max(chosenShorter, 40.0)) {
      chosen = place(u, true, room);
    } else if (!chosen) {
      chosen = place(fit(room.width(), room.height(), false), false, room);
    }
  }
  return *chosen;
}

}  // namespace hg::plot
