#!/usr/bin/env bash
# Checks with dpkg-deb the Debian packages deb_packages.sh made: that they are
# the packages a distribution ships (the library, its development files, the
# programs, the Python package), each with its own description and
# dependencies and holding exactly its own files, and that the programs run
# from the unpacked package. Installs nothing.
#
# usage: deb_test.sh PACKAGES_DIR LIBDIR VERSION ABI_VERSION PROGRAMS DRAWING PYTHON PRESENTATION
# (LIBDIR: the build's CMAKE_INSTALL_LIBDIR, under /usr in the packages;
#  PROGRAMS, DRAWING, PYTHON: 1 when the build made the program, ppt95-convert,
#  the Python package)
set -euo pipefail

if [ "$#" -ne 8 ]; then
  echo "usage: deb_test.sh PACKAGES_DIR LIBDIR VERSION ABI_VERSION PROGRAMS DRAWING PYTHON PRESENTATION" >&2
  exit 2
fi
packages="$1"
lib="usr/$2"
version="$3"
abi="$4"
with_programs="$5"
with_drawing="$6"
with_python="$7"
presentation="$8"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
architecture="$(dpkg --print-architecture)"

fail() {
  echo "deb_test: $*" >&2
  failures=$((failures + 1))
}

# What each package is: NAME|SECTION|SYNOPSIS|FILES (regular expressions of
# the paths it holds, without the leading ./, separated by spaces; every path
# matches one, every one matches a path).
library="libppt95filter$abi"
lib_re="${lib//./\\.}"
expected=(
  "$library|libs|import filter library for PowerPoint 95 presentations|$lib_re/libppt95filter\\.so\\.$abi $lib_re/libppt95filter\\.so\\.$abi\\.[0-9]+\\.[0-9]+"
  "libppt95filter-dev|libdevel|import filter library for PowerPoint 95 presentations (development files)|usr/include/ppt95/filter\\.h $lib_re/libppt95filter\\.so $lib_re/pkgconfig/ppt95filter\\.pc $lib_re/cmake/ppt95/ppt95Config\\.cmake $lib_re/cmake/ppt95/ppt95ConfigVersion\\.cmake $lib_re/cmake/ppt95/ppt95Targets\\.cmake $lib_re/cmake/ppt95/ppt95Targets-[a-z]+\\.cmake"
)
if [ "$with_programs" = 1 ]; then
  programs="usr/bin/ppt95 usr/share/man/man1/ppt95\\.1 usr/share/ppt95/schema/ppt95\\.schema\\.json"
  if [ "$with_drawing" = 1 ]; then
    programs+=" usr/bin/ppt95-convert usr/bin/ppt95-serve usr/lib/systemd/system/ppt95-serve\\.service"
    programs+=" $lib_re/ppt95/ppt95-pdfa\\.so $lib_re/ppt95/ppt95-packages\\.so"
    programs+=" usr/share/thumbnailers/ppt95\\.thumbnailer"
  fi
  expected+=("ppt95|text|reads PowerPoint 95 presentations: text, properties, pictures, slides|$programs")
fi
if [ "$with_python" = 1 ]; then
  site='usr/lib/python3/dist-packages/ppt95'
  python_files="$site/__init__\\.py $site/_version\\.py $site/dask\\.py $site/py\\.typed $site/_ppt95\\.pyi $site/_ppt95\\.cpython-[^/]+\\.so"
  if [ "$with_drawing" = 1 ]; then python_files+=" $site/ppt95-pdfa\\.so $site/ppt95-packages\\.so"; fi
  expected+=("python3-ppt95|python|reads PowerPoint 95 presentations (Python 3)|$python_files")
fi

# ---- The packages made ----
made="$(cd "$packages" && ls -- *.deb | sort)"
wanted="$(for entry in "${expected[@]}"; do echo "${entry%%|*}_${version}_${architecture}.deb"; done | sort)"
[ "$made" = "$wanted" ] || fail "cpack made $(tr "\n" " " <<<"$made"), expected $(tr "\n" " " <<<"$wanted")"

