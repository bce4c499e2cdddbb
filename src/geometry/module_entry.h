// SPDX-License-Identifier: MIT
// The entry point of a module the command line loads: an extern "C" function
// without arguments returning the module's one object, named with the
// version of the interface it was built against ("hypergrid_geodesy_v1"). A
// module of another version then has no entry point of that name and is
// refused as it is loaded, never called through an interface it does not
// have. Each interface's header makes its entry point's name here, from its
// version, for the module's definition and the loader's lookup alike.
#pragma once

#define HYPERGRID_ENTRY_NAME_(base, version) base##_v##version
// HYPERGRID_ENTRY_NAME(hypergrid_geodesy, 1) is the identifier hypergrid_geodesy_v1.
#define HYPERGRID_ENTRY_NAME(base, version) HYPERGRID_ENTRY_NAME_(base, version)
#define HYPERGRID_ENTRY_QUOTED_(name) #name
#define HYPERGRID_ENTRY_TEXT_(name) HYPERGRID_ENTRY_QUOTED_(name)
// The same name as a string literal: "hypergrid_geodesy_v1".
#define HYPERGRID_ENTRY_TEXT(base, version) HYPERGRID_ENTRY_TEXT_(HYPERGRID_ENTRY_NAME(base, version))
