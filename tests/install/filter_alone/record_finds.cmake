# Included before the project (CMAKE_PROJECT_TOP_LEVEL_INCLUDES): writes the
# name of every package the configure step looks for to PPT95_FIND_LOG, then
# lets find_package look as usual.
macro(ppt95_record_find method name)
  file(APPEND "${PPT95_FIND_LOG}" "${name}\n")
endmacro()
cmake_language(SET_DEPENDENCY_PROVIDER ppt95_record_find SUPPORTED_METHODS FIND_PACKAGE)
