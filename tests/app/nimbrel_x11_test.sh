#!/usr/bin/env bash
# The program's own exits, run under scripts/with-xvfb: arguments, no display, and
# the installation failure shown in a message box. None of them reaches discovery,
# so no namespace is needed. Usage: nimbrel_x11_test.sh BUILD_DIR
set -euo pipefail
build=$1
nimbrel=$build/app/nimbrel
grab=$build/tests/app/nimbrel-screen-grab
source "$(dirname "$0")/../script_support.sh"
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
echo "nimbrel x11 test passed"
