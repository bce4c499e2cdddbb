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

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>

namespace hg::geometry {

// A fingerprint of the layout of the types that cross a module's interface:
// their sizes and alignments, in order. Each interface's header records the
// fingerprint its version was made with and checks it as it is compiled, so
// that a change to what crosses cannot go out without a new version.
template <class... Crossing>
constexpr std::uint64_t layoutFingerprint() {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  const auto mix = [&hash](std::size_t value) {
    for (int byte = 0; byte < 8; ++byte) {
      hash ^= (value >> (8 * byte)) & 0xFF;
      hash *= 1099511628211ull;
    }
  };
  (mix(sizeof(Crossing)), ...);
  (mix(alignof(Crossing)), ...);
  return hash;
}

}  // namespace hg::geometry

// The recorded fingerprints hold for x86-64 with GNU's C++ library, the
// build the modules ship in; elsewhere they are not checked (nor where a
// build defines HYPERGRID_CHECK_MODULE_LAYOUT 0 to read a new one).
#ifdef HYPERGRID_CHECK_MODULE_LAYOUT
#elif defined(__x86_64__) && defined(__GLIBCXX__) && !defined(_WIN32)
#define HYPERGRID_CHECK_MODULE_LAYOUT 1
#else
#define HYPERGRID_CHECK_MODULE_LAYOUT 0
#endif
#endif
