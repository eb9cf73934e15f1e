#!/usr/bin/env bash
# Start-to-page-painted time and total PSS (the program and its WebKit processes) of
# `morvanta` against a bare WebKitGTK window showing the same embedded page, measured
# alternately in one Xvfb session. Goals: at most 1.15x the time and 1.1x the memory.
# Usage: bench/desktop/start_compare.sh [build dir] [rounds]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
if [[ -z "${BENCH_INSIDE_XVFB:-}" ]]; then
  BENCH_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "$0" "$build" "$rounds"
fi
morvanta=$build/morvanta bare=$build/bench/desktop/bare_webview wait=$build/bench/desktop/wait_painted
work=$(mktemp -d)
# Both run without a network where the system allows it (nothing here needs one).
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
trap 'rm -rf "$work"' EXIT

descendants() {  # the process and all its children, recursively
  echo "$1"
  local child
  for child in $(ps -o pid= --ppid "$1"); do descendants "$child"; done
}
pss_kib() {
  local total=0 pid v
  for pid in $(descendants "$1"); do
    v=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${v:-0}))
  done
  echo "$total"
}

measure() {  # measure <name> <program>: prints "ms kib"
  local dir=$work/$1-$RANDOM
  mkdir -p "$dir/run" "$dir/data" && chmod 700 "$dir/run"
  local start; start=$(date +%s%N)
  XDG_RUNTIME_DIR=$dir/run XDG_DATA_HOME=$dir/data HOME=$dir "${isolate[@]}" "$2" >/dev/null 2>&1 &
  local pid=$!
  local ms; ms=$("$wait" "$start" 8 60) || { kill "$pid"; echo "$1 never painted" >&2; exit 1; }
  sleep 2  # let the page settle before reading memory
  local kib; kib=$(pss_kib "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 0.5
  echo "$ms $kib"
}

load_before=$(cut -d' ' -f1 /proc/loadavg)
: >"$work/morvanta" ; : >"$work/bare"
for ((r = 1; r <= rounds; r++)); do
  measure bare "$bare" >>"$work/bare"
  measure morvanta "$morvanta" >>"$work/morvanta"
done
load_after=$(cut -d' ' -f1 /proc/loadavg)

# Medians with the lowest and highest round; each round's ratio compares the two runs of that
# round, next to each other in time, so a change of the machine's load or of the memory other
# processes share with WebKit weighs on both.
paste -d' ' "$work/bare" "$work/morvanta" | awk -v load="$load_before to $load_after" '
function sorted_median(v, n,   i, j, t) {
  for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  lo = v[1]; hi = v[n]
  return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
{ n++; bms[n] = $1; bkib[n] = $2; mms[n] = $3; mkib[n] = $4; tr[n] = $3 / $1; mr[n] = $4 / $2 }
END {
  m = sorted_median(bms, n); printf "bare      start-to-painted %7.1f ms (%.1f to %.1f)", m, lo, hi
  m = sorted_median(bkib, n); printf "   PSS %7d KiB (%d to %d)\n", m, lo, hi
  m = sorted_median(mms, n); printf "morvanta  start-to-painted %7.1f ms (%.1f to %.1f)", m, lo, hi
  m = sorted_median(mkib, n); printf "   PSS %7d KiB (%d to %d)\n", m, lo, hi
  m = sorted_median(tr, n); printf "ratio     time %.3fx (rounds %.2fx to %.2fx, goal <= 1.15x)", m, lo, hi
  m = sorted_median(mr, n); printf "   memory %.3fx (rounds %.3fx to %.3fx, goal <= 1.10x)\n", m, lo, hi
  printf "%d rounds, load average %s\n", n, load
}'
