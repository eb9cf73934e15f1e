#!/usr/bin/env bash
# Drives the real `morvanta` on a 1600x1000 Xvfb with a session bus (with_display.sh).
# Usage: program_test.sh <case> <morvanta> <x_close_window> <local_storage_probe>
set -euo pipefail
[[ -n "${PROGRAM_TEST_TRACE:-}" ]] && { PS4='+ $(date +%s.%N | cut -c7-14) '; set -x; }
case_name=$1 morvanta=$2 x_close=$3 probe=$4

work=$(mktemp -d)
# No accessibility bridge: its private bus connection never answers our calls.
export NO_AT_BRIDGE=1
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
# The program's built-in update endpoints are real addresses: where the system allows
# it, the program runs without a network (its sockets are all Unix-domain ones).
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi

pid= wm=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  # WebKit's helper processes leave a moment after the program and may still write there.
  for _ in {1..50}; do rm -rf "$work" 2>/dev/null && return 0; sleep 0.1; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The window id of the visible-or-not toplevel titled exactly "Morvanta".
# (awk reads to the end: leaving early would fail the pipe under pipefail.)
window_id() { xwininfo -root -tree | awk '/"Morvanta": \("morvanta" "Morvanta"\)/ && !found {print $1; found = 1}'; }
map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $3}'; }

# True once the command is; false when it still is not after <seconds> of real time. The
# bounds are generous: on a busy machine WebKit takes many seconds to start and to answer.
wait_for() {  # wait_for <seconds> <command...>
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do ((SECONDS < deadline)) || return 1; sleep 0.1; done
}

start() {
  "${isolate[@]}" "$morvanta" "$@" >"$work/log" 2>&1 &
  pid=$!
  wait_for 60 test -S "$XDG_RUNTIME_DIR/com.morvanta.app/instance.sock" || fail "no single-instance socket"
  wait_for 60 bash -c "[[ -n \"\$(xwininfo -root -tree | grep '\"Morvanta\": (\"morvanta\"')\" ]]" || fail "no window"
  win=$(window_id)
  wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') == IsViewable ]]" || fail "window not shown"
}

# Colours in the window's area of a screenshot: a blank page has one or two.
screenshot_colours() {
  import -window root "$work/shot.png"
  local geometry
  geometry=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print w "x" h "+" x "+" y}')
  convert "$work/shot.png" -crop "$geometry" +repage -format %k info:
}

# The colour at a point of the window in a fresh screenshot, as "r,g,b".
window_pixel() {  # window_pixel <x> <y>
  import -window root "$work/shot.png"
  local wx wy
  read -r wx wy < <(xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  convert "$work/shot.png" -crop "1x1+$((wx + $1))+$((wy + $2))" +repage \
    -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info:
}

# One of the program's own connections on the session bus answers the StatusNotifierItem calls.
sni_call() {  # sni_call <method> <args...>
  local name owner path=/org/ayatana/NotificationItem/morvanta
  if [[ "$2" == com.canonical.dbusmenu.* ]]; then path=$path/Menu; fi
  for name in $(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
                  --method org.freedesktop.DBus.ListNames | grep -o "':[0-9.]*'" | tr -d "'"); do
    owner=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
              --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null | sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
    [[ "$owner" == "$pid" ]] || continue
    gdbus call --session --timeout 2 --dest "$name" --object-path "$path" "$@" \
      2>/dev/null && return 0
  done
  return 1
}

# The id of the tray menu entry with this label, from the menu's D-Bus layout.
menu_id() {
  sni_call --method com.canonical.dbusmenu.GetLayout -- 0 -1 '["label"]' | tr -d '\n' |
    grep -o "<([0-9]*, {'label': <'$1'>}" | grep -o '[0-9]\+' | head -1
}
menu_click() {
  local id; id=$(menu_id "$1") && [[ -n "$id" ]] || fail "no menu entry \"$1\""
  sni_call --method com.canonical.dbusmenu.Event -- "$id" clicked '<int32 0>' 0 >/dev/null || fail "cannot click \"$1\""
}

# Minimising and maximising are asks to a window manager: these cases run openbox.
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm=$!
  wait_for 30 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"
}

