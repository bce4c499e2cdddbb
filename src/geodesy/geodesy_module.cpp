// SPDX-License-Identifier: MIT
// The sheet's place on the Earth as a module of its own, loaded by the command
// line only when it is asked for, so that a plain run starts without PROJ.
// Its one entry point, named with the interface's version, gives the same
// object a program linking the geodesy floor gets from geodesy::module().
#include <type_traits>

#include "geodesy/module.h"

extern "C" __attribute__((visibility("default"))) const hg::geodesy::Module* HYPERGRID_GEODESY_ENTRY() {
  return &hg::geodesy::module();
}

static_assert(std::is_same_v<decltype(&HYPERGRID_GEODESY_ENTRY), hg::geodesy::GeodesyEntry>,
              "the entry point is the one the loader calls");
