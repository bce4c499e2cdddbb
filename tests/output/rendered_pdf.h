// SPDX-License-Identifier: MIT
// A PDF as a reader sees it, through poppler's tools (poppler-utils): pages
// rendered to pixels, their text, their count and size. The drawings are
// measured on the pixels, not taken from the code that drew them.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace hg::testing {

// A poppler tool's standard output; an empty result with `error` set when it
// cannot run or fails.
inline QByteArray poppler(const QString& tool, const QStringList& arguments, QString& error) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) {
    error = tool + " is not installed (Debian package poppler-utils)";
    return {};
  }
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    error = tool + " failed: " + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
  }
  return process.readAllStandardOutput();
}

// The text of one page (0: every page).
inline QString pdfText(const QString& pdf, int page, QString& error) {
  QStringList arguments;
  if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
  arguments << "-layout" << pdf << "-";
  return QString::fromUtf8(poppler("pdftotext", arguments, error));
}

// Page count and the first page's size in points.
struct PdfInfo {
  int pages = 0;
  QSizeF points;
};
inline PdfInfo pdfInfo(const QString& pdf, QString& error) {
  const QString text = QString::fromUtf8(poppler("pdfinfo", {pdf}, error));
  PdfInfo info;
  info.pages = QRegularExpression(R"(Pages:\s+(\d+))").match(text).captured(1).toInt();
  const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(text);
  info.points = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  return info;
}

// The part `mm` (millimetres from the page's top left) of a page, rendered at
// `dotsPerInch`.
inline QImage renderPdf(const QString& pdf, int page, double dotsPerInch, const QRectF& mm, QString& error) {
  const double px = dotsPerInch / 25.4;
  const QRect crop(int(std::floor(mm.left() * px)), int(std::floor(mm.top() * px)), int(std::ceil(mm.width() * px)),
                   int(std::ceil(mm.height() * px)));
  QTemporaryDir dir;
  const QString root = dir.filePath("page");
  poppler("pdftoppm",
          {"-f", QString::number(page), "-l", QString::number(page), "-r", QString::number(dotsPerInch), "-x",
           QString::number(crop.x()), "-y", QString::number(crop.y()), "-W", QString::number(crop.width()), "-H",
           QString::number(crop.height()), "-png", "-singlefile", pdf, root},
          error);
  QImage image(root + ".png");
  // Where the image's top left lies on the page, in mm.
  image.setOffset(QPoint(crop.x(), crop.y()));
  return image;
}

// How much of a pixel is the kilometre grid's neutral mid grey (against
// white, the pairs' colours and the frame's near-black).
inline double gridness(QRgb c) {
  const int high = std::max({qRed(c), qGreen(c), qBlue(c)}), low = std::min({qRed(c), qGreen(c), qBlue(c)});
  if (high - low >= 16) return 0.0;
  return std::clamp(1 - std::abs((high + low) / 2 - 0x80) / 48.0, 0.0, 1.0);
}
// How much of a pixel is the frame's neutral dark grey.
inline double greyness(QRgb c) {
  const int high = std::max({qRed(c), qGreen(c), qBlue(c)}), low = std::min({qRed(c), qGreen(c), qBlue(c)});
  return high - low < 12 ? std::clamp((255 - high) / 223.0, 0.0, 1.0) : 0.0;
}

// The weighted centre of the pixels of `image` (from renderPdf at
// `dotsPerInch`) in mm from the page's top left; nothing when none weighs.
inline std::optional<QPointF> centreMm(const QImage& image, double dotsPerInch,
                                       const std::function<double(QRgb)>& weight) {
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const double w = weight(image.pixel(x, y));
      sum += w;
      sx += w * (x + 0.5);
      sy += w * (y + 0.5);
    }
  }
  if (sum < 1) return std::nullopt;
  const double px = dotsPerInch / 25.4;
  return QPointF((image.offset().x() + sx / sum) / px, (image.offset().y() + sy / sum) / px);
}

// The centre of the register cross near `expected` (mm) on a page, measured
// on its pixels at 600 dpi: its easting from the vertical arm, its northing
// from the horizontal arm, each between 0.4 and 1.3 mm from `expected`, so
// that a cross cut short by a tile's edge is still measured true.
inline std::optional<QPointF> crossNear(const QString& pdf, int page, QPointF expected, QString& error) {
  constexpr double kDpi = 600;
  const QImage image = renderPdf(pdf, page, kDpi, QRectF(expected - QPointF(3, 3), QSizeF(6, 6)), error);
  if (image.isNull()) return std::nullopt;
  const double px = kDpi / 25.4;
  const auto arm = [&](bool vertical) {
    return [&, vertical](QRgb c, QPointF mm) {
      const double d = std::abs(vertical ? mm.y() - expected.y() : mm.x() - expected.x());
      return d >= 0.4 && d <= 1.3 ? gridness(c) : 0.0;
    };
  };
  const auto centre = [&](const auto& weight) -> std::optional<QPointF> {
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QPointF mm((image.offset().x() + x + 0.5) / px, (image.offset().y() + y + 0.5) / px);
        const double w = weight(image.pixel(x, y), mm);
        sum += w;
        sx += w * mm.x();
        sy += w * mm.y();
      }
    }
    if (sum < 1) return std::nullopt;
    return QPointF(sx / sum, sy / sum);
  };
  const auto vertical = centre(arm(true)), horizontal = centre(arm(false));
  if (!vertical || !horizontal) {
    if (error.isEmpty()) error = QString("no cross near %1, %2 mm").arg(expected.x()).arg(expected.y());
    return std::nullopt;
  }
  return QPointF(vertical->x(), horizontal->y());
}

}  // namespace hg::testing
