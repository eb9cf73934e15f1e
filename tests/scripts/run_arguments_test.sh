#!/usr/bin/env bash
# Runs a copy of scripts/run in a tree whose set-up, build and programs only write down that
# they ran, and checks each case's exit status and what ran.
set -uo pipefail
run_script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build"
cp "$run_script" "$tree/scripts/run"
for stub in scripts/setup scripts/build build/morvanta build/morvanta-headless; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s/log"\n' "$(basename "$stub")" "$tree" >"$tree/$stub"
  chmod +x "$tree/$stub"
done

failures=0
# display | arguments | exit status | what ran, in order
while IFS='|' read -r display args status ran; do
  rm -f "$tree/log"
  DISPLAY=$display WAYLAND_DISPLAY= "$tree/scripts/run" $args >/dev/null 2>&1
  got_status=$?
  got_ran=$(paste -sd';' "$tree/log" 2>/dev/null)
  if [[ "$got_status" != "$status" || "$got_ran" != "$ran" ]]; then
    echo "FAIL: DISPLAY='$display' scripts/run $args: exit $got_status, ran '$got_ran'; want exit $status, ran '$ran'"
    failures=$((failures + 1))
  fi
done <<'CASES'
||0|setup run;build run;morvanta-headless 
:99||0|setup run;build run;morvanta 
:99|morvanta|0|setup run;build run;morvanta 
|headless|0|setup run;build run;morvanta-headless 
|--port 0|0|setup run;build run;morvanta-headless --port 0
:99|--port 0|0|setup run;build run;morvanta-headless --port 0
|headless --port 21500|0|setup run;build run;morvanta-headless --port 21500
|--port|2|
|--port abc|2|
|--port -1|2|
|--port 65536|2|
|--port 0 extra|2|
|morvanta --port 0|2|
|desktop|2|
|--verbose|2|
CASES
((failures == 0)) && echo "all cases passed"
exit $((failures > 0))
