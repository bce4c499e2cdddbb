// SPDX-License-Identifier: MIT
// A module of the sheet's place built against the interface's previous
// version: its entry point carries that version's name. The loader must
// refuse it, naming both versions.
#include "geodesy/module.h"

#define HYPERGRID_OLDER_ENTRY HYPERGRID_ENTRY_NAME(hypergrid_geodesy, HYPERGRID_OLDER_GEODESY_VERSION)

static_assert(HYPERGRID_OLDER_GEODESY_VERSION != HYPERGRID_GEODESY_MODULE_VERSION);

extern "C" __attribute__((visibility("default"))) const void* HYPERGRID_OLDER_ENTRY() { return nullptr; }
