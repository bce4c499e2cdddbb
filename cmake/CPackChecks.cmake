# SPDX-License-Identifier: MIT
# Read by cpack before it makes a package: a Debian package is only made from
# a build that can give a complete one.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR
      "The Debian package installs under /usr, but this build was configured for "
      "${CPACK_PACKAGING_INSTALL_PREFIX}: configure it with -DCMAKE_INSTALL_PREFIX=/usr.")
  endif()
  if(NOT CPACK_HYPERGRID_WINDOW)
    message(FATAL_ERROR
      "The Debian package holds the window too, and this build has none: install "
      "qt6-base-dev and configure with -DHYPERGRID_WINDOW=ON.")
  endif()
  if(NOT CPACK_HYPERGRID_MANUAL)
    message(FATAL_ERROR
      "The Debian package holds the manual pages, and this build has none: install "
      "help2man and configure again.")
  endif()
  if(NOT CPACK_HYPERGRID_MAINTAINER)
    message(FATAL_ERROR
      "The Debian package names its maintainer, and this build knows none: configure with "
      "-DHYPERGRID_MAINTAINER=\"Name <address>\", or set DEBFULLNAME and DEBEMAIL.")
  endif()
endif()
