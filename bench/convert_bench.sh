#!/usr/bin/env bash
# Whole-process comparisons on the real presentation, each run several times
# and interleaved, so that a machine busy with other work slows every side
# alike; prints the median and the best wall time and peak memory of each.
#
#   bash bench/convert_bench.sh [--runs N] [--against BUILD] [--no-libreoffice]
#
# ppt95 text, convert --to pdf and convert --to png with build/cli/ppt95
# (default 10 runs), and with --against the same commands of another build
# folder's cli/ppt95 (an earlier commit built in a worktree of its own), with
# the time of this build over the other's. Then ppt95's PDF against
# LibreOffice's headless conversion of the same file (best of 3, fresh
# profile), with the ratios of the target: at least 20 times faster, at most
# a tenth of the memory. Installs libreoffice-impress when it is missing (it
# is used here only, as a black box).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=10
against=""
libreoffice=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --against) against="$2"; shift 2 ;;
    --no-libreoffice) libreoffice=0; shift ;;
    [0-9]*) runs="$1"; shift ;;  # the older form: RUNS alone
    *) echo "convert_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
lo_runs=3

shared="${PPT95_SHARED_DIR:-$root/../shared}"
input="$shared/data/PPT95.ppt"
[ -f "$input" ] || { echo "convert_bench: no $input" >&2; exit 1; }
ours="$root/build/cli/ppt95"
[ -x "$ours" ] || cmake --build "$root/build" --target ppt95 >/dev/null
if [ -n "$against" ]; then
  base="$against/cli/ppt95"
  [ -x "$base" ] || { echo "convert_bench: no $base" >&2; exit 1; }
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run_timed TIMES_FILE COMMAND...: appends "seconds kilobytes" of one run;
# the wall time to the microsecond, the peak resident size from time(1).
run_timed() {
  local out="$1"
  shift
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/memory" "$@" >/dev/null 2>&1
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }') $(cat "$work/memory")" >> "$out"
}

# statistic TIMES_FILE COLUMN median|best
statistic() {
  cut -d' ' -f"$2" "$1" | sort -g | awk -v kind="$3" '{ v[NR] = $1 }
    END { if (kind == "best") print v[1]; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

report() {  # LABEL TIMES_FILE
  printf '%-34s median %8.3f s best %8.3f s   peak median %7d KiB best %7d KiB\n' "$1" \
    "$(statistic "$2" 1 median)" "$(statistic "$2" 1 best)" "$(statistic "$2" 2 median)" "$(statistic "$2" 2 best)"
}

# The commands compared; NAME|ARGUMENTS (the output folder is added).
workloads=("text|text" "pdf|convert --to pdf" "png|convert --to png")

run_workload() {  # SIDE PROGRAM NAME ARGUMENTS...
  local side="$1" program="$2" name="$3"
  shift 3
  local folder="$work/out-$side-$name"
  rm -rf "$folder"
  run_timed "$work/$side-$name.times" "$program" "$@" -o "$folder" "$input"
}

echo "runs: $runs of each, interleaved; input $input"
for entry in "${workloads[@]}"; do
  name="${entry%%|*}"
  read -r -a arguments <<<"${entry#*|}"
  # One untimed run each, so that every side starts from warm caches.
  run_workload warm "$ours" "$name" "${arguments[@]}"
  [ -z "$against" ] || run_workload warm "$base" "$name" "${arguments[@]}"
  for _ in $(seq "$runs"); do
    run_workload ours "$ours" "$name" "${arguments[@]}"
    [ -z "$against" ] || run_workload base "$base" "$name" "${arguments[@]}"
  done
  report "ppt95 ${entry#*|} (this build)" "$work/ours-$name.times"
  if [ -n "$against" ]; then
    report "ppt95 ${entry#*|} (--against)" "$work/base-$name.times"
    awk -v a="$(statistic "$work/ours-$name.times" 1 median)" -v b="$(statistic "$work/base-$name.times" 1 median)" \
      -v c="$(statistic "$work/ours-$name.times" 1 best)" -v d="$(statistic "$work/base-$name.times" 1 best)" \
      'BEGIN { printf "  this build / --against: %.3f of the median time, %.3f of the best\n", a / b, c / d }'
  fi
done

[ "$libreoffice" -eq 1 ] || exit 0
if ! command -v soffice >/dev/null 2>&1; then
  echo "convert_bench: installing libreoffice-impress for the comparison"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libreoffice-impress >/dev/null
fi
profile="$work/lo-profile"
lo=(soffice -env:UserInstallation=file://"$profile" --headless --convert-to pdf --outdir "$work/lo" "$input")
"${lo[@]}" >/dev/null 2>&1  # makes the fresh profile, untimed
for _ in $(seq "$lo_runs"); do
  run_workload lo-ours "$ours" pdf convert --to pdf
  run_timed "$work/lo.times" "${lo[@]}"
done
report "ppt95 convert --to pdf" "$work/lo-ours-pdf.times"
report "LibreOffice --convert-to pdf" "$work/lo.times"
for kind in median best; do
  awk -v a="$(statistic "$work/lo.times" 1 $kind)" -v b="$(statistic "$work/lo-ours-pdf.times" 1 $kind)" \
    -v m="$(statistic "$work/lo-ours-pdf.times" 2 $kind)" -v n="$(statistic "$work/lo.times" 2 $kind)" -v kind=$kind \
    'BEGIN { printf "%s: ppt95 is %.1f times faster (target: at least 20) and peaks at %.3f of the memory (target: at most 0.1)\n", kind, a / b, m / n }'
done
