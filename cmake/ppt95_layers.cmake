# The layers of the source tree and the rule between them: a layer includes
# its own headers and those of the layers below it that it names, never one
# above. Every target uses the source root as an include folder, so include
# paths alone cannot stop a reach upward; the sources are read instead, at
# configure time and again whenever one changes.
#
# Included by the project: defines ppt95_check_layers(ROOT) and
# ppt95_enforce_layers(). Run as a script, it checks one tree and fails on
# the first layer that reaches upward:
#   cmake -DPPT95_LAYERS_ROOT=<source tree> -P cmake/ppt95_layers.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# Lowest first. ppt95_layer_uses_<layer>: the layers its sources may include.
# handles: host/handles.h alone, the owning handles every host-side layer shares.
set(ppt95_layer_uses_filter_api "")
set(ppt95_layer_uses_filter filter_api)
set(ppt95_layer_uses_handles "")
set(ppt95_layer_uses_files handles filter_api)
# sink: where outputs are written (a folder, whole files only; memory), knowing nothing of what they hold.
set(ppt95_layer_uses_sink "")
set(ppt95_layer_uses_model files handles filter_api)
set(ppt95_layer_uses_output sink model files handles filter_api)
# The writer states the file format on its own, without the filter's view of it.
set(ppt95_layer_uses_writer handles)
# The archival PDF works on PDF files alone, knowing nothing of presentations.
set(ppt95_layer_uses_pdfa "")
# package: ZIP archives and XML documents, and what the formats that are
# packages of XML parts share of the model.
set(ppt95_layer_uses_package output sink model files handles filter_api)
set(ppt95_layer_uses_pptx package output sink model files handles filter_api)
set(ppt95_layer_uses_odp package output sink model files handles filter_api)
# The renderer draws; what it does not draw is its siblings'.
set(ppt95_layer_uses_render output sink model files handles filter_api)
# The conversion: the writer of each target (the renderer, the archival PDF,
# the packages) chosen from one table, each writing to a sink.
set(ppt95_layer_uses_convert render pdfa pptx odp package output sink model files handles filter_api)
# The service is a front end beside the command line, which starts it.
set(ppt95_layer_uses_server convert render pdfa pptx odp package output sink model files handles filter_api)
set(ppt95_layer_uses_cli server convert render pdfa pptx odp package output sink model files writer handles filter_api)
set(ppt95_layer_uses_python convert render pdfa pptx odp package output sink model files writer handles filter_api)

set(ppt95_layer_name_filter_api "the filter's interface")
set(ppt95_layer_name_filter "the filter")
set(ppt95_layer_name_handles "the owning handles")
set(ppt95_layer_name_files "file access, identification and the session")
set(ppt95_layer_name_model "the model")
set(ppt95_layer_name_sink "the sink")
set(ppt95_layer_name_output "the output formats")
set(ppt95_layer_name_writer "the document writer")
set(ppt95_layer_name_pdfa "the archival PDF")
set(ppt95_layer_name_package "the package writer")
set(ppt95_layer_name_pptx "the presentation package")
set(ppt95_layer_name_odp "the OpenDocument presentation")
set(ppt95_layer_name_render "the renderer")
set(ppt95_layer_name_convert "the conversion")
set(ppt95_layer_name_server "the HTTP service")
set(ppt95_layer_name_cli "the command line")
set(ppt95_layer_name_python "the Python package")
set(ppt95_layer_name_tests "the test support")

# Tests and the headers written for them may include any layer.
set(ppt95_layer_test_file_regex "(_test\\.cpp|_fixture\\.h|(^|_)tests?(_[a-z_]*)?\\.h)$")

# The layer a source file (relative to the root) belongs to; empty if none.
function(ppt95_source_layer path out)
  set(layer "")
  if(path MATCHES "^include/ppt95/")
    set(layer filter_api)
  elseif(path MATCHES "^filter/")
    set(layer filter)
  elseif(path STREQUAL "host/handles.h")
    set(layer handles)
  elseif(path MATCHES "^host/[^/]+$")
    set(layer files)
  elseif(path MATCHES "^host/(model|output|writer|sink)/[^/]+$")
    set(layer ${CMAKE_MATCH_1})
  elseif(path MATCHES "^(pdfa|package|pptx|odp|render|convert|server|cli)/[^/]+$")
    set(layer ${CMAKE_MATCH_1})
  elseif(path MATCHES "^python/src/")
    set(layer python)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The layer an include path names; empty for system and same-folder headers.
