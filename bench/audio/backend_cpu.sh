#!/usr/bin/env bash
# CPU of morvanta-headless (and of the sound server) with nothing loaded, playing a
# FLAC with an equaliser curve, paused, paused for more than 30 s (the device stopped),
# and after the track ended, beside `ffplay -nodisp` playing the same file, all on
# PulseAudio's null sink in one run. Goal: no measurable CPU while nothing plays.
# Usage: bench/audio/backend_cpu.sh [build dir] [seconds per phase]
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-20}
here=$(dirname "$(realpath "$0")")
if [[ -z "${PULSE_SERVER:-}" ]]; then
  exec "$here/../../scripts/with-pulseaudio" "$0" "$build" "$seconds"
fi
work=$(mktemp -d)
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

flac=$work/noise.flac
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
  -i "anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:duration=$((seconds * 3 + 30))" -ac 2 -c:a flac "$flac"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# The server scripts/with-pulseaudio started: our parent's child.
server_pid=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "pulseaudio" {print $1; exit}')
# percent of one core used by each pid over the phase
measure() {
  local name=$1; shift
  local before=() pid
  for pid in "$@"; do before+=("$(ticks "$pid")"); done
  sleep "$seconds"
  local line="$name" i=0
  for pid in "$@"; do
    line+=$(awk -v a="${before[$i]}" -v b="$(ticks "$pid")" -v hz="$hz" -v s="$seconds" \
      'BEGIN {printf "  %6.2f%%", (b - a) * 100 / hz / s}')
    i=$((i + 1))
  done
  echo "$line"
}

XDG_DATA_HOME=$work/data "$build/morvanta-headless" --port 0 >"$work/ready" 2>"$work/stderr" &
app_pid=$!
for _ in $(seq 1 100); do [[ -s "$work/ready" ]] && break; sleep 0.1; done
# The page's root: the url without the key in its fragment.
url=$(sed -n 's/.*"url":"\([^"#]*\)[^"]*".*/\1/p' "$work/ready")
key=$(sed -n 's/.*"key":"\([^"]*\)".*/\1/p' "$work/ready")
[[ -n "$url" ]] || { echo "morvanta-headless did not start" >&2; cat "$work/stderr" >&2; exit 1; }
call() { curl -sf -X POST -H "X-Invoke-Key: $key" -H 'Content-Type: application/json' --data "$2" "${url}ipc/$1" >/dev/null; }

track='{"track":{"id":"local_bench","title":"Noise","artist":"Bench","album":"Bench","durationMs":0,"coverUrl":"",'
track+='"source":"local","qualityTier":"LOSSLESS","codec":"FLAC","sampleRate":44100,"bitDepth":16,'
track+="\"bitrateKbps\":null,\"localPath\":\"$flac\",\"isDownloaded\":false,\"isLiked\":false}}"

echo "phase (${seconds} s each)   back end  sound server"
sleep 2
measure "nothing loaded    " "$app_pid" "$server_pid"
call set_eq_bands '{"bands":[3,2,1,0,-1,-2,0,1,2,3]}'
call play_track "$track"
sleep 3
measure "playing, eq on    " "$app_pid" "$server_pid"
call pause_playback '{}'
paused_at=$SECONDS
sleep 1
measure "paused            " "$app_pid" "$server_pid"
# The device stops once the pause is 30 s old.
sleep $((paused_at + 32 - SECONDS > 0 ? paused_at + 32 - SECONDS : 0))
measure "paused over 30 s  " "$app_pid" "$server_pid"
call seek_playback "{\"positionMs\":$(( (seconds * 3 + 30) * 1000 - 1000 ))}"
call resume_playback '{}'
# The track ends within a second; the device stops 5 s after that.
sleep 8
measure "after the track   " "$app_pid" "$server_pid"

ffplay -nodisp -autoexit -loglevel quiet "$flac" </dev/null &
ff_pid=$!
sleep 3
measure "ffplay -nodisp    " "$ff_pid" "$server_pid"
kill "$ff_pid" 2>/dev/null; wait "$ff_pid" 2>/dev/null || true
