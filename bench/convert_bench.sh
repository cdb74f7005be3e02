#!/usr/bin/env bash
# Whole-process comparison: converting the real presentation to PDF with
# ppt95 against LibreOffice's headless conversion of the same file, each run
# several times; prints the median wall time and peak memory of both and
# their ratios. Installs libreoffice-impress when it is missing (it is used
# here only, as a black box).
#
#   bash bench/convert_bench.sh [RUNS]      (default 5)
#
# Uses build/cli/ppt95 when it has been built, else build/render/render_tool.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
shared="${PPT95_SHARED_DIR:-$root/../shared}"
input="$shared/data/PPT95.ppt"
[ -f "$input" ] || { echo "convert_bench: no $input" >&2; exit 1; }

if ! command -v soffice >/dev/null 2>&1; then
  echo "convert_bench: installing libreoffice-impress for the comparison"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libreoffice-impress >/dev/null
fi

if [ -x "$root/build/cli/ppt95" ]; then
  ours=("$root/build/cli/ppt95" convert)
else
  cmake --build "$root/build" --target render_tool >/dev/null
  ours=("$root/build/render/render_tool")
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
profile="$work/lo-profile"

# run_timed OUT_FILE COMMAND...: appends "seconds kilobytes" of one run.
run_timed() {
  local out="$1"
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
  cat "$work/time" >> "$out"
}

median() {  # column of a "seconds kilobytes" file
  cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# One untimed run each, so that both start from warm caches.
"${ours[@]}" -o "$work/ours" "$input" >/dev/null
soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf --outdir "$work/lo" "$input" >/dev/null 2>&1

for _ in $(seq "$runs"); do
  run_timed "$work/ours.times" "${ours[@]}" -o "$work/ours" "$input"
  run_timed "$work/lo.times" soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf --outdir "$work/lo" "$input"
done

ours_time=$(median "$work/ours.times" 1); ours_memory=$(median "$work/ours.times" 2)
lo_time=$(median "$work/lo.times" 1); lo_memory=$(median "$work/lo.times" 2)
echo "runs: $runs (medians)"
printf 'ppt95:       %8.3f s  %8d KiB peak\n' "$ours_time" "$ours_memory"
printf 'LibreOffice: %8.3f s  %8d KiB peak\n' "$lo_time" "$lo_memory"
awk -v a="$lo_time" -v b="$ours_time" 'BEGIN { printf "time:   ppt95 is %.1f times faster (target: at least 20)\n", (b > 0 ? a / b : 0) }'
awk -v a="$ours_memory" -v b="$lo_memory" 'BEGIN { printf "memory: ppt95 peaks at %.3f of LibreOffice (target: at most 0.1)\n", a / b }'