# check_package ENTRY: the control fields and the files of one package.
check_package() {
  local name section synopsis patterns deb description contents pattern path matched
  IFS='|' read -r name section synopsis patterns <<<"$1"
  deb="$packages/${name}_${version}_${architecture}.deb"
  [ -f "$deb" ] || return 0
  field() { dpkg-deb --field "$deb" "$1"; }
  [ "$(field Package)" = "$name" ] || fail "$name: Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "$name: Version is '$(field Version)'"
  [ "$(field Architecture)" = "$architecture" ] || fail "$name: Architecture is '$(field Architecture)'"
  [ "$(field Section)" = "$section" ] || fail "$name: Section is '$(field Section)', expected $section"
  [ -n "$(field Maintainer)" ] || fail "$name: no Maintainer"
  description="$(field Description)"
  [ "$(head -n 1 <<<"$description")" = "$synopsis" ] ||
    fail "$name: the synopsis is '$(head -n 1 <<<"$description")', expected '$synopsis'"
  [ "$(wc -l <<<"$description")" -gt 2 ] || fail "$name: no long description: '$description'"
  if grep -Eiq 'gtest|gmock|benchmark|googletest' <<<"$(field Depends)"; then
    fail "$name: Depends names a test tool: '$(field Depends)'"
  fi

  contents="$work/$name.contents"
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort >"$contents"
  while read -r path; do
    matched=0
    for pattern in $patterns; do
      if [[ "$path" =~ ^${pattern}$ ]]; then matched=1; fi
    done
    [ "$matched" = 1 ] || fail "$name holds $path, which is not its own"
  done <"$contents"
  for pattern in $patterns; do
    grep -Eqx "$pattern" "$contents" || fail "$name lacks a file matching $pattern"
  done
  dpkg-deb --extract "$deb" "$work/root"
}

for entry in "${expected[@]}"; do
  check_package "$entry"
done
root="$work/root"

# ---- The dependencies between them and on the system ----
depends() { dpkg-deb --field "$packages/$1_${version}_${architecture}.deb" Depends; }
grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(depends "$library")" ||
  fail "$library: Depends lacks libc6 (>= ...): '$(depends "$library")'"
[ "$(depends libppt95filter-dev)" = "$library (= $version)" ] ||
  fail "libppt95filter-dev: Depends is '$(depends libppt95filter-dev)', expected $library (= $version)"
# Built against the library, others get a dependency on this version or newer.
dpkg-deb --control "$packages/${library}_${version}_${architecture}.deb" "$work/control"
shlibs="$(cat "$work/control/shlibs" 2>/dev/null || true)"
[ "$shlibs" = "libppt95filter $abi $library (>= $version)" ] || fail "shlibs is '$shlibs'"
[ -x "$work/control/postinst" ] || fail "$library runs no ldconfig on install"
if [ "$with_programs" = 1 ]; then
  grep -Eq '(^|, )libgsf-1-[0-9]+ \(>= [0-9.]+\)' <<<"$(depends ppt95)" ||
    fail "ppt95: Depends lacks libgsf: '$(depends ppt95)'"
  if [ "$with_drawing" = 1 ]; then
    recommends="$(dpkg-deb --field "$packages/ppt95_${version}_${architecture}.deb" Recommends)"
    for font in fonts-liberation2 fonts-wine; do
      grep -Eq "(^|, )$font(,|\$)" <<<"$recommends" || fail "ppt95 draws but recommends '$recommends', not $font"
    done
  fi
fi
if [ "$with_drawing" = 1 ]; then
  grep -qx 'ExecStart=/usr/bin/ppt95-serve --listen 127.0.0.1:9995' "$root/usr/lib/systemd/system/ppt95-serve.service" ||
    fail "ppt95-serve.service does not run /usr/bin/ppt95-serve: $(grep '^ExecStart' "$root/usr/lib/systemd/system/ppt95-serve.service")"
