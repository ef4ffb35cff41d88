#!/usr/bin/env bash
# The list follows the network, and My Storage waits for its disconnects: the whole
# program in the namespace lab under scripts/with-xvfb, read through its state file.
# Usage: nimbrel_live_test.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/lab_support.sh"
state_lacks() { ! grep -qF -- "$1" "$work/state" 2>/dev/null; }
rows() { grep -c '^row ' "$work/state" 2>/dev/null || true; }

# Stand-ins that log when they start and end: a two-second unmount of the desktop's
# connection, and the opener.
mkdir -p "$work/run/gvfs/smb-share:server=10.77.0.12,share=public"
cat > "$work/bin/gio" <<STUB
#!/bin/sh
echo "gio start \$(date +%s.%N)" >> "$work/calls.log"
sleep 2
echo "gio end \$(date +%s.%N)" >> "$work/calls.log"
STUB
cat > "$work/bin/xdg-open" <<STUB
#!/bin/sh
echo "xdg-open \$* \$(date +%s.%N)" >> "$work/calls.log"
STUB
chmod +x "$work/bin/gio" "$work/bin/xdg-open"

# sim NAME ADDRESS HOST [OPTION...]: a simulated SSDP device on side B.
sim() {
  local name=$1 address=$2 host=$3; shift 3
  ip -n "$LAB_NS_B" addr add "$address/24" dev "$LAB_DEV_B" 2>/dev/null || true
  ip netns exec "$LAB_NS_B" "$sim" --ms 60000 --address "$address" --id "$name" --host "$host" \
    --vendor Vend --product HD --no-broadcast --ready-file "$work/ready-$name-$host" "$@" &
  pids+=($!)
  sim_pid=$!
  wait_for 50 test -e "$work/ready-$name-$host" || fail "simulator $name ($host) did not start"
}

# One device answers at once, one only 9.5 s into the search.
sim early 10.77.0.11 EARLY
sim slow 10.77.0.12 SLOW --delay-ms 9500
in_a "$nimbrel" 2> "$work/nimbrel.err" &
first=$!
pids+=("$first")
wait_for 100 "$grab" Nimbrel > "$work/geometry" || fail "no window titled Nimbrel"
read -r wx wy _ < "$work/geometry"
wait_for 50 state_has "row EARLY	10.77.0.11	HD" || fail "the early device is not listed"
wait_for 130 bash -c "grep -q '^hint hidden\|^hint shown No device' '$work/state'" || fail "the countdown did not end"
wait_for 10 state_has "row SLOW	10.77.0.12	HD" || fail "the device that answered at 9.5 s is not listed"

# After the search: a device announcing itself appears on top, renames and leaves.
sim late 10.77.0.13 LATE --notify
wait_for 20 bash -c "grep '^row ' '$work/state' | head -1 | grep -qF 'LATE	10.77.0.13'" || fail "the announced device is not listed on top"
sim late 10.77.0.13 RENAMED --notify
renamed=$sim_pid
wait_for 20 state_has "row RENAMED	10.77.0.13	HD" || fail "the rename did not reach the row"
[ "$(rows)" = 3 ] || fail "the rename added a row"
kill -USR2 "$renamed"
wait_for 20 state_lacks "10.77.0.13" || fail "the device that said byebye is still listed"

# My Storage for the slow device: the opener waits for the two-second disconnect,
# and the window answers clicks meanwhile.
slow_row=$(grep '^row ' "$work/state" | grep -n 'SLOW' | cut -d: -f1)
xdotool mousemove $((wx + 60)) $((wy + $(row_y $((slow_row - 1))))) click 1
wait_for 20 bash -c "grep -q 'SLOW.*selected\$' '$work/state'" || fail "the slow device's row is not selected"
xdotool mousemove $((wx + 267)) $((wy + 221)) click 1 click 1
wait_for 20 grep -q 'gio start' "$work/calls.log" 2>/dev/null || fail "My Storage did not disconnect"
early_row=$(grep '^row ' "$work/state" | grep -n 'EARLY' | cut -d: -f1)
xdotool mousemove $((wx + 60)) $((wy + $(row_y $((early_row - 1))))) click 1
wait_for 10 bash -c "grep -q 'EARLY.*selected\$' '$work/state'" || fail "the window did not answer while My Storage ran"
grep -q 'gio end' "$work/calls.log" && fail "the click was answered only after the disconnect"
wait_for 50 grep -q '^xdg-open' "$work/calls.log" || fail "the share was not opened"
read -r _ _ ended < <(grep 'gio end' "$work/calls.log")
read -r _ path opened < <(grep '^xdg-open' "$work/calls.log")
[ "$path" = smb://10.77.0.12/ ] || fail "opened $path"
awk -v o="$opened" -v e="$ended" 'BEGIN { exit !(o >= e) }' || fail "opened at $opened before the disconnect ended at $ended"
sleep 0.5
[ "$(grep -c '^xdg-open' "$work/calls.log")" = 1 ] || fail "a double click opened the share twice"

xdotool key Escape
status_of wait "$first"
[ "$code" -eq 0 ] || fail "nimbrel exited $code"
echo "nimbrel live test passed"
