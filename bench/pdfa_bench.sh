#!/usr/bin/env bash
# What PDF/A costs over the plain PDF: `ppt95 convert` of the real
# presentation with and without --pdf-a, each run several times; prints the
# best wall time of each and their ratio (the target is at most 1.5).
#
#   bash bench/pdfa_bench.sh [RUNS]      (default 15)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-15}"
input="${PPT95_SHARED_DIR:-$root/../shared}/data/PPT95.ppt"
program="$root/build/cli/ppt95"
[ -f "$input" ] || { echo "pdfa_bench: no $input" >&2; exit 1; }
[ -x "$program" ] || { echo "pdfa_bench: build $program first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# best_of ARGUMENTS...: the shortest of the runs, in milliseconds.
best_of() {
  local best="" start end elapsed
  "$program" convert -o "$work/warm" "$@" "$input" >/dev/null
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$program" convert -o "$work/out" "$@" "$input" >/dev/null
    end=$(date +%s%N)
    elapsed=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}

plain=$(best_of)
archival=$(best_of --pdf-a)
awk -v p="$plain" -v a="$archival" 'BEGIN {
  printf "plain PDF  %8.1f ms\nPDF/A      %8.1f ms\nratio      %8.2f (target at most 1.5)\n", p / 1000, a / 1000, a / p }'