fi
if [ "$with_python" = 1 ]; then
  # Byte-code is made on install and removed before removal, as dh_python3 has it.
  dpkg-deb --control "$packages/python3-ppt95_${version}_${architecture}.deb" "$work/python-control"
  for script in "postinst|py3compile -p python3-ppt95" "prerm|py3clean -p python3-ppt95"; do
    [ -x "$work/python-control/${script%%|*}" ] && grep -qF "${script#*|}" "$work/python-control/${script%%|*}" ||
      fail "python3-ppt95's ${script%%|*} does not run ${script#*|}"
  done
  grep -Eq '^python3 \(>= 3\.[0-9]+~\), python3 \(<< 3\.[0-9]+\)' <<<"$(depends python3-ppt95)" ||
    fail "python3-ppt95: Depends lacks the interpreter's version: '$(depends python3-ppt95)'"
fi

# ---- What the files say and do ----
soname="$(readelf -d "$root/$lib/libppt95filter.so.$abi" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[ "$soname" = "libppt95filter.so.$abi" ] || fail "the library's SONAME is '$soname'"
[ "$(readlink "$root/$lib/libppt95filter.so")" = "libppt95filter.so.$abi" ] ||
  fail "libppt95filter.so links to '$(readlink "$root/$lib/libppt95filter.so")'"
pc="$root/$lib/pkgconfig/ppt95filter.pc"
grep -qx 'prefix=/usr' "$pc" || fail "ppt95filter.pc does not name /usr: $(grep '^prefix=' "$pc")"
grep -qx "Version: $version" "$pc" || fail "ppt95filter.pc has the wrong version"
if [ "$with_programs" = 1 ]; then
  [ "$("$root/usr/bin/ppt95" --version)" = "ppt95 $version" ] || fail "the packaged ppt95 --version is wrong"
  "$root/usr/bin/ppt95" text "$presentation" >"$work/text" || fail "the packaged ppt95 cannot read $presentation"
  grep -q '^=== Slide 42 ===' "$work/text" || fail "the packaged ppt95 did not give the 42 slides' text"
  # PDF/A is written by a module the installed program finds in the library folder.
  if [ "$with_drawing" = 1 ]; then
    "$root/usr/bin/ppt95" convert --to pdfa -o "$work/pdfa" "$presentation" >/dev/null 2>"$work/pdfa.err" ||
      fail "the packaged ppt95 cannot write PDF/A: $(cat "$work/pdfa.err")"
    grep -qa '<pdfaid:part>2</pdfaid:part>' "$work/pdfa"/*.pdf 2>/dev/null || fail "the packaged ppt95 wrote no PDF/A"
    # The thumbnailer entry names the installed program; run from the unpacked
    # package with its substitutions, it writes the first slide at the size asked.
    entry="$root/usr/share/thumbnailers/ppt95.thumbnailer"
    exec_line="$(sed -n 's/^Exec=//p' "$entry")"
    [ "$exec_line" = "/usr/bin/ppt95 thumbnail -s %s %i %o" ] || fail "the thumbnailer's Exec line is '$exec_line'"
    grep -qx 'MimeType=application/vnd.ms-powerpoint;' "$entry" || fail "the thumbnailer names no PowerPoint type"
    exec_line="${exec_line/#\/usr\/bin\//$root/usr/bin/}"
    exec_line="${exec_line//%s/256}"
    exec_line="${exec_line//%i/$presentation}"
    exec_line="${exec_line//%o/$work/thumbnail.png}"
    # shellcheck disable=SC2086 # the Exec line's words, as the desktop splits them
    $exec_line 2>"$work/thumbnail.err" || fail "the packaged thumbnailer failed: $(cat "$work/thumbnail.err")"
    file "$work/thumbnail.png" | grep -q 'PNG image data, 256 x 192' ||
      fail "the packaged thumbnailer wrote $(file -b "$work/thumbnail.png" 2>&1)"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "deb_test: $failures check(s) failed" >&2
  exit 1
fi
echo "deb_test: $(tr "\n" " " <<<"$made")hold their own files, descriptions and dependencies"
