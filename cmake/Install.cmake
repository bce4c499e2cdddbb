# SPDX-License-Identifier: MIT
# Where an installed hypergrid puts its files (GNU layout: /usr/bin,
# /usr/share/..., /usr/lib/<multiarch>/hypergrid for its modules).
include(GNUInstallDirs)

# Installed directories are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Loadable modules of the programs (MODULE libraries opened with dlopen): the
# folder relative to the prefix, and in full for the program that opens them.
# They are private to hypergrid: installed with
#   install(TARGETS <module> LIBRARY DESTINATION ${HYPERGRID_MODULE_DIR})
# they get no SONAME, no RPATH and (with Debian's CMake) mode 0644, stay out of the linker's search
# path, and the Debian package takes them and their libraries' dependencies in
# as they are. Static libraries linked into a module must be built with
# POSITION_INDEPENDENT_CODE.
set(HYPERGRID_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/hypergrid)
set(HYPERGRID_MODULE_FULL_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/hypergrid)

