// SPDX-License-Identifier: MIT
// The navigator's fix from readings: a field per pair of the chart (the first
// two needed, the others optional, a fraction of a lane allowed), read on the
// lattice the view shows. OK finds every crossing; the dialog stays open
// with the reason while there is none.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/position_fix.h"
#include "numeric/failure.h"

class QLabel;
class QLineEdit;

namespace hg::app {

class FixDialog : public QDialog {
  Q_OBJECT

 public:
  // `pairs` names the chart's pairs; `ellipsoid` reads the true lattice.
  FixDialog(const QStringList& pairs, bool ellipsoid, QWidget* parent = nullptr);

  // Finds the crossings of the readings; nothing, with the reason, when
  // there are none.
  std::function<Outcome<std::vector<geometry::FixRow>>(const std::vector<std::string>& readings, bool ellipsoid)>
      find;

  // The readings as typed, up to the last one given.
  std::vector<std::string> readings() const;
  bool ellipsoid() const { return ellipsoid_; }
  // The crossings found, once accepted.
  const std::vector<geometry::FixRow>& rows() const { return rows_; }
  // The reason shown while no fix is found.
  QString problem() const;

  void accept() override;

 private:
  bool ellipsoid_;
  std::vector<QLineEdit*> edits_;
  QLabel* problem_ = nullptr;
  std::vector<geometry::FixRow> rows_;
};

}  // namespace hg::app
