# `cpack -G DEB` in a build folder makes one Debian package per install
# component, as a distribution splits a library and its users, each under /usr:
#   libppt95filter1     the shared filter library           (component filter)
#   libppt95filter-dev  its header, pkg-config file, CMake package (filter_dev)
#   ppt95               the programs and the manual page     (programs)
#   python3-ppt95       the Python package                   (python)
set(CPACK_PACKAGE_NAME ppt95)
set(CPACK_PACKAGE_VENDOR "ppt95")
# Each package's description starts with a summary line of its own; CPack
# puts the project's summary above every description unless it is its
# default, so the default it is.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(PPT95_PACKAGE_CONTACT "ppt95 maintainers <maintainers@users.noreply.c-seed-d9c61040.example>"
    CACHE STRING "Maintainer named in the Debian packages")
set(CPACK_PACKAGE_CONTACT "${PPT95_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build[^/]*/")

# The package's files are installed for their final prefix (DESTDIR), so the
# pkg-config file written at install time names /usr, not the staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(ppt95_about "ppt95 reads presentations saved by PowerPoint for Windows 95 (PowerPoint 7)\nin either byte order.")
set(ppt95_library_package libppt95filter${PPT95_FILTER_ABI_VERSION})

set(CPACK_DEBIAN_FILTER_PACKAGE_NAME ${ppt95_library_package})
set(CPACK_DEBIAN_FILTER_PACKAGE_SECTION libs)
string(CONCAT CPACK_DEBIAN_FILTER_DESCRIPTION
    "import filter library for PowerPoint 95 presentations\n${ppt95_about}\n"
    "This package holds the shared library libppt95filter: a host hands it a\n"
    "presentation and it calls the host's output routines with the slides'\n"
    "geometry, graphics, text and properties.")
# Programs built against the library depend on this version or newer
# (shlibs); ldconfig runs on install and removal. The Python extension has no
# SONAME, so CPack's own shlibs generation, which looks at every package, is
# not used.
set(ppt95_shlibs ${PROJECT_BINARY_DIR}/package/shlibs)
file(WRITE ${ppt95_shlibs}
     "libppt95filter ${PPT95_FILTER_ABI_VERSION} ${ppt95_library_package} (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_FILTER_PACKAGE_CONTROL_EXTRA ${ppt95_shlibs})

set(CPACK_DEBIAN_FILTER_DEV_PACKAGE_NAME libppt95filter-dev)
set(CPACK_DEBIAN_FILTER_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILTER_DEV_PACKAGE_DEPENDS "${ppt95_library_package} (= ${PROJECT_VERSION})")
string(CONCAT CPACK_DEBIAN_FILTER_DEV_DESCRIPTION
    "import filter library for PowerPoint 95 presentations (development files)\n${ppt95_about}\n"
    "This package holds what building a host of the filter needs: the C header\n"
    "ppt95/filter.h, the pkg-config file ppt95filter.pc and the CMake package\n"
    "(find_package(ppt95 CONFIG) gives ppt95::filter).")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ppt95)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION text)
# The renderer draws Tahoma, Symbol and Wingdings with fonts-wine's faces and
# Arial, Times New Roman and Courier New with Liberation's, their metric twins
# (render/fonts.cpp); without them lines come out shorter or longer.
if(PPT95_RENDER)
  set(ppt95_drawing_fonts "fonts-liberation2, fonts-wine, fonts-dejavu-core")
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS ${ppt95_drawing_fonts})
endif()
string(CONCAT CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "reads PowerPoint 95 presentations: text, properties, pictures, slides\n${ppt95_about}\n"
    "This package holds the ppt95 program and its manual page: the text of a\n"
    "presentation as plain text, Markdown or JSON, its properties, pictures and\n"
    "identification, and (with ppt95-convert) its slides drawn as PDF, PNG, SVG\n"
    "or a web viewer, for one file or many; ppt95 grep, which finds the slides\n"
    "whose text matches a pattern; a desktop thumbnailer, with which file\n"
    "managers show a presentation's first slide; and ppt95 serve, the same as an\n"
    "HTTP service for text-extraction and conversion clients, with a systemd unit\n"
    "(ppt95-serve.service, installed but not enabled).")

set(PPT95_PYTHON_PACKAGE python3-ppt95)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${PPT95_PYTHON_PACKAGE})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# python3-ppt95 installs into Debian's dist-packages, which only Debian's
# interpreter searches: built for another, the package is left out.
set(ppt95_components filter filter_dev)
if(PPT95_CLI)
  list(APPEND ppt95_components programs)
endif()
if(PPT95_PYTHON_DEBIAN_PACKAGE)
  list(APPEND ppt95_components python)
elseif(PPT95_PYTHON)
  message(STATUS "python3-ppt95 is left out of the Debian packages: ${Python3_EXECUTABLE} is not Debian's "
                 "interpreter (configure with -DPython3_EXECUTABLE=${PPT95_DEBIAN_PYTHON})")
endif()
set(CPACK_COMPONENTS_ALL ${ppt95_components})
if(PPT95_PYTHON)
  # The extension is built for one interpreter version.
  math(EXPR ppt95_next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${ppt95_next_minor})")
endif()
# Byte-code is compiled on install and removed before removal, as Debian's
# Python packages do (dh_python3's py3compile and py3clean).
set(ppt95_python_scripts ${PROJECT_BINARY_DIR}/package/python)
foreach(script postinst prerm)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/python.${script}.in ${ppt95_python_scripts}/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${ppt95_python_scripts}/${script})
endforeach()
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "${ppt95_drawing_fonts}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
string(CONCAT CPACK_DEBIAN_PYTHON_DESCRIPTION
    "reads PowerPoint 95 presentations (Python 3)\n${ppt95_about}\n"
    "This package holds the Python package ppt95: presentations opened from a\n"
    "path, bytes or a file object, their slides, text, properties and pictures,\n"
    "and ppt95.dask for many files on a Dask cluster.")

include(CPack)
