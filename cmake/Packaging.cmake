# SPDX-License-Identifier: MIT
# Manual pages, Debian documents and the Debian package.
#
#   cmake -S . -B build -G Ninja -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build
#   cd build && cpack -G DEB        # hypergrid_<version>_<arch>.deb
#
# The package holds everything `cmake --install` installs: both programs, the
# desktop entry and icons, the manual pages, and any module installed into
# HYPERGRID_MODULE_DIR (see Install.cmake). Its dependencies are read from the
# shared libraries the programs and modules link (dpkg-shlibdeps, dpkg-dev).

# The date of the release: SOURCE_DATE_EPOCH when the builder sets it, else the
# last commit's, so that a rebuild of the same sources gives the same pages;
# the date of the build outside a git checkout.
set(HYPERGRID_RELEASE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
find_package(Git QUIET)
if(NOT HYPERGRID_RELEASE_EPOCH AND GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE HYPERGRID_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_result ERROR_QUIET)
  if(NOT git_result EQUAL 0)
    set(HYPERGRID_RELEASE_EPOCH "")
  endif()
  if(HYPERGRID_RELEASE_EPOCH)
    set(ENV{SOURCE_DATE_EPOCH} ${HYPERGRID_RELEASE_EPOCH})  # read by string(TIMESTAMP)
  endif()
endif()
string(TIMESTAMP HYPERGRID_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP HYPERGRID_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP HYPERGRID_RELEASE_DAY "%Y-%m-%d" UTC)

# Where the project is published, when it is: its web home and the web folder
# holding docs/ of this release, from which software centres fetch the
# screenshots. Neither is invented: without them the package names no home and
# the metainfo carries no address. The id software centres know the program by
# is its reverse-DNS name.
set(HYPERGRID_HOMEPAGE "" CACHE STRING "The project's web home (https://...), if it has one")
set(HYPERGRID_APP_ID "org.hypergrid.hypergrid" CACHE STRING "The AppStream id of the window program")
set(HYPERGRID_SCREENSHOTS_URL "" CACHE STRING "The web folder of this release's docs/, holding the screenshots")
set(HYPERGRID_METAINFO_WEB "")
if(HYPERGRID_HOMEPAGE)
  string(APPEND HYPERGRID_METAINFO_WEB "  <url type=\"homepage\">${HYPERGRID_HOMEPAGE}</url>\n")
endif()
if(HYPERGRID_SCREENSHOTS_URL)
  file(READ src/app/resources/hypergrid.screenshots.xml.in screenshots)
  string(REPLACE "@HYPERGRID_SCREENSHOTS_URL@" "${HYPERGRID_SCREENSHOTS_URL}" screenshots "${screenshots}")
  string(APPEND HYPERGRID_METAINFO_WEB "${screenshots}")
endif()

# The package's maintainer is whoever builds it: -DHYPERGRID_MAINTAINER="Name
# <address>", else Debian's DEBFULLNAME and DEBEMAIL, else the author of the
# checkout's last commit. A package is only made with one (CPackChecks.cmake).
set(HYPERGRID_MAINTAINER "" CACHE STRING "The Debian package's maintainer: Name <address>")
set(hypergrid_maintainer "${HYPERGRID_MAINTAINER}")
if(NOT hypergrid_maintainer AND DEFINED ENV{DEBEMAIL})
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(hypergrid_maintainer "$ENV{DEBEMAIL}")
  elseif(DEFINED ENV{DEBFULLNAME})
    set(hypergrid_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
if(NOT hypergrid_maintainer AND GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 "--format=%an <%ae>"
                  OUTPUT_VARIABLE hypergrid_maintainer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT hypergrid_maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  set(hypergrid_maintainer "")
endif()

set(CPACK_PACKAGE_NAME hypergrid)
set(CPACK_PACKAGE_VENDOR "The hypergrid developers")
set(CPACK_PACKAGE_CONTACT "${hypergrid_maintainer}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(HYPERGRID_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HYPERGRID_HOMEPAGE}")
endif()

# Manual pages, gzipped as Debian ships them. hypergrid-calc's is made from its
# --help by help2man, so it needs a build that can run the program.
set(HYPERGRID_MANUAL OFF)
if(UNIX AND NOT APPLE)
  find_program(HELP2MAN help2man)
  find_program(GZIP gzip)
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "Manual pages skipped: a cross build cannot run hypergrid-calc --help")
  elseif(NOT HELP2MAN OR NOT GZIP)
    message(STATUS "Manual pages skipped: install help2man")
  else()
    set(HYPERGRID_MANUAL ON)
  endif()
endif()

if(HYPERGRID_MANUAL)
  set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
  file(MAKE_DIRECTORY ${man_dir})
  set(epoch_env)
  if(HYPERGRID_RELEASE_EPOCH)
    set(epoch_env SOURCE_DATE_EPOCH=${HYPERGRID_RELEASE_EPOCH})
  endif()
  add_custom_command(
    OUTPUT ${man_dir}/hypergrid-calc.1.gz
    COMMAND ${CMAKE_COMMAND} -E env ${epoch_env}
            ${HELP2MAN} --no-info --section=1 --locale=C.UTF-8
            "--name=points of a hyperbolic navigation grid on a map sheet"
            --version-string=${PROJECT_VERSION}
            --include=${PROJECT_SOURCE_DIR}/docs/hypergrid-calc.h2m
            --output=${man_dir}/hypergrid-calc.1 $<TARGET_FILE:hypergrid-calc>
    COMMAND ${GZIP} -9nf ${man_dir}/hypergrid-calc.1
    DEPENDS hypergrid-calc ${PROJECT_SOURCE_DIR}/docs/hypergrid-calc.h2m
    COMMENT "Manual page of hypergrid-calc from its --help"
    VERBATIM)
  set(pages ${man_dir}/hypergrid-calc.1.gz)
  # The pages written by hand, each in its section's folder.
  set(written docs/hypergrid-chart.5)
  if(HYPERGRID_WINDOW)
    list(APPEND written docs/hypergrid.1)
  endif()
  foreach(page ${written})
    get_filename_component(name ${page} NAME)
    add_custom_command(
      OUTPUT ${man_dir}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${page} ${man_dir}
      COMMAND ${GZIP} -9nf ${man_dir}/${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/${page}
      VERBATIM)
    list(APPEND pages ${man_dir}/${name}.gz)
  endforeach()
  add_custom_target(hypergrid_manual ALL DEPENDS ${pages})
  foreach(page ${pages})
    string(REGEX REPLACE ".*\\.([1-9])\\.gz$" "\\1" section ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
endif()

# What software centres read of the window: its AppStream metainfo.
if(HYPERGRID_WINDOW AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(HYPERGRID_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/share/metainfo/${HYPERGRID_APP_ID}.metainfo.xml)
  configure_file(src/app/resources/hypergrid.metainfo.xml.in ${HYPERGRID_METAINFO} @ONLY)
  install(FILES ${HYPERGRID_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# Installed stripped (cpack, cmake --install --strip), the programs and modules
# also lose the compiler's notes, as Debian's own packages do.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/hypergrid*\"
                         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HYPERGRID_MODULE_DIR}/*.so\")
      foreach(binary IN LISTS binaries)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# Debian's copyright and changelog files in the package's documentation.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(deb_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
  configure_file(cmake/debian/copyright.in ${deb_dir}/copyright @ONLY)
  configure_file(cmake/debian/changelog.in ${deb_dir}/changelog @ONLY)
  find_program(GZIP gzip REQUIRED)
  execute_process(COMMAND ${GZIP} -9nc ${deb_dir}/changelog
                  OUTPUT_FILE ${deb_dir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${deb_dir}/copyright ${deb_dir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hypergrid)
endif()

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hyperbolic navigation grid for a map sheet")
set(CPACK_PACKAGE_DESCRIPTION [[
hypergrid plots the lattice of a hyperbolic radio-navigation chain (a master
station and its slaves) onto a printed map sheet given in Gauss-Krueger grid
metres. It lists a point every 5 cm of range along about one line per 5 cm of
the sheet's diagonal, as offsets in cm from the sheet's south and west edges;
draws the chart of a whole chain; writes true-scale overlays (PDF, SVG) and
prints them in tiles; computes the true lattice on the ellipsoid; and writes
the lines as GeoJSON, KML and Shapefile for GIS programs.

This package holds the window (hypergrid) and the command line
(hypergrid-calc).]])
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's dialogs in the user's language; Tahoma for the window's text.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wine")
# What cpack checks before it makes a Debian package.
set(CPACK_HYPERGRID_WINDOW ${HYPERGRID_WINDOW})
set(CPACK_HYPERGRID_MANUAL ${HYPERGRID_MANUAL})
set(CPACK_HYPERGRID_MAINTAINER "${hypergrid_maintainer}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackChecks.cmake)
include(CPack)
