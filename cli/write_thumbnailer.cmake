# Run at install time: writes ppt95.thumbnailer naming the program where it
# is being installed (a file manager runs the Exec line as it stands),
# honouring DESTDIR and listing the file in the install manifest.
# Takes PPT95_THUMBNAILER_TEMPLATE, PPT95_THUMBNAILER_BINDIR, PPT95_THUMBNAILER_DATADIR.

function(ppt95_installed_dir dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

ppt95_installed_dir("${PPT95_THUMBNAILER_BINDIR}" bindir)
ppt95_installed_dir("${PPT95_THUMBNAILER_DATADIR}" datadir)
set(PPT95_THUMBNAILER_PROGRAM "${bindir}/ppt95")
configure_file("${PPT95_THUMBNAILER_TEMPLATE}" "$ENV{DESTDIR}${datadir}/thumbnailers/ppt95.thumbnailer" @ONLY)
message(STATUS "Installing: $ENV{DESTDIR}${datadir}/thumbnailers/ppt95.thumbnailer")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${datadir}/thumbnailers/ppt95.thumbnailer")
