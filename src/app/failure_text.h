// SPDX-License-Identifier: MIT
// A failure in the window's words: the catalogue's English text translated by
// Qt (context "hg::Failure"), in the window's language as its other texts
// (Russian under a Russian locale and under C, where the window's catalogue
// is loaded), with its arguments in place, reasons in the same language.
#pragma once

#include <QString>

#include <exception>
#include <string>

#include "numeric/failure.h"

namespace hg::app {

QString windowText(const Failure& failure);

// What was thrown, in the window's words: a FailureError's failure through
// windowText, anything else by its own message.
QString windowText(const std::exception& thrown);

// A failure known only by its words (a message a floor gives as text): shown
// as it is.
Failure reported(const std::string& words);

}  // namespace hg::app
