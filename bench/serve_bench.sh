#!/usr/bin/env bash
# ppt95 serve against the command on the same cores: requests per second and
# the 50th and 99th percentile latency of PUT /tika and of the PDF route
# (POST /forms/libreoffice/convert) on the real presentation, with hey on
# loopback, and the command's own files per second (ppt95 text and ppt95
# convert --to pdf over as many copies, -j CORES). Server and command run
# pinned to the same CORES cores; hey runs on the others. Target: the
# server's throughput within 1.2 times the command's (ratio at most 1.2).
# Then the full load check of the tests (20,000 requests, 32 clients).
#
#   bash bench/serve_bench.sh [--cores N] [--requests N] [--no-load]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=2
requests=2000
load=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --requests) requests="$2"; shift 2 ;;
    --no-load) load=0; shift ;;
    *) echo "serve_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done
total="$(nproc)"
[ "$cores" -lt "$total" ] || { echo "serve_bench: --cores must leave a core for hey" >&2; exit 2; }
server_cpus="0-$((cores - 1))"
client_cpus="$cores-$((total - 1))"

shared="${PPT95_SHARED_DIR:-$root/../shared}"
input="$shared/data/PPT95.ppt"
program="$root/build/cli/ppt95"
[ -x "$program" ] || cmake --build "$root/build" --target ppt95 ppt95-serve ppt95-convert >/dev/null
work="$(mktemp -d)"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# command_rate COUNT ARGS...: files per second of the command over COUNT copies.
command_rate() {
  local count=$1
  shift
  local list="$work/list"
  for _ in $(seq "$count"); do echo "$input"; done >"$list"
  local start end
  start=$(date +%s.%N)
  taskset -c "$server_cpus" "$program" "$@" -q -j "$cores" --files-from "$list" >/dev/null
  end=$(date +%s.%N)
  echo "$count / ($end - $start)" | bc -l
}

taskset -c "$server_cpus" "$program" serve --listen 127.0.0.1:0 --workers "$cores" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
port="$(sed -n 's/.*listening on [^:]*:\([0-9]*\).*/\1/p' "$work/server.log")"
url="http://127.0.0.1:$port"

# hey_run LABEL COUNT ARGS...: prints the label, rate, p50 and p99; sets $rate.
hey_run() {
  local label=$1 count=$2
  shift 2
  local out="$work/hey.out"
  taskset -c "$client_cpus" hey -n "$count" -c $((cores * 4)) "$@" >"$out"
  rate="$(awk '/Requests\/sec/ {print $2}' "$out")"
  local p50 p99
  p50="$(awk '/ 50% in/ {print $3 * 1000}' "$out")"
  p99="$(awk '/ 99% in/ {print $3 * 1000}' "$out")"
  grep -q "\[200\]" "$out" && ! grep -q "Error distribution" "$out" || { cat "$out" >&2; exit 1; }
  printf '%-34s %8.1f req/s   p50 %7.1f ms   p99 %7.1f ms\n' "$label" "$rate" "$p50" "$p99"
}

echo "== $cores cores for the server and the command, $((total - cores)) for hey"
# The form's body, made once: one part named files.
boundary=ppt95benchboundary
{ printf -- '--%s\r\nContent-Disposition: form-data; name="files"; filename="PPT95.ppt"\r\nContent-Type: application/vnd.ms-powerpoint\r\n\r\n' "$boundary"
  cat "$input"
  printf -- '\r\n--%s--\r\n' "$boundary"; } >"$work/form"

hey_run "warm-up" 200 -m PUT -D "$input" "$url/tika" >/dev/null
hey_run "server PUT /tika" "$requests" -m PUT -D "$input" "$url/tika"
tika_rate=$rate
hey_run "server POST /forms/.../convert" $((requests / 10)) -m POST -D "$work/form" \
  -T "multipart/form-data; boundary=$boundary" "$url/forms/libreoffice/convert"
pdf_rate=$rate
text_files=$(command_rate "$requests" text)
pdf_files=$(command_rate $((requests / 10)) convert --to pdf -o "$work/out")
printf '%-34s %8.1f files/s\n' "command ppt95 text -j $cores" "$text_files" "command convert --to pdf -j $cores" "$pdf_files"
printf 'command / server (target <= 1.2): text %.2f, pdf %.2f\n' \
  "$(echo "$text_files / $tika_rate" | bc -l)" "$(echo "$pdf_files / $pdf_rate" | bc -l)"
kill -TERM "$server_pid"
wait "$server_pid"
server_pid=""

if [ "$load" = 1 ]; then
  echo "== the load check at its full count"
  /usr/bin/python3 "$root/server/serve_test.py" load "$program" "$input" --requests 20000
fi
