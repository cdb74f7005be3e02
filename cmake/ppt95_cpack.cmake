# `cpack -G DEB` in a build folder makes ppt95_<version>_<arch>.deb of what
# `cmake --install` puts in place, installed under /usr.
set(CPACK_PACKAGE_NAME ppt95)
set(CPACK_PACKAGE_VENDOR "ppt95")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "ppt95 reads presentations saved by PowerPoint for Windows 95 (PowerPoint 7).\n"
       "This package holds the import filter library libppt95filter with its C\n"
       "header, its pkg-config file and its CMake package.")
set(PPT95_PACKAGE_CONTACT "ppt95 maintainers <maintainers@users.noreply.c-seed-d9c61040.example>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${PPT95_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")

# The package's files are installed for their final prefix (DESTDIR), so the
# pkg-config file written at install time names /usr, not the staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for packages built against this one, and ldconfig on install
# and removal.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

include(CPack)