# FILTER_FOLDERS: the filter's own folders, which its sources include by
# their name alone ("io/buffered_reader.h").
function(ppt95_include_layer path filter_folders out)
  set(layer "")
  if(path MATCHES "^ppt95/")
    set(layer filter_api)
  elseif(path MATCHES "^host/(model|output|writer|sink)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(path STREQUAL "host/handles.h")
    set(layer handles)
  elseif(path MATCHES "^host/[^/]+$")
    set(layer files)
  elseif(path MATCHES "^(pdfa|package|pptx|odp|render|convert|server|cli|filter|tests)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(path MATCHES "^python/")
    set(layer python)
  elseif(path MATCHES "^([^/]+)/")
    if(CMAKE_MATCH_1 IN_LIST filter_folders)
      set(layer filter)
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# Every source and header of the layers under ROOT, relative to it.
# ppt95_layer_sources(ROOT OUT [CONFIGURE_DEPENDS])
function(ppt95_layer_sources root out)
  file(GLOB_RECURSE all ${ARGN} RELATIVE ${root} ${root}/include/ppt95/*.h ${root}/filter/*.h ${root}/filter/*.cpp)
  foreach(folder host host/model host/output host/writer host/sink pdfa package pptx odp render convert server cli python/src)
    file(GLOB files ${ARGN} RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    list(APPEND all ${files})
  endforeach()
  list(SORT all)
  set(${out} "${all}" PARENT_SCOPE)
endfunction()

# Fails, naming each file and the layer it must not reach, if a layer under
# ROOT includes one that is not below it.
function(ppt95_check_layers root)
  file(GLOB filter_entries RELATIVE ${root}/filter ${root}/filter/*)
  set(filter_folders "")
  foreach(entry ${filter_entries})
    if(IS_DIRECTORY ${root}/filter/${entry})
      list(APPEND filter_folders ${entry})
    endif()
  endforeach()

  ppt95_layer_sources(${root} sources)
  set(violations "")
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    if(name MATCHES "${ppt95_layer_test_file_regex}")
      continue()
    endif()
    ppt95_source_layer(${source} layer)
    if(NOT layer)
      continue()
    endif()
    file(STRINGS ${root}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
      ppt95_include_layer("${included}" "${filter_folders}" target)
      if(NOT target OR target STREQUAL layer OR target IN_LIST ppt95_layer_uses_${layer})
        continue()
      endif()
      string(APPEND violations "\n  ${source} includes \"${included}\": "
                               "${ppt95_layer_name_${layer}} may not include ${ppt95_layer_name_${target}}")
    endforeach()
  endforeach()
  if(violations)
    message(FATAL_ERROR "A layer reaches upward (lower layers never include higher ones):${violations}")
  endif()
endfunction()

# Checks the project's tree now and again at build time whenever a layer's
# source changes, before any layer is compiled: the target ppt95_layers, which
# every layer library depends on.
function(ppt95_enforce_layers)
  ppt95_check_layers(${PROJECT_SOURCE_DIR})
  # A new file reruns the configure step, and with it the check.
  ppt95_layer_sources(${PROJECT_SOURCE_DIR} sources CONFIGURE_DEPENDS)
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/)
  set(stamp ${PROJECT_BINARY_DIR}/ppt95_layers.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DPPT95_LAYERS_ROOT=${PROJECT_SOURCE_DIR}
                             -P ${PROJECT_SOURCE_DIR}/cmake/ppt95_layers.cmake
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/ppt95_layers.cmake
                     COMMENT "Checking that no layer includes a higher one"
                     VERBATIM)
  add_custom_target(ppt95_layers DEPENDS ${stamp})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT PPT95_LAYERS_ROOT)
    message(FATAL_ERROR "usage: cmake -DPPT95_LAYERS_ROOT=<source tree> -P ppt95_layers.cmake")
  endif()
  ppt95_check_layers(${PPT95_LAYERS_ROOT})
endif()
