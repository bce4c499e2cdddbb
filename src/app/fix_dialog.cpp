// SPDX-License-Identifier: MIT
#include "app/fix_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/failure_text.h"

namespace hg::app {

// ellipsoid_ is fixed here and passed to find on every OK. One edit is made per pair, in order, so
// entry n of readings() belongs to pairs[n].
FixDialog::FixDialog(const QStringList& pairs, bool ellipsoid, QWidget* parent)
    : QDialog(parent), ellipsoid_(ellipsoid) {
  setObjectName(QStringLiteral("fixDialog"));
  setWindowTitle(tr("Position from readings"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(ellipsoid ? tr("True readings, on the true lattice (ellipsoid): a line number per pair, "
                                          "a fraction of a lane allowed.")
                                     : tr("Plane readings, on the plane lattice: a line number per pair, a fraction "
                                          "of a lane allowed."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* form = new QFormLayout;
  for (int n = 0; n < pairs.size(); ++n) {
    auto* edit = new QLineEdit(this);
    // Object names count from 1: reading1, reading2, and so on.
    edit->setObjectName(QStringLiteral("reading%1").arg(n + 1));
    // Only the first two pairs are marked as needed; readings() never drops those two, even when
    // they are left empty.
    edit->setPlaceholderText(n < 2 ? tr("needed") : tr("optional"));
    form->addRow(pairs[n], edit);
    edits_.push_back(edit);
  }
  layout->addLayout(form);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("fixProblem"));
  problem_->setWordWrap(true);
  // problem_ starts empty, so nothing shows in it until an OK fails.
  problem_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(problem_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &FixDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FixDialog::reject);
  layout->addWidget(buttons);
}

std::vector<std::string> FixDialog::readings() const {
  std::vector<std::string> texts;
  for (QLineEdit* edit : edits_) texts.push_back(edit->text().toStdString());
  // The optional ones left empty at the end are not given.
  while (texts.size() > 2 && QString::fromStdString(texts.back()).trimmed().isEmpty()) texts.pop_back();
  return texts;
}

QString FixDialog::problem() const { return problem_->text(); }

void FixDialog::accept() {
  // With no find set, OK only shows this text and the dialog stays open.
  if (!find) {
    problem_->setText(tr("No fix"));
    return;
  }
  // On failure the reason replaces the text of problem_ and the dialog stays open, so the readings
  // can be corrected and OK pressed again.
  Outcome<std::vector<geometry::FixRow>> found = find(readings(), ellipsoid_);
  if (!found) {
    problem_->setText(windowText(found.failure()));
    return;
  }
  // rows_ is set only when crossings are found, just before QDialog::accept closes the dialog as
  // accepted.
  rows_ = std::move(found).value();
  QDialog::accept();
}

}  // namespace hg::app
