#!/usr/bin/env bash
# Makes the Debian package of a build with `cpack -G DEB` and checks with
# dpkg-deb what it holds and what it depends on. Installs nothing.
#
# usage: deb_test.sh BUILD_DIR LIBDIR VERSION ABI_VERSION
# (LIBDIR: the build's CMAKE_INSTALL_LIBDIR, under /usr in the package)
set -euo pipefail

if [ "$#" -ne 4 ]; then
  echo "usage: deb_test.sh BUILD_DIR LIBDIR VERSION ABI_VERSION" >&2
  exit 2
fi
build="$1"
lib="/usr/$2"
version="$3"
abi="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "deb_test: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "deb_test: cpack -G DEB failed" >&2
  exit 1
}
architecture="$(dpkg --print-architecture)"
deb="$work/ppt95_${version}_${architecture}.deb"
if [ ! -f "$deb" ]; then
  echo "deb_test: no $(basename "$deb"); cpack made: $(cd "$work" && echo *.deb)" >&2
  exit 1
fi

# ---- The control fields ----
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = ppt95 ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends comes from dpkg-shlibdeps: the C library with a minimum version,
# and nothing that only the tests and benchmarks use.
depends="$(field Depends)"
grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' <<<"$depends" || fail "Depends lacks libc6 (>= ...): '$depends'"
if grep -Eiq 'gtest|gmock|benchmark|googletest' <<<"$depends"; then
  fail "Depends names a test tool: '$depends'"
fi

# Built against this package, others get a dependency on this version or newer.
dpkg-deb --control "$deb" "$work/control"
shlibs="$(cat "$work/control/shlibs" 2>/dev/null || true)"
[ "$shlibs" = "libppt95filter $abi ppt95 (>= $version)" ] || fail "shlibs is '$shlibs'"

# ---- The files ----
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | sort >"$work/contents"
required=(
  "$lib/libppt95filter.so.$abi"
  "$lib/libppt95filter.so"
  /usr/include/ppt95/filter.h
  "$lib/pkgconfig/ppt95filter.pc"
  "$lib/cmake/ppt95/ppt95Config.cmake"
  "$lib/cmake/ppt95/ppt95ConfigVersion.cmake"
  "$lib/cmake/ppt95/ppt95Targets.cmake"
)
for path in "${required[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
grep -Eqx "${lib//./\\.}/libppt95filter\.so\.$abi\.[0-9]+\.[0-9]+" "$work/contents" ||
  fail "the package lacks the library file libppt95filter.so.$abi.MINOR.PATCH"
outside="$(grep -Ev '^/usr(/|$)' "$work/contents" || true)"
[ -z "$outside" ] || fail "files outside /usr: $(tr "\n" " " <<<"$outside")"
# Nothing test-only, no static copies of the library and no demo.
test_only="$(grep -Ei 'test|bench|fuzz|gtest|gmock|demo|\.a$' "$work/contents" || true)"
[ -z "$test_only" ] || fail "test-only files: $(tr "\n" " " <<<"$test_only")"

# ---- What the files say ----
dpkg-deb --extract "$deb" "$work/root"
soname="$(readelf -d "$work/root$lib/libppt95filter.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$soname" = "libppt95filter.so.$abi" ] || fail "the library's SONAME is '$soname'"
grep -qx 'prefix=/usr' "$work/root$lib/pkgconfig/ppt95filter.pc" ||
  fail "ppt95filter.pc does not name /usr: $(grep '^prefix=' "$work/root$lib/pkgconfig/ppt95filter.pc")"
grep -qx "Version: $version" "$work/root$lib/pkgconfig/ppt95filter.pc" || fail "ppt95filter.pc has the wrong version"

if [ "$failures" -ne 0 ]; then
  echo "deb_test: $failures check(s) failed; the package holds:" >&2
  cat "$work/contents" >&2
  exit 1
fi
echo "deb_test: $(basename "$deb") holds the library, header, pkg-config file and CMake package; Depends: $depends"
