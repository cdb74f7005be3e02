#!/usr/bin/env bash
# Makes the Debian packages of a build with `cpack -G DEB` into a folder of
# their own, for the tests that look into them. Fails on any CPack warning:
# a packager sees every one.
#
# usage: deb_packages.sh BUILD_DIR OUT_DIR
set -euo pipefail

if [ "$#" -ne 2 ]; then
  echo "usage: deb_packages.sh BUILD_DIR OUT_DIR" >&2
  exit 2
fi
build="$1"
out="$2"

rm -rf "$out"
mkdir -p "$out"
log="$out/cpack.log"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$log" 2>&1 || {
  cat "$log" >&2
  echo "deb_packages: cpack -G DEB failed" >&2
  exit 1
}
if grep -Eiq 'warning' "$log"; then
  cat "$log" >&2
  echo "deb_packages: cpack warned" >&2
  exit 1
fi
rm -rf "$out/_CPack_Packages"
echo "deb_packages: made $(cd "$out" && echo *.deb)"
