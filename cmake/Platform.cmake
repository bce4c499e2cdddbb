# SPDX-License-Identifier: MIT
# The targets hypergrid is built and tested for:
#   - x86-64 Linux with GCC or Clang (Debian 12: g++ 12, clang 14);
#   - x86-64 Windows with the MinGW-w64 cross compiler (x86_64-w64-mingw32-g++).
#
# The grid calculation computes in the 80-bit extended format and rounds every
# stored quantity to single precision, so the compiler must give both exactly:
# `long double` must be the x87 extended format, and a value must really be
# rounded to `float` where the program stores one. On x86-64 single precision
# is computed in SSE registers and both hold. On 32-bit x86 float arithmetic
# runs on the x87 unit by default (FLT_EVAL_METHOD 2), where GCC's C++ compiler
# keeps excess precision and may skip the rounding of a store (GCC before 13
# has no -fexcess-precision=standard for C++). The build is accepted there only
# when the compiler declares single precision evaluated as single precision
# (FLT_EVAL_METHOD 0, e.g. with -msse2 -mfpmath=sse), and stops otherwise.
# (32-bit x86 with SSE arithmetic is accepted on that ground; it is not among
# the targets the test suite is run on.)
include(CheckCXXSourceCompiles)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)  # compiling tells; no linking needed

check_cxx_source_compiles([[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::max_exponent == 16384 &&
              std::numeric_limits<long double>::radix == 2);
static_assert(std::numeric_limits<float>::digits == 24 &&
              std::numeric_limits<float>::max_exponent == 128);
int main() { return 0; }
]] HYPERGRID_HAS_X87_EXTENDED)
if(NOT HYPERGRID_HAS_X87_EXTENDED)
  message(FATAL_ERROR
    "hypergrid needs `long double` in the 80-bit x87 extended format and `float` in IEEE "
    "single precision, and ${CMAKE_CXX_COMPILER_ID} for ${CMAKE_SYSTEM_PROCESSOR} does not "
    "provide them. Supported targets: x86-64 with GCC or Clang, and x86-64 Windows with the "
    "MinGW-w64 cross compiler.")
endif()

check_cxx_source_compiles([[
#if (defined(__i386__) || defined(_M_IX86)) && (!defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0)
#error float arithmetic keeps excess precision on this target
#endif
int main() { return 0; }
]] HYPERGRID_SINGLE_STORES_ROUND)
if(NOT HYPERGRID_SINGLE_STORES_ROUND)
  message(FATAL_ERROR
    "hypergrid cannot be built for 32-bit x86 as configured: float arithmetic runs on the "
    "x87 unit there, and the compiler does not guarantee that each stored single-precision "
    "value is rounded to single precision, so the listed digits would not be reproducible. "
    "Build for x86-64 (supported: x86-64 with GCC or Clang, x86-64 Windows with MinGW-w64), "
    "or add -msse2 -mfpmath=sse to CMAKE_CXX_FLAGS so that single precision is computed in "
    "SSE registers.")
endif()
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
