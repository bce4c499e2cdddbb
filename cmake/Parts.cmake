# SPDX-License-Identifier: MIT
# What the build needs, and the parts it builds only when their packages are
# installed. Debian package names are given with each.
#
# HYPERGRID_WINDOW, HYPERGRID_TESTS and HYPERGRID_BENCHMARKS take AUTO (the
# default: build the part when its packages are found, say so when they are
# not), ON (build it, stop when its packages are missing) or OFF. The cache
# keeps the choice; the resolved ON or OFF is set as an ordinary variable of
# the same name, which is what the subdirectories test.

# Required by every build: the command line's option parser and the JSON
# reader of its charts. Qt's painting and SVG make the drawings (the window's,
# and the command line's drawing module) where they are installed.
find_package(CLI11 QUIET CONFIG NO_CMAKE_FIND_ROOT_PATH)
find_package(nlohmann_json QUIET CONFIG NO_CMAKE_FIND_ROOT_PATH)
find_package(Qt6 QUIET COMPONENTS Gui Svg)
set(hypergrid_missing)
if(NOT CLI11_FOUND)
  list(APPEND hypergrid_missing libcli11-dev)
endif()
if(NOT nlohmann_json_FOUND)
  list(APPEND hypergrid_missing nlohmann-json3-dev)
endif()
if(hypergrid_missing)
  list(JOIN hypergrid_missing " " hypergrid_missing)
  message(FATAL_ERROR "hypergrid needs packages that are not installed: ${hypergrid_missing}")
endif()

# hypergrid_part(VAR FOUND WHAT PACKAGES): resolves the cache choice of VAR to
# ON or OFF given whether the part's packages were FOUND.
function(hypergrid_part var found what packages)
  string(TOUPPER "${${var}}" choice)
  if(choice STREQUAL "AUTO")
    if(found)
      set(result ON)
    else()
      message(STATUS "Not building ${what}: install ${packages}")
      set(result OFF)
    endif()
  elseif(choice)
    if(NOT found)
      message(FATAL_ERROR "${var} is ON, but ${what} cannot be built: install ${packages}")
    endif()
    set(result ON)
  else()
    message(STATUS "Not building ${what}: ${var} is ${${var}}")
    set(result OFF)
  endif()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

foreach(part IN ITEMS HYPERGRID_WINDOW HYPERGRID_TESTS HYPERGRID_BENCHMARKS)
  set(${part} AUTO CACHE STRING "AUTO (when its packages are installed), ON or OFF")
  set_property(CACHE ${part} PROPERTY STRINGS AUTO ON OFF)
endforeach()

if(HYPERGRID_WINDOW)
  find_package(Qt6 QUIET COMPONENTS Widgets)
endif()
if(TARGET Qt6::Gui AND TARGET Qt6::Svg)
  set(HYPERGRID_DRAWING ON)
else()
  message(STATUS "Not building the drawings (PDF, SVG): install qt6-base-dev qt6-svg-dev")
  set(HYPERGRID_DRAWING OFF)
endif()
hypergrid_part(HYPERGRID_WINDOW "${HYPERGRID_DRAWING}" "the window (hypergrid)" "qt6-base-dev qt6-svg-dev")

if(HYPERGRID_TESTS)
  find_package(GTest QUIET)
  if(HYPERGRID_WINDOW)
    find_package(Qt6 QUIET COMPONENTS Test)
  endif()
endif()
if(GTest_FOUND AND (NOT HYPERGRID_WINDOW OR Qt6Test_FOUND))
  set(hypergrid_tests_found TRUE)
else()
  set(hypergrid_tests_found FALSE)
endif()
hypergrid_part(HYPERGRID_TESTS ${hypergrid_tests_found} "the tests" "libgtest-dev qt6-base-dev")

if(HYPERGRID_BENCHMARKS)
  find_package(benchmark QUIET)
endif()
hypergrid_part(HYPERGRID_BENCHMARKS "${benchmark_FOUND}" "the benchmarks" libbenchmark-dev)
message(STATUS "Building the window: ${HYPERGRID_WINDOW}, the tests: ${HYPERGRID_TESTS}, "
               "the benchmarks: ${HYPERGRID_BENCHMARKS}")
