# Writes the manual page of ppt95 with help2man, from the program's own help:
# its description, usage and options as help2man reads them; a COMMANDS
# section with each command's --help; and the lists after the options
# (examples, failures, environment, exit status) as sections of their own,
# each once.
# cmake -DPROGRAM=... -DHELP2MAN=... -DOUTPUT=... -DWORK=... -P man_page.cmake

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()

# roff: a backslash is \e, a minus \-; a line starting with . or ' is text, not a request.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The help's lines as a list; a semicolon, CMake's list separator, stands in as a control character.
string(ASCII 31 semicolon_stand_in)
function(lines_of text out)
  string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(restore text out)
  string(REPLACE "${semicolon_stand_in}" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A block of the help, "Title:" and its lines, from `help`: the text of the
# block (without its title line), or "" when the help has none.
function(help_block title out)
  string(FIND "${help}" "\n${title}" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${help}" ${start} -1 block)
  string(REGEX REPLACE "^\n[^\n]*\n" "" block "${block}")
  string(FIND "${block}" "\n\n" end)
  if(NOT end EQUAL -1)
    string(SUBSTRING "${block}" 0 ${end} block)
  endif()
  set(${out} "${block}\n" PARENT_SCOPE)
endfunction()

# Examples: "  $ COMMAND  WHAT IT DOES" as a tagged paragraph, a command alone
# as a line of its own, any other line as running text.
function(examples_roff block out)
  lines_of("${block}" lines)
  set(roff "")
  set(prose OFF)
  foreach(line IN LISTS lines)
    restore("${line}" line)
    if(line MATCHES "^  \\$ (.*[^ ])  +([^ ].*)$")
      roff_escape("${CMAKE_MATCH_1}" command)
      roff_escape("${CMAKE_MATCH_2}" what)
      string(APPEND roff ".TP\n\\f(CW$ ${command}\\fR\n${what}\n")
    elseif(line MATCHES "^  \\$ (.*)$")
      roff_escape("${CMAKE_MATCH_1}" command)
      string(APPEND roff ".TP\n\\f(CW$ ${command}\\fR\n")
    else()
      # Lines of running text in a row are one paragraph.
      string(STRIP "${line}" line)
      roff_escape("${line}" line)
      if(NOT prose)
        string(APPEND roff ".PP\n")
      endif()
      string(APPEND roff "${line}\n")
      set(prose ON)
      continue()
    endif()
    set(prose OFF)
  endforeach()
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

# A list: "  KEY  TEXT" begins an entry, a line indented further goes on with
# its text, a line at the margin is running text after the list.
function(list_roff block out)
  lines_of("${block}" lines)
  set(roff "")
  set(prose OFF)
  foreach(line IN LISTS lines)
    restore("${line}" line)
    if(line MATCHES "^  ([^ ]+( [^ ]+)*)  +([^ ].*)$")
      roff_escape("${CMAKE_MATCH_1}" key)
      roff_escape("${CMAKE_MATCH_3}" text)
      string(APPEND roff ".TP\n.B ${key}\n${text}\n")
    elseif(line MATCHES "^   +([^ ].*)$")
      roff_escape("${CMAKE_MATCH_1}" text)
      string(APPEND roff "${text}\n")
    else()
      roff_escape("${line}" text)
      if(NOT prose)
        string(APPEND roff ".PP\n")
      endif()
      string(APPEND roff "${text}\n")
      set(prose ON)
      continue()
    endif()
    set(prose OFF)
  endforeach()
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

set(include_text "")

# CLI11 lists the commands under "Subcommands:", one a line, name first. The
# exit statuses each command's help repeats are the page's EXIT STATUS.
string(REGEX REPLACE ".*Subcommands:\n" "" listing "${help}")
string(REGEX REPLACE "\n\n.*" "" listing "${listing}")
string(REGEX MATCHALL "(^|\n) +[a-z]+" names "${listing}")
string(APPEND include_text "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE command_help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${name} --help failed")
  endif()
  string(REGEX REPLACE "\n*Exit status:\n.*" "\n" command_help "${command_help}")
  string(REPLACE "\\" "\\e" command_help "${command_help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" command_help "${command_help}")
  string(APPEND include_text ".SS ppt95 ${name}\n.nf\n${command_help}.fi\n")
endforeach()

help_block("Examples:" examples)
examples_roff("${examples}" examples)
string(APPEND include_text "[EXAMPLES]\n${examples}")
foreach(section IN ITEMS "Exit status" "Failures" "Environment")
  help_block("${section}" block)
  if(block STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help has no '${section}' list")
  endif()
  list_roff("${block}" block)
  string(TOUPPER "${section}" title)
  string(APPEND include_text "[${title}]\n${block}")
endforeach()
file(WRITE ${WORK}/ppt95-man.include "${include_text}")

# help2man reads the description, usage and options from the help, which
# here ends before the lists the include sets out.
string(FIND "${help}" "\nExamples:" lists_start)
string(SUBSTRING "${help}" 0 ${lists_start} head)
set(stand_in ${WORK}/man-program/ppt95)
file(WRITE ${WORK}/ppt95-man-help.txt "${head}\n")
file(WRITE ${stand_in}
     "#!/bin/sh\nif [ \"$1\" = --version ]; then exec '${PROGRAM}' --version; fi\nexec cat '${WORK}/ppt95-man-help.txt'\n")
file(CHMOD ${stand_in} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name=reads\ PowerPoint\ 95\ presentations
          --include=${WORK}/ppt95-man.include --output=${OUTPUT} ${stand_in}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()
