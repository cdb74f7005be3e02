# Flags for the project's own code and the helpers that make its test programs.

set(PPT95_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
# The same for the plain C programs that stand in for outside hosts.
set(PPT95_C_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wstrict-prototypes)
# Errors only on request (scripts/test and CI): a packager's newer compiler
# must not fail the build over a warning it newly learned.
if(PPT95_WERROR)
  list(APPEND PPT95_WARNINGS -Werror)
  list(APPEND PPT95_C_WARNINGS -Werror)
endif()

# PPT95_SANITIZE: ON (or address) for AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, thread for ThreadSanitizer; the two cannot share a build.
# The fuzz build checks every library it links with the address sanitizers.
string(TOLOWER "${PPT95_SANITIZE}" PPT95_SANITIZE_KIND)
if(PPT95_SANITIZE_KIND STREQUAL "thread")
  set(PPT95_THREAD_SANITIZER ON)
  set(PPT95_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
elseif(PPT95_SANITIZE OR PPT95_FUZZ)
  set(PPT95_ADDRESS_SANITIZER ON)
  set(PPT95_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
if(PPT95_SANITIZER_FLAGS)
  add_compile_options(${PPT95_SANITIZER_FLAGS})
  add_link_options(${PPT95_SANITIZER_FLAGS})
endif()

# The libraries' own leaks that the leak checker passes over, in every
# sanitizer run; their names are found only by a full unwind through the
# libraries' frames (built without frame pointers).
set(PPT95_LEAK_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/leak_suppressions.txt)
set(PPT95_LSAN_OPTIONS "suppressions=${PPT95_LEAK_SUPPRESSIONS}:fast_unwind_on_malloc=0")

# Coverage for the fuzzer in every library the fuzz targets link.
if(PPT95_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Applies the project's warnings and include folders to a target.
function(ppt95_target target)
  target_compile_options(${target} PRIVATE ${PPT95_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/filter ${CMAKE_SOURCE_DIR}/include
                                                ${CMAKE_SOURCE_DIR})
endfunction()

# One test program per folder: every *_test.cpp in DIR.
# ppt95_add_test_folder(NAME DIR [LIBRARIES lib...])
function(ppt95_add_test_folder name dir)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${sources})
  ppt95_target(${target})
  if(ARG_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  else()
    # The filter through the file layer, and the writer for fixtures.
    target_link_libraries(${target} PRIVATE ppt95files ppt95writer)
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  # The test frameworks' headers dominate the build time of every test file.
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  target_compile_definitions(${target} PRIVATE PPT95_SHARED_DATA_DIR="${PPT95_SHARED_DIR}/data"
                                               PPT95_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                               PPT95_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(PPT95_ADDRESS_SANITIZER)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=string_append::${PPT95_LSAN_OPTIONS}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
