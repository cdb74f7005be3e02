# One case of the layering check: a tree holding one SOURCE file that includes
# INCLUDE, checked by the project's own check, which must fail naming the file
# and the layer (EXPECT "forbidden:<layer named in the message>") or pass
# (EXPECT "allowed").
#   cmake -DCHECK=<ppt95_layers.cmake> -DWORK=<empty folder> -DSOURCE=host/a.h
#         -DINCLUDE=host/model/b.h -DEXPECT=... -P layer_case.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
# The filter's folders are what make "io/..." the filter's.
file(MAKE_DIRECTORY ${WORK}/filter/io)
file(WRITE ${WORK}/filter/io/buffered_reader.h "#pragma once\n")
file(WRITE ${WORK}/${SOURCE} "#pragma once\n\n#include <vector>\n\n#include \"${INCLUDE}\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DPPT95_LAYERS_ROOT=${WORK} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
string(REGEX REPLACE "[ \n]+" " " errors "${errors}")

if(EXPECT STREQUAL "allowed")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} including ${INCLUDE} was refused: ${errors}")
  endif()
elseif(EXPECT MATCHES "^forbidden:(.+)$")
  set(layer "${CMAKE_MATCH_1}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} including ${INCLUDE} passed the check")
  endif()
  string(FIND "${errors}" "${SOURCE} includes \"${INCLUDE}\"" at_file)
  string(FIND "${errors}" "may not include ${layer}" at_layer)
  if(at_file EQUAL -1 OR at_layer EQUAL -1)
    message(FATAL_ERROR "the refusal does not name ${SOURCE} and ${layer}: ${errors}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be allowed or forbidden:<layer>, not '${EXPECT}'")
endif()
