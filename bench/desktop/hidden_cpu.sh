#!/usr/bin/env bash
# CPU of the desktop program while a local FLAC plays: the main process and each of its
# WebKit processes with the window shown (and before anything played), shown with the
# playing row's bars in its list, then hidden to the tray (closed), shown again and
# minimised, beside `ffplay -nodisp` playing the same file, all in one run on a private
# Xvfb with openbox and a PulseAudio null sink; each shown phase ends with its ratio to
# ffplay. Goals: shown, at most 3x ffplay; hidden or minimised, the web processes cost
# nothing measurable. The track is played as a user plays it: a click on its card on Home.
# Xvfb has no GPU, so WebKit composites with Mesa's llvmpipe; LP_NUM_THREADS (default 2)
# bounds its threads so the run does not take the whole machine.
# Usage: bench/desktop/hidden_cpu.sh [build dir] [seconds per phase]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
root=$here/../..
build=$(realpath "${1:-$root/build}")
seconds=${2:-20}
if [[ -z "${BENCH_INSIDE:-}" ]]; then
  nice -n 19 cmake --build "$build" --target morvanta make_library x_close_window >/dev/null
  BENCH_INSIDE=1 exec "$root/scripts/with-pulseaudio" "$root/tests/desktop/with_display.sh" "$0" "$build" "$seconds"
fi
export LP_NUM_THREADS=${LP_NUM_THREADS:-2} NO_AT_BRIDGE=1
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" "$XDG_DATA_HOME/com.morvanta.app" && chmod 700 "$XDG_RUNTIME_DIR"
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi
pid= wm= ff=
cleanup() {
  local p
  for p in $ff $pid $wm; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wait_for() {  # wait_for <seconds> <command...>
  local limit=$(( $1 * 10 )); shift
  for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

length_s=$((seconds * 4 + 60))
flac=$work/noise.flac
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
  -i "anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:duration=$length_s" -ac 2 -c:a flac "$flac"
database=$XDG_DATA_HOME/com.morvanta.app/morvanta.db
"$build/bench/page/make_library" "$database" 1 "$flac" $((length_s * 1000))

# The program and its WebKit processes, by name.
processes() {
  echo "$pid morvanta"
  local child
  for child in $(ps -o pid= --ppid "$pid"); do echo "$child $(cat "/proc/$child/comm")"; done
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)
# measure <phase> <pid name>...: percent of one core per process over the phase; the sum
# of them all goes into the file $work/totals as "phase<TAB>sum" (measure runs in a pipe's
# subshell)
measure() {
  local phase=$1; shift
  local -a pids=() names=() before=()
  while read -r p n; do pids+=("$p"); names+=("$n"); before+=("$(ticks "$p")"); done
  local start; start=$(date +%s%N)
  sleep "$seconds"
  local elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  local i percent total=0
  for i in "${!pids[@]}"; do
    percent=$(awk -v a="${before[$i]}" -v b="$(ticks "${pids[$i]}")" -v hz="$hz" -v ms="$elapsed" \
      'BEGIN {printf "%.2f", (b - a) * 100 / hz / (ms / 1000)}')
    printf "%-28s %-18s %7.2f%%\n" "$phase" "${names[$i]}" "$percent"
    total=$(awk -v t="$total" -v p="$percent" 'BEGIN {print t + p}')
  done
  printf "%s\t%s\n" "$phase" "$total" >>"$work/totals"
  echo "$phase: load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
wait_for 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"

"${isolate[@]}" "$build/morvanta" >"$work/log" 2>&1 &
pid=$!
window_id() { xwininfo -root -tree | awk '/"Morvanta": \("morvanta" "Morvanta"\)/ && !found {print $1; found = 1}'; }
map_state() { xwininfo -id "$win" | awk '/Map State:/ {print $3}'; }
wait_for 30 bash -c "[[ -n \"\$(xwininfo -root -tree | grep '\"Morvanta\": (\"morvanta\"')\" ]]" || fail "no window"
win=$(window_id)
wait_for 10 bash -c "$(declare -f map_state); win=$win; [[ \$(map_state) == IsViewable ]]" || fail "window not shown"
read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')

# Home's "Local Files" shelf holds the one local track; its card shows once the page has loaded it.
card_x=$((wx + 405)) card_y=$((wy + 342))
card_shown() {
  [[ $(import -window root -crop "1x1+$card_x+$card_y" \
          -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info: 2>/dev/null) == 36,36,36 ]]
}
wait_for 30 card_shown || fail "the Local Files card did not show"
xdotool mousemove 0 0
echo "percent of one core over $seconds s per phase (LP_NUM_THREADS=$LP_NUM_THREADS)"
processes | measure "shown, nothing played"
played() { sqlite3 "$database" 'SELECT count(*) FROM play_history' 2>/dev/null | grep -q '^[1-9]'; }
xdotool mousemove --sync "$card_x" "$card_y" click 1 mousemove 0 0
# The output stream runs once the engine plays.
playing() { pactl list sink-inputs 2>/dev/null | grep -q 'Corked: no'; }
wait_for 20 playing || fail "nothing plays after the click"

sleep 2
processes | measure "shown, playing"
# Local Files in the sidebar: its list holds the playing row, whose bars move.
xdotool mousemove --sync $((wx + 131)) $((wy + 353)) click 1 mousemove 0 0
sleep 2
processes | measure "shown, playing in its list"
"$build/tests/desktop/x_close_window" "$win"
wait_for 10 bash -c "$(declare -f map_state); win=$win; [[ \$(map_state) != IsViewable ]]" || fail "close did not hide"
sleep 2
processes | measure "hidden, playing"
playing || fail "playback stopped while hidden"
"${isolate[@]}" "$build/morvanta" >/dev/null 2>&1 || fail "a second launch did not hand over"
wait_for 10 bash -c "$(declare -f map_state); win=$win; [[ \$(map_state) == IsViewable ]]" || fail "not shown again"
sleep 2
processes | measure "shown again, playing"
xdotool windowminimize "$win"
iconic() { xprop -id "$win" WM_STATE | grep -q 'window state: Iconic'; }
wait_for 10 iconic || fail "the window did not minimise"
sleep 2
processes | measure "minimised, playing"
played || fail "no play was recorded"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=

ffplay -nodisp -autoexit -loglevel quiet "$flac" </dev/null &
ff=$!
sleep 2
echo "$ff ffplay" | measure "ffplay -nodisp"
awk -F'\t' '{total[$1] = $2} END {
  split("shown, playing|shown, playing in its list|shown again, playing", shown, "|")
  for (i = 1; i <= 3; i++)
    printf "%-28s program and WebKit %.2f%% against ffplay %.2f%%: %.2fx\n", shown[i], total[shown[i]],
      total["ffplay -nodisp"], total[shown[i]] / total["ffplay -nodisp"]
}' "$work/totals"
