#!/usr/bin/env bash
# Instruction counts of ppt95 convert on the real presentation under
# callgrind, against another build (an earlier commit built in a worktree of
# its own); counts repeat from run to run where wall time on a busy machine
# does not.
#
#   bash bench/callgrind_compare.sh [--against BUILD] [--to pdf|png|svg]...
#
# Without --against, only this build is counted. The convert program is run
# directly (the ppt95 command hands convert over to it). Prints the total of
# each side and this build's share of the other's; the target for PDF is at
# most 1.03.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
against=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --against) against="$2"; shift 2 ;;
    --to) targets+=("$2"); shift 2 ;;
    *) echo "callgrind_compare: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(pdf)
command -v valgrind >/dev/null || { echo "callgrind_compare: valgrind is not installed" >&2; exit 1; }

input="${PPT95_SHARED_DIR:-$root/../shared}/data/PPT95.ppt"
[ -f "$input" ] || { echo "callgrind_compare: no $input" >&2; exit 1; }
ours="$root/build/cli/ppt95-convert"
[ -x "$ours" ] || cmake --build "$root/build" --target ppt95-convert >/dev/null
base=""
if [ -n "$against" ]; then
  base="$against/cli/ppt95-convert"
  [ -x "$base" ] || { echo "callgrind_compare: no $base" >&2; exit 1; }
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# instructions PROGRAM TARGET: the total callgrind counts for one conversion.
instructions() {
  local out="$work/out-$RANDOM"
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" --to "$2" -o "$out" "$input" \
    2>"$work/log" >/dev/null
  rm -rf "$out"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

for target in "${targets[@]}"; do
  mine=$(instructions "$ours" "$target")
  printf 'convert --to %-4s this build %14d instructions\n' "$target" "$mine"
  if [ -n "$base" ]; then
    theirs=$(instructions "$base" "$target")
    printf 'convert --to %-4s --against  %14d instructions\n' "$target" "$theirs"
    awk -v a="$mine" -v b="$theirs" 'BEGIN { printf "  this build / --against: %.4f (%+.1f %%)\n", a / b, (a / b - 1) * 100 }'
  fi
done
