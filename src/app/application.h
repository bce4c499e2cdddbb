// SPDX-License-Identifier: MIT
// Start-up of the window program: name, version, icon, Qt's translations and
// font.
#pragma once

class QApplication;

namespace hg::app {

// Names the application, sets its version and icon, loads Qt's translations
// for the user's locale (Qt's standard dialogs and buttons; the window's own
// texts stay as they are), and gives it Tahoma 8 pt
// (11 pixels at 96 dpi). Debian has no Tahoma of its own; the one in the
// fonts-wine package is loaded from its folder when it is there, and the
// default sans-serif face of that size stands in when it is not.
void setUpApplication(QApplication& app);

}  // namespace hg::app