geometry() {  # prints "x y width height" of the window
  xwininfo -id "$win" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
maximized() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
iconic() { xprop -id "$win" WM_STATE | grep -q 'window state: Iconic'; }
viewable() { [[ $(map_state "$win") == IsViewable ]]; }

# Waits until the page has drawn (more than a blank window's colours): its handlers are attached then.
wait_for_page() {
  wait_for 60 bash -c "$(declare -f screenshot_colours); work=$work win=$win; (( \$(screenshot_colours) > 8 ))" \
    || fail "the page did not render"
}

# The top bar's window buttons, 40 pixels apart at its right end, 32 pixels down.
press_window_button() {  # press_window_button <1 minimise | 2 maximise | 3 close>
  local x y w h
  read -r x y w h < <(geometry)
  xdotool mousemove --sync $((x + w - 32 - 40 * (3 - $1))) $((y + 32)) click 1
}

# A spot of the bar between its left group and the search box: the drag region itself.
bar_spot() {  # bar_spot <pixels from the window's left edge, 150 to 250>
  local x y w h
  read -r x y w h < <(geometry)
  echo $((x + $1)) $((y + 32))
}

case "$case_name" in
  window)
    start
    # The window manager-facing properties may land a moment after the window maps.
    geometry_ok() {
      local info; info=$(xwininfo -id "$win")
      grep -q 'Width: 1320' <<<"$info" && grep -q 'Height: 840' <<<"$info" &&
        grep -q 'Absolute upper-left X:  140' <<<"$info" && grep -q 'Absolute upper-left Y:  80' <<<"$info"
    }
    # 1320x840, centred on the 1600x1000 screen.
    wait_for 30 geometry_ok || fail "size or place: $(xwininfo -id "$win")"
    hints_ok() {
      local hints; hints=$(xprop -id "$win" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
      # Motif hints: flags 0x2 (decorations given), decorations 0.
      grep -q 'minimum size: 960 by 640' <<<"$hints" && grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0' <<<"$hints"
    }
    wait_for 30 hints_ok || fail "minimum size or decorations: $(xprop -id "$win" WM_NORMAL_HINTS _MOTIF_WM_HINTS)"
    icons_ok() {
      local icon; icon=$(xprop -id "$win" _NET_WM_ICON)
      grep -q 'Icon (32 x 32)' <<<"$icon" && grep -q 'Icon (128 x 128)' <<<"$icon"
    }
    wait_for 30 icons_ok || fail "window icons: $(xprop -id "$win" _NET_WM_ICON | head -c 200)"
    ;;
  renders)
    start
    # The page draws text on its background once its script has run.
    wait_for 60 bash -c "$(declare -f screenshot_colours); work=$work win=$win; (( \$(screenshot_colours) > 8 ))" \
      || fail "the page did not render: $(screenshot_colours) colours"
    # The library sidebar's panel near its foot, and the accent of the logo at the top left.
    painted() { [[ $(window_pixel 148 740) == 18,18,18 && $(window_pixel 32 19) == 29,185,84 ]]; }
    wait_for 30 painted || fail "sidebar $(window_pixel 148 740), logo $(window_pixel 32 19)"
    ;;
  close-hides)
    start
    "$x_close" "$win"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') != IsViewable ]]" || fail "still shown"
    kill -0 "$pid" || fail "the program ended on close"
    # A left click on the tray icon (the protocol's Activate) brings it back.
    sni_call --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "no tray item answered Activate"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') == IsViewable ]]" || fail "not shown again"
    tooltip=$(sni_call --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip)
    grep -q 'Morvanta — Hi-Res Music Player' <<<"$tooltip" || fail "tooltip: $tooltip"
    all=$(sni_call --method org.freedesktop.DBus.Properties.GetAll org.kde.StatusNotifierItem)
    grep -q "'ToolTip': <('', @a(iiay) \[\], 'Morvanta — Hi-Res Music Player', '')>" <<<"$all" || fail "GetAll: $all"
    grep -q "'Id': <'morvanta'>" <<<"$all" || fail "GetAll lost the library's properties: $all"
    ;;
  second-instance)
    start
    "$x_close" "$win"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') != IsViewable ]]" || fail "still shown"
    timeout 20 "${isolate[@]}" "$morvanta" --some-argument >"$work/second.log" 2>&1 || fail "second launch exited $?"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') == IsViewable ]]" || fail "not brought forward"
    [[ $(xwininfo -root -tree | grep -c '"Morvanta": ("morvanta"') == 1 ]] || fail "a second window opened"
    kill -0 "$pid" || fail "the first copy ended"
    ;;
  tray-menu)
    start
    "$x_close" "$win"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') != IsViewable ]]" || fail "still shown"
    menu_click "Open Morvanta"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Map State:/ {print \$3}') == IsViewable ]]" || fail "not shown again"
    menu_click "Play / Pause"
    # With nothing loaded the engine has nothing to toggle: the window and the menu stay as they were.
    [[ -n "$(menu_id "Quit Morvanta")" ]] || fail "the menu is gone after Play / Pause"
    kill -0 "$pid" || fail "Play / Pause ended the program"
    [[ $(map_state "$win") == IsViewable ]] || fail "Play / Pause changed the window"
    menu_click "Quit Morvanta"
    code=0; timeout 10 tail --pid="$pid" -f /dev/null || fail "Quit Morvanta did not end the program"
    wait "$pid" || code=$?
    pid=
    [[ $code == 0 ]] || fail "exit code $code"
    ;;
  no-tray)
    # Without a session bus there is no tray icon; the window and the program carry on.
    DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus start
    wait_for_page
    kill -0 "$pid" || fail "the program ended without a tray"
    ! sni_call --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Id >/dev/null \
      || fail "the program found a session bus"
    ;;
  quit)
    start
    kill -TERM "$pid"
    code=0; wait "$pid" || code=$?
    pid=
    [[ $code == 0 ]] || fail "exit code $code"
    [[ ! -e "$XDG_RUNTIME_DIR/com.morvanta.app/instance.sock" ]] || fail "socket left behind"
    ;;
  window-buttons)
    start_wm
    start
    wait_for_page
    press_window_button 2
    wait_for 30 bash -c "$(declare -f maximized); win=$win; maximized" || fail "Maximize did not maximise"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Width:/ {print \$2}') == 1600 ]]" || fail "maximised to $(geometry)"
    press_window_button 2
    wait_for 30 bash -c "$(declare -f maximized); win=$win; ! maximized" || fail "Maximize did not restore"
    wait_for 30 bash -c "[[ \$(xwininfo -id $win | awk '/Width:/ {print \$2}') == 1320 ]]" || fail "restored to $(geometry)"
    press_window_button 1
    wait_for 30 bash -c "$(declare -f iconic); win=$win; iconic" || fail "Minimize did not minimise: $(xprop -id "$win" WM_STATE)"
    sni_call --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "no tray item answered Activate"
    wait_for 30 bash -c "$(declare -f viewable map_state); win=$win; viewable" || fail "not shown after minimising"
    wait_for_page
    press_window_button 3
    wait_for 30 bash -c "$(declare -f viewable map_state); win=$win; ! viewable" || fail "Close did not hide the window"
    ! iconic || fail "Close minimised instead of hiding"
    kill -0 "$pid" || fail "Close ended the program"
    sni_call --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null || fail "no tray item answered Activate"
    wait_for 30 bash -c "$(declare -f viewable map_state); win=$win; viewable" || fail "not shown again from the tray"
    ;;
  drag)
    start_wm
    start
    wait_for_page
    read -r x0 y0 _ _ < <(geometry)
    read -r px py < <(bar_spot 200)
    tx=$((px - 60)) ty=$((py + 50))
    xdotool mousemove --sync "$px" "$py" mousedown 1
    # The shell starts the move once the page has seen the press: nudge the held pointer
    # about the target (each nudge a motion) until the window follows, then rest on it.
    nudges=0
    following() {
      xdotool mousemove $((tx + nudges++ % 2)) "$ty"
      local x y w h; read -r x y w h < <(geometry); (( x != x0 || y != y0 ))
    }
    moved() { local x y w h; read -r x y w h < <(geometry); (( x == x0 - 60 && y == y0 + 50 )); }
    wait_for 30 following || { xdotool mouseup 1; fail "the window did not follow the press and drag"; }
    xdotool mousemove "$((tx + 1))" "$ty" mousemove "$tx" "$ty"
    wait_for 30 moved || { xdotool mouseup 1; fail "the window moved from $x0,$y0 to $(geometry), not by -60,50"; }
    xdotool mouseup 1
    # Elsewhere than where the drag left the pointer: --sync waits for a motion.
    read -r px py < <(bar_spot 240)
    xdotool mousemove --sync "$px" "$py" click --repeat 2 --delay 60 1
    wait_for 30 bash -c "$(declare -f maximized); win=$win; maximized" || fail "a double press did not maximise"
    ;;
  local-storage)
    first=$("$probe" "$work/data")
    second=$("$probe" "$work/data")
    [[ "$first" == 0 && "$second" == 1 ]] || fail "local storage counted $first then $second"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
