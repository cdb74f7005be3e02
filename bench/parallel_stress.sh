#!/usr/bin/env bash
# Drawing on every core at once, many rounds: the decks whose text needs many
# faces (ppt95-demo --write-script-decks) with the real presentation, through
# convert -j CORES to every target, through Python threads, and through
# ppt95 serve with as many concurrent requests as cores on loopback. Any
# crash, hang (each step has a time limit) or 5xx answer stops it. Not timed:
# the faults it looks for show as failures, not as seconds.
#
#   bash bench/parallel_stress.sh [--rounds N] [--build DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds=10
build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "parallel_stress: unknown argument $1" >&2; exit 2 ;;
  esac
done
cores="$(nproc)"
shared="${PPT95_SHARED_DIR:-$root/../shared}"
program="$build/cli/ppt95"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/cli/ppt95-demo" --write-script-decks "$work/decks" >/dev/null
[ -f "$shared/data/PPT95.ppt" ] && cp "$shared/data/PPT95.ppt" "$work/decks/real.ppt"
decks=("$work"/decks/*.ppt)
targets=(pdf png svg html pdfa pptx odp)

fail() { echo "parallel_stress: $*" >&2; exit 1; }

echo "== the command: ${#decks[@]} decks, -j $cores, $rounds rounds of ${#targets[@]} targets"
for round in $(seq "$rounds"); do
  for target in "${targets[@]}"; do
    status=0
    timeout 600 "$program" convert -q -j "$cores" --to "$target" -o "$work/out" "${decks[@]}" "${decks[@]}" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "round $round, --to $target: exit $status"
    rm -rf "$work/out"
  done
  echo "round $round done"
done

if [ -f "$build/python/ppt95_build.json" ]; then
  echo "== Python: $cores threads, $rounds rounds"
  PYTHONPATH="$build/python" timeout 900 /usr/bin/python3 - "$work" "$cores" "$rounds" "${decks[@]}" <<'PYTHON'
import sys, threading, warnings, ppt95
warnings.simplefilter("ignore")
work, threads, rounds, decks = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
targets = ["svg", "pdf", "png", "html"]
errors = []
def draw(index):
    try:
        for round_ in range(rounds):
            with ppt95.open(decks[(index + round_) % len(decks)]) as deck:
                deck.convert(f"{work}/py-{index}-{round_}", to=targets[(index + round_) % len(targets)])
    except Exception as error:
        errors.append(error)
workers = [threading.Thread(target=draw, args=(index,)) for index in range(threads)]
for worker in workers: worker.start()
for worker in workers: worker.join()
if errors: sys.exit(f"parallel_stress: Python: {errors[0]!r}")
PYTHON
fi

echo "== ppt95 serve: $cores concurrent requests, $rounds rounds"
"$program" serve --listen 127.0.0.1:0 --workers "$cores" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/server.log" && break; sleep 0.1; done
port="$(sed -n 's/.*listening on [^:]*:\([0-9]*\).*/\1/p' "$work/server.log")"
[ -n "$port" ] || fail "the server did not start: $(cat "$work/server.log")"
for round in $(seq "$rounds"); do
  pids=()
  for index in $(seq 0 $((cores - 1))); do
    deck="${decks[$(( (index + round) % ${#decks[@]} ))]}"
    target="${targets[$(( (index + round) % ${#targets[@]} ))]}"
    curl -s -o /dev/null -w '%{http_code}\n' --max-time 300 --data-binary @"$deck" \
      "http://127.0.0.1:$port/convert?to=$target" >"$work/status-$index" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  for index in $(seq 0 $((cores - 1))); do
    code="$(cat "$work/status-$index")"
    [ "${code:0:1}" != 5 ] && [ "$code" != 000 ] || fail "round $round: the server answered $code"
  done
  kill -0 "$server_pid" 2>/dev/null || fail "round $round: the server ended"
done
echo "parallel_stress: $rounds rounds on $cores cores: no crash, no hang, no 5xx"
