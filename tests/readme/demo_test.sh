#!/usr/bin/env bash
# The README's first command as a new user runs it, `bash scripts/demo`, in
# the build folder it builds in (which this test's build is, so that nothing
# is built twice): every file it names must be there and whole, the PDFs with
# a page per slide.
#
# usage: demo_test.sh SOURCE_DIR
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: demo_test.sh SOURCE_DIR" >&2
  exit 2
fi
root="$1"

fail() {
  echo "demo_test: $*" >&2
  exit 1
}

printed="$(bash "$root/scripts/demo")" || fail "scripts/demo failed"
mapfile -t written < <(sed -n 's/^  //p' <<<"$printed")
[ "${#written[@]}" -ge 2 ] || fail "scripts/demo named no files: $printed"
for file in "${written[@]}"; do
  [ -s "$file" ] || fail "scripts/demo named $file, which is not there"
  case "$file" in
    *.pdf)
      pages="$(pdfinfo "$file" | sed -n 's/^Pages: *//p')"
      [ "${pages:-0}" -gt 0 ] || fail "$file is no PDF with pages"
      ;;
    *.html)
      grep -q '<svg' "$file" || fail "$file holds no slide"
      ;;
    *) fail "scripts/demo named $file, neither a PDF nor a web page" ;;
  esac
done
[ -x "$root/build/cli/ppt95" ] || fail "scripts/demo left no build/cli/ppt95"
echo "demo_test: scripts/demo wrote ${#written[@]} files"
