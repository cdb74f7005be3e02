# Finding what a part of the build needs, and saying plainly what to install
# or which switch to turn off when it is missing.

# Stops the configure step: PART needs WHAT, from the Debian PACKAGES, unless
# the SWITCHES (one, or a list) turn the part off.
function(ppt95_missing part what switches packages)
  list(TRANSFORM switches PREPEND "-D")
  list(TRANSFORM switches APPEND "=OFF")
  list(JOIN switches " " switches)
  message(FATAL_ERROR "${part} needs ${what}: on Debian, apt-get install ${packages}; "
                      "or configure with ${switches} to build without ${part}")
endfunction()

# find_package(NAME ARGS...) for PART, which SWITCH turns off (a list of
# switches in quotes if it takes several); PACKAGES are the Debian packages
# that hold NAME, in quotes if several. A macro, so that what the package sets is
# seen where it was asked for.
macro(ppt95_require_package name part switch packages)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    ppt95_missing("${part}" "${name}" "${switch}" "${packages}")
  endif()
endmacro()

# pkg_check_modules(PREFIX MODULES...) as imported target PkgConfig::PREFIX
# for PART, which SWITCH turns off; PACKAGES are the Debian packages.
macro(ppt95_require_modules prefix part switch packages)
  find_package(PkgConfig QUIET)
  if(NOT PkgConfig_FOUND)
    ppt95_missing("${part}" "pkg-config" "${switch}" "pkg-config")
  endif()
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  if(NOT ${prefix}_FOUND)
    set(ppt95_absent_modules "")
    foreach(ppt95_module IN ITEMS ${ARGN})
      execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --exists ${ppt95_module} RESULT_VARIABLE ppt95_status)
      if(NOT ppt95_status EQUAL 0)
        list(APPEND ppt95_absent_modules ${ppt95_module})
      endif()
    endforeach()
    list(JOIN ppt95_absent_modules ", " ppt95_absent_modules)
    ppt95_missing("${part}" "${ppt95_absent_modules}" "${switch}" "${packages}")
  endif()
endmacro()
