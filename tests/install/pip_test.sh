#!/usr/bin/env bash
# `pip install .` from a copy of the source tree into a new virtual
# environment, offline, with the system's build tools (the environment sees
# the system's packages, so Debian's setuptools, pybind11 and Dask); then the
# environment's interpreter imports the package it installed and reads the
# real presentation. First, an environment without the wheel package must
# be told so in one line.
#
# usage: pip_test.sh SOURCE_DIR VERSION PYTHON PRESENTATION JOBS
set -euo pipefail

if [ "$#" -ne 5 ]; then
  echo "usage: pip_test.sh SOURCE_DIR VERSION PYTHON PRESENTATION JOBS" >&2
  exit 2
fi
source_dir="$1"
version="$2"
python="$3"
presentation="$4"
jobs="$5"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "pip_test: $*" >&2
  exit 1
}

# A source tree as a user has it, without the build folders of this one.
mkdir "$work/source"
tar -C "$source_dir" --exclude='./build*' --exclude='./out*' --exclude=./.git --exclude='*.egg-info' -cf - . |
  tar -C "$work/source" -xf -

# An environment whose setuptools cannot make wheels by itself (no wheel
# package) is told so in one line, before any building.
"$python" -m venv "$work/bare" || fail "$python -m venv failed"
if "$work/bare/bin/python" -c 'import wheel' 2>/dev/null; then
  fail "a new environment of $python has the wheel package; this check needs one without"
fi
if (cd "$work" && PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1 \
    "$work/bare/bin/pip" install --no-build-isolation --no-deps ./source >"$work/bare.log" 2>&1); then
  fail "pip built the package without the wheel package"
fi
[ "$(grep -c '^ *ppt95: pip cannot build with .*needs the wheel package' "$work/bare.log")" = 1 ] || {
  cat "$work/bare.log" >&2
  fail "pip's failure without the wheel package does not say so in one line"
}
grep -q 'invalid command' "$work/bare.log" && fail "pip still reports an invalid command"

"$python" -m venv --system-site-packages "$work/venv" || fail "$python -m venv failed"
if ! (cd "$work" && CMAKE_BUILD_PARALLEL_LEVEL="$jobs" PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 \
      PIP_DISABLE_PIP_VERSION_CHECK=1 "$work/venv/bin/pip" install --no-build-isolation --no-deps ./source \
      >"$work/pip.log" 2>&1); then
  tail -n 40 "$work/pip.log" >&2
  fail "pip install failed"
fi

output="$(cd "$work" && "$work/venv/bin/python" "$here/use_installed_package.py" "$presentation")" ||
  fail "the environment's interpreter cannot use the package it installed"
site="$("$work/venv/bin/python" -c 'import sysconfig; print(sysconfig.get_path("platlib"))')"
expected="$(printf '%s\n%s\n%s' "$version" "$site/ppt95/__init__.py" 42)"
[ "$output" = "$expected" ] || fail "the installed package printed '$output', expected '$expected'"
echo "pip_test: pip installed ppt95 $version into a virtual environment; it reads the 42 slides"
