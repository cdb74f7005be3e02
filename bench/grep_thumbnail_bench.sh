#!/usr/bin/env bash
# What an archive's users run most after text: `ppt95 grep` over many decks
# against `ppt95 text` over the same, and `ppt95 thumbnail` of one deck
# against its full PDF conversion. Whole processes, the sides interleaved run
# by run so that a busy machine slows both alike; prints the best and the
# median wall time of each and their ratio.
#
#   bash bench/grep_thumbnail_bench.sh [--runs N] [--copies N] [--jobs N] [--build DIR]
#
# The decks are symbolic links to the real presentation (default 300, read
# --jobs at a time, default one per core); the targets: grep no slower than
# text, the thumbnail under a tenth of the PDF's time.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=7
copies=300
jobs="$(nproc)"
build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --copies) copies="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    *) echo "grep_thumbnail_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done

shared="${PPT95_SHARED_DIR:-$root/../shared}"
input="$shared/data/PPT95.ppt"
[ -f "$input" ] || { echo "grep_thumbnail_bench: no $input" >&2; exit 1; }
program="$build/cli/ppt95"
[ -x "$program" ] || { echo "grep_thumbnail_bench: no $program (build it first)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/decks" "$work/pdf"
for ((copy = 1; copy <= copies; copy++)); do ln -s "$input" "$work/decks/deck-$copy.ppt"; done
decks=("$work"/decks/*.ppt)

# elapsed COMMAND...: the wall time of one run in seconds, its output dropped.
elapsed() {
  local start end
  start="$(date +%s%N)"
  "$@" >/dev/null 2>&1 || { echo "grep_thumbnail_bench: failed: $*" >&2; exit 1; }
  end="$(date +%s%N)"
  awk -v ns="$((end - start))" 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

# grep's exit 1 (no line matched) is a result, not a failure.
grep_run() { "$program" grep -j "$jobs" --no-progress -i -w "xml" "${decks[@]}" || [ $? -eq 1 ]; }
text_run() { "$program" text -j "$jobs" --no-progress "${decks[@]}"; }
thumbnail_run() { "$program" thumbnail -s 256 "$input" "$work/thumbnail.png"; }
pdf_run() { "$program" convert --to pdf -o "$work/pdf" "$input"; }

# best FILE / median FILE: of a column of times.
best() { sort -g "$1" | head -n 1; }
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for side in text grep thumbnail pdf; do : >"$work/$side.times"; done
# One of each first, so that the file and the programs are in the page cache.
grep_run >/dev/null 2>&1; text_run >/dev/null 2>&1; thumbnail_run; pdf_run >/dev/null
for ((run = 1; run <= runs; run++)); do
  elapsed text_run >>"$work/text.times"
  elapsed grep_run >>"$work/grep.times"
  elapsed pdf_run >>"$work/pdf.times"
  elapsed thumbnail_run >>"$work/thumbnail.times"
done

report() {  # NAME OTHER TARGET
  local ratio
  ratio="$(awk -v a="$(best "$work/$1.times")" -v b="$(best "$work/$2.times")" 'BEGIN { printf "%.3f", a / b }')"
  printf "%-10s best %8s s  median %8s s   %s / %s (best): %s  (target %s)\n" "$1" "$(best "$work/$1.times")" \
    "$(median "$work/$1.times")" "$1" "$2" "$ratio" "$3"
}
echo "$copies links to $(basename "$input"), -j $jobs, $runs runs each, $(nproc) cores"
printf "%-10s best %8s s  median %8s s\n" text "$(best "$work/text.times")" "$(median "$work/text.times")"
report grep text "<= 1"
printf "%-10s best %8s s  median %8s s\n" pdf "$(best "$work/pdf.times")" "$(median "$work/pdf.times")"
report thumbnail pdf "< 0.1"
