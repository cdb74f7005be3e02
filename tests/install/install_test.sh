#!/usr/bin/env bash
# Installs a build into a temporary prefix, then builds two outside programs
# against what was installed and nothing else (a C program with pkg-config,
# a C++ program with find_package(ppt95 CONFIG)) and runs each over the real
# presentation: both must print its number of sections.
#
# usage: install_test.sh BUILD_DIR LIBDIR PRESENTATION C_COMPILER CXX_COMPILER WERROR
# (LIBDIR: the build's CMAKE_INSTALL_LIBDIR; WERROR: 1 makes warnings errors)
set -euo pipefail

if [ "$#" -ne 6 ]; then
  echo "usage: install_test.sh BUILD_DIR LIBDIR PRESENTATION C_COMPILER CXX_COMPILER WERROR" >&2
  exit 2
fi
build="$1"
libdir="$2"
presentation="$3"
cc="$4"
cxx="$5"
werror="$6"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly expected_sections=42

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
  echo "install_test: $*" >&2
  exit 1
}

# check_output PROGRAM: runs it over the presentation and compares the count.
check_output() {
  local output
  output="$("$1" "$presentation")" || fail "$(basename "$1") failed on $presentation"
  [ "$output" = "$expected_sections" ] ||
    fail "$(basename "$1") printed '$output', expected $expected_sections sections"
}

# check_links_installed PROGRAM: the filter it loads is the installed one.
check_links_installed() {
  local libraries
  libraries="$(ldd "$1")"
  grep -qF "libppt95filter.so.1 => $prefix/$libdir/" <<<"$libraries" ||
    fail "$(basename "$1") does not load the installed library: $(grep ppt95 <<<"$libraries" || echo none)"
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install failed"
}

# The service runs the program where this install put it.
unit="$prefix/lib/systemd/system/ppt95-serve.service"
if [ -f "$unit" ]; then
  grep -qx "ExecStart=$prefix/bin/ppt95-serve --listen 127.0.0.1:9995" "$unit" ||
    fail "ppt95-serve.service does not run $prefix/bin/ppt95-serve: $(grep '^ExecStart' "$unit")"
fi

strict=()
if [ "$werror" = 1 ]; then
  strict=(-Werror)
fi

# The C program: only pkg-config tells it where the filter is.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
pkg-config --exists ppt95filter || fail "pkg-config does not find ppt95filter in $prefix"
read -r -a flags <<<"$(pkg-config --cflags --libs ppt95filter libgsf-1)"
"$cc" -std=c11 -Wall -Wextra -Wpedantic "${strict[@]}" -o "$work/pkgconfig_consumer" \
  "$here/pkgconfig_consumer.c" "${flags[@]}" "-Wl,-rpath,$(pkg-config --variable=libdir ppt95filter)"
check_links_installed "$work/pkgconfig_consumer"
check_output "$work/pkgconfig_consumer"

# The C++ program: only the CMake package tells it where the filter is.
cmake -S "$here/cmake_consumer" -B "$work/cmake_consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >"$work/configure.log" || {
  cat "$work/configure.log" >&2
  fail "the CMake consumer does not configure"
}
grep -qxF "ppt95_DIR:PATH=$prefix/$libdir/cmake/ppt95" "$work/cmake_consumer/CMakeCache.txt" ||
  fail "find_package(ppt95) did not find the installed package: $(grep ppt95_DIR "$work/cmake_consumer/CMakeCache.txt")"
cmake --build "$work/cmake_consumer" >"$work/build.log" || {
  cat "$work/build.log" >&2
  fail "the CMake consumer does not build"
}
check_links_installed "$work/cmake_consumer/cmake_consumer"
check_output "$work/cmake_consumer/cmake_consumer"

echo "install_test: both outside programs read $expected_sections sections through the installed filter"
