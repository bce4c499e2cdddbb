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

set(CPACK_PACKAGE_NAME hypergrid)
set(CPACK_PACKAGE_VENDOR "hypergrid developers")
set(CPACK_PACKAGE_CONTACT "hypergrid developers <hypergrid@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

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
  if(HYPERGRID_WINDOW)
    add_custom_command(
      OUTPUT ${man_dir}/hypergrid.1.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/hypergrid.1 ${man_dir}
      COMMAND ${GZIP} -9nf ${man_dir}/hypergrid.1
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/hypergrid.1
      VERBATIM)
    list(APPEND pages ${man_dir}/hypergrid.1.gz)
  endif()
  add_custom_target(hypergrid_manual ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
hypergrid plots the lattice of a two-station hyperbolic radio-navigation
system (master station and slave) onto a printed map sheet given in
rectangular grid metres. It lists a point every 5 cm of range along about one
line per 5 cm of the sheet's diagonal, as offsets in cm from the sheet's south
and west edges, and writes the grid as a true-scale overlay (PDF, SVG) and as
GeoJSON.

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
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackChecks.cmake)
include(CPack)
