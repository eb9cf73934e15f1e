#!/usr/bin/env bash
# Runs a command on a private Xvfb display with its own session bus:
#   with_display.sh <command...>
# Xvfb picks a free display number itself (-displayfd), so many of these can start
# at once (xvfb-run -a races for the number when started in parallel).
set -euo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT
for ((i = 0; i < 200; i++)); do
  [[ -s "$dir/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$dir/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$dir/display")
code=0
dbus-run-session -- "$@" || code=$?
exit "$code"
