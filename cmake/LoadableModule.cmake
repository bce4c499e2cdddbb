# SPDX-License-Identifier: MIT
# A module that hypergrid-calc loads with dlopen only when it is needed: built
# next to the programs, installed in the program's library folder, with its own
# copies of the static libraries it links kept private to it.
function(hypergrid_loadable_module target output_name source)
  add_library(${target} MODULE ${source})
  target_link_libraries(${target} PRIVATE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${output_name}
    CXX_VISIBILITY_PRESET hidden
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  install(TARGETS ${target} LIBRARY DESTINATION ${HYPERGRID_MODULE_DIR})
endfunction()
