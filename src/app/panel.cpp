/*
 * A raised frame, one pixel wide, with a caption centred in its contents and drawn over the frame.
 * setCaption stores the new text and asks for a repaint.
 */
#include "panel.h"

#include <QPainter>

namespace hg::app {

Panel::Panel(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void Panel::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void Panel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

}  // namespace hg::app
