#!/usr/bin/env bash
# The Python package of the Debian packages deb_packages.sh made, as the
# system's interpreter sees it once installed: unpacked into a throwaway
# root, its folder must be one the interpreter searches under /, and from the
# unpacked copy `import ppt95` must give the version and read the real
# presentation. Installs nothing.
#
# usage: deb_python_test.sh PACKAGES_DIR VERSION PYTHON PRESENTATION
set -euo pipefail

if [ "$#" -ne 4 ]; then
  echo "usage: deb_python_test.sh PACKAGES_DIR VERSION PYTHON PRESENTATION" >&2
  exit 2
fi
packages="$1"
version="$2"
python="$3"
presentation="$4"

fail() {
  echo "deb_python_test: $*" >&2
  exit 1
}

# A package for /usr serves the interpreter that lives there.
[ "$("$python" -c 'import sys; print(sys.prefix)')" = /usr ] ||
  fail "$python is not the system's interpreter (its prefix is not /usr); configure with -DPython3_EXECUTABLE=/usr/bin/python3"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
deb="$packages/python3-ppt95_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb")"
dpkg-deb --extract "$deb" "$work/root"

init="$(cd "$work/root" && find . -path '*/ppt95/__init__.py' | sed 's|^\.||')"
[ -n "$init" ] || fail "$(basename "$deb") holds no ppt95/__init__.py"
site="$(dirname "$(dirname "$init")")"
# Where the interpreter looks without being told, with nothing in the environment.
searched="$(env -i "$python" -c 'import sys; print("\n".join(sys.path))')"
grep -qxF "$site" <<<"$searched" ||
  fail "the package installs into $site, which $python does not search: $(tr "\n" " " <<<"$searched")"

output="$(cd "$work" && PYTHONPATH="$work/root$site" PYTHONDONTWRITEBYTECODE=1 "$python" "$here/use_installed_package.py" "$presentation")" ||
  fail "import ppt95 from the unpacked package failed"
expected="$(printf '%s\n%s\n%s' "$version" "$work/root$site/ppt95/__init__.py" 42)"
[ "$output" = "$expected" ] || fail "the unpacked package printed '$output', expected '$expected'"
echo "deb_python_test: $python imports ppt95 $version from $site and reads the 42 slides"
