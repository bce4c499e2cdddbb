// SPDX-License-Identifier: MIT
// A module of the sheet's place as it was built before its interface carried
// a version: its entry point's name has none. The loader must refuse it.
extern "C" __attribute__((visibility("default"))) const void* hypergrid_geodesy() { return nullptr; }
