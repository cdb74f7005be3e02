# Writes the manual page of ppt95 with help2man: the program's --help, and a
# section with each command's --help (the commands the program lists).
# cmake -DPROGRAM=... -DHELP2MAN=... -DOUTPUT=... -DWORK=... -P man_page.cmake

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()

# CLI11 lists the commands under "Subcommands:", one a line, name first.
string(REGEX REPLACE ".*Subcommands:\n" "" listing "${help}")
string(REGEX REPLACE "\n\n.*" "" listing "${listing}")
string(REGEX MATCHALL "(^|\n) +[a-z]+" names "${listing}")

set(include_text "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE command_help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${name} --help failed")
  endif()
  # roff: a backslash is \e; a line starting with . or ' is text, not a request.
  string(REPLACE "\\" "\\e" command_help "${command_help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" command_help "${command_help}")
  string(APPEND include_text ".SS ppt95 ${name}\n.nf\n${command_help}.fi\n")
endforeach()
file(WRITE ${WORK}/ppt95-man.include "${include_text}")

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name=reads\ PowerPoint\ 95\ presentations
          --include=${WORK}/ppt95-man.include --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()
