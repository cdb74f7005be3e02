#!/usr/bin/env bash
# The filter library alone, as a packager of it builds it: every other part
# switched off, a fresh configure must not look for any package or pkg-config
# module, then the build and install give the library and its development
# files and nothing else.
#
# usage: filter_alone_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER LIBDIR JOBS
set -euo pipefail

if [ "$#" -ne 5 ]; then
  echo "usage: filter_alone_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER LIBDIR JOBS" >&2
  exit 2
fi
source_dir="$1"
cc="$2"
cxx="$3"
libdir="$4"
jobs="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "filter_alone_test: $*" >&2
  exit 1
}

# Every pkg-config query is written down before it is answered.
cat >"$work/pkg-config" <<SCRIPT
#!/bin/sh
echo "\$*" >>"$work/pkg-config.log"
exec pkg-config "\$@"
SCRIPT
chmod +x "$work/pkg-config"
: >"$work/find.log"
: >"$work/pkg-config.log"

cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DBUILD_TESTING=OFF -DPPT95_BENCHMARKS=OFF -DPPT95_RENDER=OFF -DPPT95_CLI=OFF -DPPT95_PYTHON=OFF \
  -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$here/filter_alone/record_finds.cmake" -DPPT95_FIND_LOG="$work/find.log" \
  -DPKG_CONFIG_EXECUTABLE="$work/pkg-config" >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  fail "the filter alone does not configure"
}
[ ! -s "$work/find.log" ] || fail "the configure step looked for packages: $(sort -u "$work/find.log" | tr "\n" " ")"
[ ! -s "$work/pkg-config.log" ] || fail "the configure step asked pkg-config: $(tr "\n" ";" <"$work/pkg-config.log")"

cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log" >&2
  fail "the filter alone does not build"
}
cmake --install "$work/build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  fail "the filter alone does not install"
}
installed="$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort | tr "\n" " ")"
pattern="^include/ppt95/filter\.h ($libdir/cmake/ppt95/[A-Za-z0-9-]+\.cmake )+$libdir/libppt95filter\.so $libdir/libppt95filter\.so\.[0-9]+ $libdir/libppt95filter\.so\.[0-9]+\.[0-9]+\.[0-9]+ $libdir/pkgconfig/ppt95filter\.pc \$"
[[ "$installed" =~ $pattern ]] || fail "the filter alone installed: $installed"
echo "filter_alone_test: the filter alone configures without looking for any package, builds and installs: $installed"
