# Run at install time: writes a systemd unit whose ExecStart names the program
# under the prefix being installed into, honouring DESTDIR and listing the
# file in the install manifest.
# Takes PPT95_UNIT_TEMPLATE, PPT95_UNIT_NAME, PPT95_UNIT_PROGRAM (relative to
# the prefix unless absolute).

if(IS_ABSOLUTE "${PPT95_UNIT_PROGRAM}")
  set(PPT95_SERVE_PROGRAM "${PPT95_UNIT_PROGRAM}")
else()
  set(PPT95_SERVE_PROGRAM "${CMAKE_INSTALL_PREFIX}/${PPT95_UNIT_PROGRAM}")
endif()
file(READ "${PPT95_UNIT_TEMPLATE}" ppt95_unit_text)
string(CONFIGURE "${ppt95_unit_text}" ppt95_unit_text @ONLY)

set(ppt95_unit_file "${CMAKE_INSTALL_PREFIX}/lib/systemd/system/${PPT95_UNIT_NAME}")
message(STATUS "Installing: $ENV{DESTDIR}${ppt95_unit_file}")
file(WRITE "$ENV{DESTDIR}${ppt95_unit_file}" "${ppt95_unit_text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ppt95_unit_file}")
