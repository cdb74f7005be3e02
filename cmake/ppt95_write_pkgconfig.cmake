# Run at install time: writes ppt95filter.pc for the prefix being installed
# into, honouring DESTDIR and listing the file in the install manifest.
# Takes PPT95_PC_TEMPLATE, PPT95_PC_LIBDIR, PPT95_PC_INCLUDEDIR, PPT95_PC_VERSION.

# A directory as the .pc file names it: under ${prefix} unless absolute.
function(ppt95_pc_dir dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

set(prefix "${CMAKE_INSTALL_PREFIX}")
ppt95_pc_dir("${PPT95_PC_LIBDIR}" libdir)
ppt95_pc_dir("${PPT95_PC_INCLUDEDIR}" includedir)
set(version "${PPT95_PC_VERSION}")
file(READ "${PPT95_PC_TEMPLATE}" ppt95_pc_text)
string(CONFIGURE "${ppt95_pc_text}" ppt95_pc_text @ONLY)

if(IS_ABSOLUTE "${PPT95_PC_LIBDIR}")
  set(ppt95_pc_file "${PPT95_PC_LIBDIR}/pkgconfig/ppt95filter.pc")
else()
  set(ppt95_pc_file "${CMAKE_INSTALL_PREFIX}/${PPT95_PC_LIBDIR}/pkgconfig/ppt95filter.pc")
endif()
message(STATUS "Installing: $ENV{DESTDIR}${ppt95_pc_file}")
file(WRITE "$ENV{DESTDIR}${ppt95_pc_file}" "${ppt95_pc_text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ppt95_pc_file}")
