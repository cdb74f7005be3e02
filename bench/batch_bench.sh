#!/usr/bin/env bash
# Batch rates: `ppt95 text` of 300 links to the real presentation and
# `ppt95 convert --to pdf` of 60, -j CORES pinned to CORES cores (the first
# CORES, or --cpus LIST), best of RUNS interleaved runs; prints decks per
# second and per core, and the CPU time per deck (the program's and its
# workers'), which a machine busy with other work changes least: 1 / that is
# the rate per core when every core is the run's. Targets on 15 cores: text
# 5,000 decks/s (333 per core, 3.0 ms CPU a deck), convert 200 decks/s (13.3
# per core, 75 ms).
#
#   bash bench/batch_bench.sh [--cores N] [--cpus LIST] [--runs N] [--build DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="$(nproc)"
cpus=""
runs=3
build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "batch_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$cpus" ] || cpus="0-$((cores - 1))"
shared="${PPT95_SHARED_DIR:-$root/../shared}"
input="$shared/data/PPT95.ppt"
program="$build/cli/ppt95"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

text_copies=300
convert_copies=60
mkdir -p "$work/decks" "$work/out"
for ((copy = 1; copy <= text_copies; copy++)); do ln -s "$input" "$work/decks/deck-$copy.ppt"; done
text_decks=("$work"/decks/deck-*.ppt)
convert_decks=("${text_decks[@]:0:convert_copies}")

# measure COMMAND...: "WALL CPU" seconds of one run, pinned.
measure() {
  local times="$work/times"
  taskset -c "$cpus" /usr/bin/time -f "%e %U %S" -o "$times" "$@" >/dev/null
  awk '{print $1, $2 + $3}' "$times"
}

# best "WALL CPU" "WALL CPU": the run of the smaller wall time.
best() {
  if [ -z "$1" ] || [ "$(echo "${2% *} < ${1% *}" | bc -l)" = 1 ]; then echo "$2"; else echo "$1"; fi
}

best_text=""
best_convert=""
for ((run = 1; run <= runs; run++)); do
  best_text=$(best "$best_text" "$(measure "$program" text -q -j "$cores" --no-progress "${text_decks[@]}")")
  best_convert=$(best "$best_convert" "$(measure "$program" convert -q -j "$cores" --no-progress --to pdf -o "$work/out" "${convert_decks[@]}")")
done

report() {
  local label=$1 count=$2 times=$3 target=$4
  local wall=${times% *} cpu=${times#* }
  printf '%-18s %4d decks %7.3f s  %8.1f decks/s  %7.1f per core (target %s)  %6.2f ms CPU a deck\n' \
    "$label" "$count" "$wall" "$(echo "$count / $wall" | bc -l)" "$(echo "$count / $wall / $cores" | bc -l)" \
    "$target" "$(echo "$cpu * 1000 / $count" | bc -l)"
}
echo "-j $cores on cpus $cpus, best of $runs, load $(cut -d' ' -f1 /proc/loadavg)"
report "text" "$text_copies" "$best_text" 333
report "convert --to pdf" "$convert_copies" "$best_convert" 13.3
