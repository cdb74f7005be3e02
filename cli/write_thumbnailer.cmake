# Writes ppt95.thumbnailer from its template, naming the program by its full
# path, since a file manager runs the Exec line as it stands.
#   At install time (install(CODE)): PPT95_THUMBNAILER_TEMPLATE,
#     PPT95_THUMBNAILER_BINDIR and PPT95_THUMBNAILER_DATADIR; the program is
#     the one installed, DESTDIR is honoured and the file joins the manifest.
#   For the build tree (cmake -P): PPT95_THUMBNAILER_TEMPLATE,
#     PPT95_THUMBNAILER_PROGRAM (the program built) and PPT95_THUMBNAILER_OUTPUT.

function(ppt95_installed_dir dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# The desktop entry's escapes: a string's backslash doubled; in Exec, '%'
# doubled, and a path with a reserved character quoted, '"', '`', '$' and
# '\' inside the quotes escaped once more.
function(ppt95_entry_values program try_exec exec)
  string(REPLACE "\\" "\\\\" plain "${program}")
  set(quoted "${program}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  if(quoted MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
    string(REPLACE "\"" "\\\\\"" quoted "${quoted}")
    string(REPLACE "$" "\\\\$" quoted "${quoted}")
    string(REPLACE "`" "\\\\`" quoted "${quoted}")
    set(quoted "\"${quoted}\"")
  endif()
  set(${try_exec} "${plain}" PARENT_SCOPE)
  set(${exec} "${quoted}" PARENT_SCOPE)
endfunction()

if(DEFINED PPT95_THUMBNAILER_OUTPUT)
  set(program "${PPT95_THUMBNAILER_PROGRAM}")
  set(file "${PPT95_THUMBNAILER_OUTPUT}")
  set(target "${file}")
else()
  ppt95_installed_dir("${PPT95_THUMBNAILER_BINDIR}" bindir)
  ppt95_installed_dir("${PPT95_THUMBNAILER_DATADIR}" datadir)
  set(program "${bindir}/ppt95")
  set(file "${datadir}/thumbnailers/ppt95.thumbnailer")
  set(target "$ENV{DESTDIR}${file}")
  message(STATUS "Installing: ${target}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
endif()
ppt95_entry_values("${program}" PPT95_THUMBNAILER_TRY_EXEC PPT95_THUMBNAILER_EXEC)
configure_file("${PPT95_THUMBNAILER_TEMPLATE}" "${target}" @ONLY)
