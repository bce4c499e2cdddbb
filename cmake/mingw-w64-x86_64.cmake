# SPDX-License-Identifier: MIT
# Cross-compiling hypergrid-calc for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64), whose long double is the 80-bit x87 format:
#
#   cmake -S . -B build-mingw -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DHYPERGRID_WINDOW=OFF -DHYPERGRID_TESTS=OFF -DHYPERGRID_BENCHMARKS=OFF
#   cmake --build build-mingw --target hypergrid-calc
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HYPERGRID_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HYPERGRID_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${HYPERGRID_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${HYPERGRID_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the MinGW tree only; the build
# machine's own (/usr/include, /usr/lib) are for Linux and never mixed in.
set(CMAKE_FIND_ROOT_PATH /usr/${HYPERGRID_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config likewise sees only the MinGW tree's packages.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${HYPERGRID_MINGW_TRIPLET}/lib/pkgconfig:/usr/${HYPERGRID_MINGW_TRIPLET}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The .exe runs alone: the GCC runtime and the C++ library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
