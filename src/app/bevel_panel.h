// SPDX-License-Identifier: MIT
// A panel: a raised one-pixel bevel with its caption centred behind the
// controls placed on it.
#pragma once

#include <QFrame>
#include <QString>

namespace hg::app {

class BevelPanel : public QFrame {
  Q_OBJECT

 public:
  explicit BevelPanel(const QString& caption, QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace hg::app
