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

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >"$work/morvanta" ; : >"$work/bare"
for ((r = 1; r <= rounds; r++)); do
  measure bare "$bare" >>"$work/bare"
  measure morvanta "$morvanta" >>"$work/morvanta"
done
for name in bare morvanta; do
  read -r ms kib < <(paste <(cut -d' ' -f1 "$work/$name" | median) <(cut -d' ' -f2 "$work/$name" | median))
  printf '%-9s start-to-painted %8.1f ms   PSS %8d KiB\n' "$name" "$ms" "$kib"
  eval "${name}_ms=$ms ${name}_kib=$kib"
done
awk -v a="$morvanta_ms" -v b="$bare_ms" -v c="$morvanta_kib" -v d="$bare_kib" 'BEGIN {
  printf "ratio     time %.3fx (goal <= 1.15x)   memory %.3fx (goal <= 1.10x)\n", a / b, c / d }'
