// SPDX-License-Identifier: MIT
#include "geodesy/libraries.h"

#include <GeographicLib/Config.h>
#include <proj.h>

namespace hg::geodesy {

std::string libraryVersions() {
  // proj_info reports the version of the PROJ library actually loaded; a null version string is
  // replaced with a placeholder.
  const PJ_INFO info = proj_info();
  return std::string("PROJ ") + (info.version ? info.version : "(version unknown)") + "\nGeographicLib " +
         GEOGRAPHICLIB_VERSION_STRING + "\n";
}

}  // namespace hg::geodesy
