// SPDX-License-Identifier: MIT
#include "app/bevel_panel.h"

#include <QPainter>

namespace hg::app {

BevelPanel::BevelPanel(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void BevelPanel::setCaption(const QString& caption) {
  caption_ = caption;
  // Schedules a repaint, so the new caption shows at once rather than on the next unrelated
  // repaint.
  update();
}

void BevelPanel::paintEvent(QPaintEvent* event) {
  // The bevel is drawn first, then the caption on top, centred within the bevel's contents
  // rectangle.
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

}  // namespace hg::app
