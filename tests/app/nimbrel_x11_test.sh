#!/usr/bin/env bash
# The program's own exits, run under scripts/with-xvfb: arguments, no display, and
# the installation failure shown in a message box. None of them reaches discovery,
# so no namespace is needed. Usage: nimbrel_x11_test.sh BUILD_DIR
set -euo pipefail
build=$1
nimbrel=$build/app/nimbrel
grab=$build/tests/app/nimbrel-screen-grab
source "$(dirname "$0")/../script_support.sh"
# The user's own settings could turn on more searches.
export XDG_CONFIG_HOME=$work/config
# Runs the program; sets code and err.
run() {
  status_of "$@" > "$work/out" 2> "$work/err"
  err=$(cat "$work/err")
}

run "$nimbrel" --help
[ "$code" -eq 0 ] && grep -q '^Usage: nimbrel' "$work/out" || fail "--help: $code"
run "$nimbrel" --version
[ "$code" -eq 0 ] && grep -q '^nimbrel [0-9]' "$work/out" || fail "--version: $code"
run "$nimbrel" --search-now
[ "$code" -eq 2 ] && [[ $err == "nimbrel: unexpected argument '--search-now'"* ]] || fail "bad argument: $code $err"
run env -u DISPLAY "$nimbrel"
[ "$code" -eq 1 ] && [[ $err == *"DISPLAY is not set"* ]] || fail "no display: $code $err"

# A data home that cannot be made: the message box in the locale's language,
# closed with Enter; then exit code 1.
mkdir -m 700 "$work/run"
touch "$work/file"
XDG_DATA_HOME=$work/file/share XDG_RUNTIME_DIR=$work/run LC_ALL=zh_TW.UTF-8 "$nimbrel" 2> "$work/err" &
pids+=($!)
wait_for 100 eval '"$grab" nimbrel > "$work/box"' || fail "no message box titled nimbrel"
read -r bx by bw bh _ < "$work/box"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) key Return
status_of wait "${pids[0]}"
[ "$code" -eq 1 ] || fail "after the message box: exit $code"

# The X server goes away under the running program (here while its message box
# waits): it says so and ends with code 1 instead of Xlib's bare exit.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3> "$work/displayfd" 2> /dev/null &
xvfb=$!
pids+=("$xvfb")
read -r -t 10 lost < "$work/displayfd" || fail "second Xvfb did not start"
DISPLAY=:$lost XDG_DATA_HOME=$work/file/share XDG_RUNTIME_DIR=$work/run "$nimbrel" 2> "$work/err" &
victim=$!
pids+=("$victim")
wait_for 100 eval 'DISPLAY=:$lost "$grab" nimbrel > /dev/null' || fail "no message box on the second display"
kill "$xvfb"
status_of wait "$victim"
[ "$code" -eq 1 ] && grep -q 'lost the connection to the X display' "$work/err" ||
  fail "display lost: exit $code, $(cat "$work/err")"
echo "nimbrel x11 test passed"
