#!/usr/bin/env bash
# The toggle for devices of other protocols, end to end: a box only standard SSDP
# finds on side B (alone: side B has one MAC, and boxes behind one MAC may merge);
# nimbrel on side A, clicked with xdotool and read through its state file; the
# choice kept across a restart.
# Usage: nimbrel_other_devices_test.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/lab_support.sh"
config=$XDG_CONFIG_HOME/nimbrel/nimbrel.conf
state_lacks() { ! grep -qF -- "$1" "$work/state" 2>/dev/null; }
rows() { grep '^row ' "$work/state" | cut -f2 | tr '\n' ' '; }

ip -n "$LAB_NS_B" addr add 10.77.0.3/24 dev "$LAB_DEV_B"
ip netns exec "$LAB_NS_B" "$build/tools/nimbrel-upnp-sim" --ms 90000 --address 10.77.0.3 --uuid 5555-cccc \
  --name "Plain Box" --model PB-1 --ready-file "$work/ready-upnp" &
pids+=($!)
wait_for 50 test -e "$work/ready-upnp" || fail "the standard SSDP simulator did not start"

# An unknown key of the settings file must survive the toggle's writes.
mkdir -p "$(dirname "$config")"
printf '# kept\nfuture_key=1\n' > "$config"

start() {
  rm -f "$work/state"
  in_a "$nimbrel" 2> "$work/nimbrel.err" &
  nimbrel_pid=$!
  pids+=("$nimbrel_pid")
  wait_for 100 "$grab" Nimbrel > "$work/geometry" || fail "no window titled Nimbrel"
  read -r wx wy _ < "$work/geometry"
}
click_toggle() { xdotool mousemove $((wx + 240)) $((wy + 40)) click 1; }

start
wait_for 50 state_has "other devices off" || fail "the toggle does not start off"
wait_for 130 bash -c "grep -q '^hint shown No device' '$work/state'" || fail "the search did not end"
state_lacks "10.77.0.3" || fail "the other protocols' box is listed with the toggle off"

click_toggle
wait_for 20 state_has "other devices on" || fail "the click did not turn the toggle on"
wait_for 50 state_has "row Plain Box	10.77.0.3	PB-1" || fail "the standard SSDP box did not appear"
[ "$(rows)" = "10.77.0.3 " ] || fail "rows $(rows)"
grep -qx 'other_devices=true' "$config" || fail "the choice was not kept: $(cat "$config")"

click_toggle
wait_for 20 state_has "other devices off" || fail "the second click did not turn the toggle off"
wait_for 20 state_lacks "10.77.0.3" || fail "the standard SSDP box stayed"
[ "$(cat "$config")" = "$(printf '# kept\nfuture_key=1\nother_devices=false')" ] || fail "settings: $(cat "$config")"

# On again, closed, started again: the window opens with it on and lists both.
click_toggle
wait_for 20 state_has "other devices on" || fail "the third click did not turn the toggle on"
xdotool key Escape
status_of wait "$nimbrel_pid"
[ "$code" -eq 0 ] || fail "nimbrel exited $code"
start
state_has "other devices on" || fail "the remembered choice was not applied: $(cat "$config")"
wait_for 50 state_has "row Plain Box	10.77.0.3	PB-1" || fail "the standard SSDP box is not listed after a restart"

# A settings file it cannot understand: off, said on standard error, and left as it was.
xdotool key Escape
status_of wait "$nimbrel_pid"
printf 'other_devices=maybe\n' > "$config"
start
wait_for 50 state_has "other devices off" || fail "a malformed value did not count as off"
grep -q "other_devices=maybe is neither true nor false" "$work/nimbrel.err" || fail "the malformed value was not reported"
xdotool key Escape
status_of wait "$nimbrel_pid"
[ "$code" -eq 0 ] || fail "nimbrel exited $code"
echo "nimbrel other devices test passed"
