# SPDX-License-Identifier: MIT
# hypergrid_find_header_only(PACKAGE TARGET FOLDER): finds a header-only
# package. A cross build uses the build machine's copy, found by its package
# file outside the target's tree; where that file names the whole of the build
# machine's include folder, which must not reach the cross compiler, the
# package's own header FOLDER alone is linked into a folder of the build (an
# empty FOLDER: the package names a folder of its own, used as it is).
function(hypergrid_find_header_only package target folder)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(${package} REQUIRED)
    return()
  endif()
  # The build machine's package folders, of its own architecture too.
  file(GLOB host_folders /usr/lib/*/cmake)
  find_package(${package} REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH PATHS ${host_folders} /usr/share/cmake /usr/lib/cmake)
  get_target_property(include ${target} INTERFACE_INCLUDE_DIRECTORIES)
  list(GET include 0 include)
  set(own ${CMAKE_BINARY_DIR}/host-headers/${package})
  # Empty FOLDER, or a second floor asking for a package already linked.
  if(folder STREQUAL "" OR include STREQUAL own)
    return()
  endif()
  if(NOT EXISTS ${include}/${folder})
    message(FATAL_ERROR "${package}'s headers are not in ${include}/${folder}")
  endif()
  file(MAKE_DIRECTORY ${own})
  file(CREATE_LINK ${include}/${folder} ${own}/${folder} SYMBOLIC)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${own})
endfunction()
