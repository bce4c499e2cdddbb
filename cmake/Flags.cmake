# SPDX-License-Identifier: MIT
# Exact extended arithmetic: no fast-math, no contraction of a*b+c into one
# rounding. The calculation relies on every step being rounded as written.
add_library(hypergrid_flags INTERFACE)
target_compile_options(hypergrid_flags INTERFACE
  -Wall -Wextra -fno-fast-math -ffp-contract=off)
if(HYPERGRID_SANITIZE)
  target_compile_options(hypergrid_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(hypergrid_flags INTERFACE -fsanitize=address,undefined)
  # GCC 12 under the sanitizers warns that std::regex's own states "may be used
  # uninitialized" (a false positive inside the standard library); the other
  # builds keep the warning.
  target_compile_options(hypergrid_flags INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endif()

# Debian's hardening, as dpkg-buildflags gives it, for everything shipped:
# the C library's checked calls where the code is optimised, a stack
# protector, format strings checked, and the relocations bound at start-up and
# then made read-only. The tests and benchmarks keep their plain flags, so
# that a test may ignore what a fortified call returns. The sanitizers bring
# their own checks; a Windows build has no use for these.
if(NOT WIN32 AND NOT HYPERGRID_SANITIZE)
  set(shipped "$<NOT:$<IN_LIST:$<TARGET_PROPERTY:SOURCE_DIR>,${PROJECT_SOURCE_DIR}/tests;${PROJECT_SOURCE_DIR}/bench>>")
  set(optimised "$<NOT:$<CONFIG:Debug>>")
  target_compile_options(hypergrid_flags INTERFACE
    "$<$<AND:${shipped},${optimised}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
    "$<${shipped}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
  target_link_options(hypergrid_flags INTERFACE "$<${shipped}:-Wl,-z,relro;-Wl,-z,now>")
endif()
