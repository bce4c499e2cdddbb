// SPDX-License-Identifier: MIT
// A failure in the window's words: the catalogue's English text translated by
// Qt (context "hg::Failure"; Russian under a Russian locale), with its
// arguments in place, reasons in the same language.
#pragma once

#include <QString>

#include "numeric/failure.h"

namespace hg::app {

QString windowText(const Failure& failure);

}  // namespace hg::app
