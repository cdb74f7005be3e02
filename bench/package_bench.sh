#!/usr/bin/env bash
# Whole-process comparison: the real presentation converted to PPTX or ODP by
# ppt95 and by LibreOffice's headless conversion of the same file, each run
# several times; prints the best wall time and the peak memory of both and
# their ratios. LibreOffice (libreoffice-impress, from scripts/install-deps)
# is used here only, as a black box.
#
#   bash bench/package_bench.sh pptx|odp [RUNS]      (RUNS: default 5)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
format="${1:-}"
case "$format" in
  pptx | odp) ;;
  *) echo "usage: bash bench/package_bench.sh pptx|odp [RUNS]" >&2; exit 2 ;;
esac
runs="${2:-5}"
shared="${PPT95_SHARED_DIR:-$root/../shared}"
input="$shared/data/PPT95.ppt"
ours=("$root/build/cli/ppt95" convert --to "$format")
[ -f "$input" ] || { echo "package_bench: no $input" >&2; exit 1; }
[ -x "${ours[0]}" ] || { echo "package_bench: build ppt95 first (cmake --build build --target ppt95)" >&2; exit 1; }
command -v soffice >/dev/null 2>&1 || { echo "package_bench: no soffice; run scripts/install-deps" >&2; exit 1; }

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

lowest() {  # column of a "seconds kilobytes" file
  cut -d' ' -f"$2" "$1" | sort -g | head -1
}

# One untimed run each, so that both start from warm caches (and LibreOffice with its profile made).
"${ours[@]}" -o "$work/ours" "$input" >/dev/null
soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$format" --outdir "$work/lo" "$input" >/dev/null 2>&1

for _ in $(seq "$runs"); do
  run_timed "$work/ours.times" "${ours[@]}" -o "$work/ours" "$input"
  run_timed "$work/lo.times" soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$format" --outdir "$work/lo" "$input"
done

ours_time=$(lowest "$work/ours.times" 1); ours_memory=$(lowest "$work/ours.times" 2)
lo_time=$(lowest "$work/lo.times" 1); lo_memory=$(lowest "$work/lo.times" 2)
echo "runs: $runs (best of each)"
printf 'ppt95:       %8.3f s  %8d KiB peak  %s\n' "$ours_time" "$ours_memory" "$(stat -c %s "$work/ours/PPT95.$format") bytes"
printf 'LibreOffice: %8.3f s  %8d KiB peak  %s\n' "$lo_time" "$lo_memory" "$(stat -c %s "$work/lo/PPT95.$format") bytes"
awk -v a="$lo_time" -v b="$ours_time" 'BEGIN { printf "time:   ppt95 is %.1f times faster (target: at least 30)\n", (b > 0 ? a / b : 0) }'
awk -v a="$ours_memory" -v b="$lo_memory" 'BEGIN { printf "memory: ppt95 peaks at %.3f of LibreOffice (target: at most 0.1)\n", a / b }'
