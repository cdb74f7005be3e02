# Install rules: the libraries with their headers, a pkg-config file and a
# CMake package for outside programs, and the programs users run. Each rule
# belongs to the component of the Debian package that ships it
# (cmake/ppt95_cpack.cmake): filter (the shared library), filter_dev (what
# building against it needs), programs, python.
include(CMakePackageConfigHelpers)

set(PPT95_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ppt95)
set(PPT95_PACKAGE_BUILD_DIR ${PROJECT_BINARY_DIR}/package)

# Installs a library of the project with the header file set it declares and
# adds it to the CMake package as ppt95::EXPORT_NAME: the versioned library
# for programs that use it, the link and headers for building against it.
function(ppt95_install_library target)
  install(TARGETS ${target} EXPORT ppt95Targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT filter NAMELINK_COMPONENT filter_dev
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT filter_dev
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT filter
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT filter_dev)
endfunction()

# Installs programs users run into bin/: ppt95_install_programs(NAME...).
function(ppt95_install_programs)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endfunction()

# Installs a systemd unit, not enabled, into lib/systemd/system of the
# prefix (/usr/lib/systemd/system in the package):
# ppt95_install_service(TEMPLATE PROGRAM). The unit runs the program where it
# is installed, which only the install knows (cmake --install --prefix), so
# @PPT95_SERVE_PROGRAM@ in TEMPLATE is filled in then.
function(ppt95_install_service template program)
  get_filename_component(unit ${template} NAME_WLE)
  install(CODE "
    set(PPT95_UNIT_TEMPLATE [[${template}]])
    set(PPT95_UNIT_NAME [[${unit}]])
    set(PPT95_UNIT_PROGRAM [[${CMAKE_INSTALL_BINDIR}/${program}]])
    include([[${PROJECT_SOURCE_DIR}/cmake/ppt95_write_service.cmake]])
  " COMPONENT programs)
endfunction()

# The CMake package (find_package(ppt95 CONFIG)) and the filter's pkg-config
# file; called once every library has been installed.
function(ppt95_install_package)
  install(EXPORT ppt95Targets NAMESPACE ppt95:: DESTINATION ${PPT95_PACKAGE_DIR} COMPONENT filter_dev)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ppt95Config.cmake.in
                                ${PPT95_PACKAGE_BUILD_DIR}/ppt95Config.cmake
                                INSTALL_DESTINATION ${PPT95_PACKAGE_DIR})
  write_basic_package_version_file(${PPT95_PACKAGE_BUILD_DIR}/ppt95ConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${PPT95_PACKAGE_BUILD_DIR}/ppt95Config.cmake ${PPT95_PACKAGE_BUILD_DIR}/ppt95ConfigVersion.cmake
          DESTINATION ${PPT95_PACKAGE_DIR} COMPONENT filter_dev)

  # The pkg-config file names the prefix it lands in, which is known only at
  # install time (cmake --install --prefix, or the package's /usr).
  install(CODE "
    set(PPT95_PC_TEMPLATE [[${PROJECT_SOURCE_DIR}/cmake/ppt95filter.pc.in]])
    set(PPT95_PC_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
    set(PPT95_PC_INCLUDEDIR [[${CMAKE_INSTALL_INCLUDEDIR}]])
    set(PPT95_PC_VERSION [[${PROJECT_VERSION}]])
    include([[${PROJECT_SOURCE_DIR}/cmake/ppt95_write_pkgconfig.cmake]])
  " COMPONENT filter_dev)
endfunction()

# The JSON Schema of every JSON the programs and the Python package write,
# for consumers that validate what they read.
function(ppt95_install_schema)
  install(FILES ${PROJECT_SOURCE_DIR}/schema/ppt95.schema.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/ppt95/schema COMPONENT programs)
endfunction()
