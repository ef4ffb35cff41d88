#!/usr/bin/env bash
# The whole program end to end: run by scripts/lab under scripts/with-xvfb.
# Simulated devices answer on side B; nimbrel runs on side A on the Xvfb display,
# driven with xdotool and read through its state file (NIMBREL_STATE_FILE).
# Usage: nimbrel_lab_test.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/lab_support.sh"
cursor=$build/tests/app/nimbrel-pointer-cursor

# A stub opener that records its arguments.
cat > "$work/bin/xdg-open" <<STUB
#!/bin/sh
printf '[%s]' "\$@" >> "$work/xdg-open.log"
echo >> "$work/xdg-open.log"
STUB
chmod +x "$work/bin/xdg-open"

# Two simulated devices on side B: one answers only the broadcast, one only SSDP.
ip -n "$LAB_NS_B" addr add 10.77.0.3/24 dev "$LAB_DEV_B"
for device in "10.77.0.2 NAS-ONE HD100 --no-ssdp" "10.77.0.3 NAS-TWO HD200 --no-broadcast"; do
  read -r address host product only <<<"$device"
  ip netns exec "$LAB_NS_B" "$sim" --ms 60000 --address "$address" --id "$host" --host "$host" \
    --vendor Vend --product "$product" "$only" --ready-file "$work/ready-$host" &
  pids+=($!)
  wait_for 50 test -e "$work/ready-$host" || fail "simulator $host did not start"
done

in_a "$nimbrel" 2> "$work/nimbrel.err" &
first=$!
pids+=("$first")

# The window maps at its layout size with its shape.
wait_for 100 "$grab" Nimbrel > "$work/geometry" || fail "no window titled Nimbrel"
read -r wx wy ww wh shape < "$work/geometry"
[ "$ww x $wh $shape" = "328 x 245 shaped" ] || fail "window geometry: $(cat "$work/geometry")"

# The window tells the desktop who it is: class, process, machine, and its icon
# (the first of the packaged sizes is 16 x 16; it comes after the first frame).
wid=$(xdotool search --name '^Nimbrel$' | head -1)
props=$(xprop -id "$wid" WM_CLASS _NET_WM_PID WM_CLIENT_MACHINE)
grep -qxF 'WM_CLASS(STRING) = "nimbrel", "Nimbrel"' <<<"$props" || fail "class: $props"
pid=$(sed -n 's/^_NET_WM_PID(CARDINAL) = //p' <<<"$props")
# Compared as files, not as path texts: inside a chroot the kernel may name the
# executable by a path seen from outside it.
[ "/proc/$pid/exe" -ef "$nimbrel" ] || fail "pid: $props"
# No screen reader asked (there is no session bus here): the bridge is not loaded.
! grep -q libatk-bridge "/proc/$pid/maps" || fail "the accessibility bridge is loaded"
grep -qxF "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\"" <<<"$props" || fail "machine: $props"
icon_is_16() { [ "$(xprop -id "$wid" -f _NET_WM_ICON 32c ' $0 $1' _NET_WM_ICON)" = "_NET_WM_ICON(CARDINAL) 16 16" ]; }
wait_for 20 icon_is_16 || fail "no icon"

# The first search: both devices listed during the countdown, newest on top;
# after ten seconds the hint goes and only Refresh (and Close) are enabled.
wait_for 50 state_has "hint shown Searching for devices, please wait 9s..." || fail "countdown did not tick"
wait_for 120 state_has "hint hidden Searching for devices, please wait 1s..." || fail "countdown did not end"
grep -c '^row ' "$work/state" | grep -qx 2 || fail "expected two rows"
state_has "row NAS-ONE	10.77.0.2	HD100" || fail "row of NAS-ONE"
state_has "row NAS-TWO	10.77.0.3	HD200" || fail "row of NAS-TWO"
for line in "control 2103 shown enabled" "control 2107 shown disabled" "control 2108 shown enabled" \
            "control 2109 shown disabled"; do
  state_has "$line" || fail "after the countdown: $line"
done

# Clicks go to the window's own coordinates: the buttons and rows of the layout.
click() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; }

# The pointer shows a hand over a button, and the default cursor over the list.
xdotool mousemove $((wx + 200)) $((wy + 120))
sleep 0.3
wait_for 20 eval '"$cursor" > "$work/cursor-list"' || fail "no cursor over the list"
xdotool mousemove $((wx + 166)) $((wy + 221))
wait_for 20 bash -c "\"$cursor\" | grep -vxF \"\$(cat '$work/cursor-list')\" > '$work/cursor-button'" ||
  fail "the cursor over Refresh is the list's: $(cat "$work/cursor-list")"

# Refresh empties the list and searches again; the devices come back one tick later.
click 166 221
wait_for 20 state_has "hint shown Searching for devices, please wait 10s..." || fail "Refresh did not start a search"
state_has "control 2108 shown disabled" || fail "Refresh stays enabled during the countdown"
wait_for 30 bash -c "[ \$(grep -c '^row ' '$work/state') = 2 ]" || fail "devices did not come back after Refresh"

# A click on the second row selects it and enables Log In and My Storage, also
# during the countdown; Log In hands the device's address to the opener.
click 60 "$(row_y 1)"
wait_for 20 grep -q 'selected$' "$work/state" || fail "click did not select a row"
selected=$(grep 'selected$' "$work/state" | cut -f2)
state_has "control 2107 shown enabled" || fail "Log In not enabled by the click"
state_has "control 2109 shown enabled" || fail "My Storage not enabled by the click"
click 57 221
wait_for 30 test -s "$work/xdg-open.log" || fail "Log In started no opener"
[ "$(cat "$work/xdg-open.log")" = "[http://$selected]" ] || fail "opener got: $(cat "$work/xdg-open.log")"

# A second copy raises the first (here above a window covering it) and ends with 0.
# xwininfo lists the root's children from the top of the stack down.
top_is() { xwininfo -root -children 2>/dev/null | grep -E '"(Nimbrel|xmessage)"' | head -1 | grep -q "\"$1\""; }
xmessage -geometry "+$wx+$wy" "covering window" &
pids+=($!)
wait_for 50 top_is xmessage || fail "the covering window is not on top"
status_of in_a "$nimbrel" 2> "$work/second.err"
[ "$code" -eq 0 ] || fail "second nimbrel exited $code: $(cat "$work/second.err")"
wait_for 20 top_is Nimbrel || fail "the running window was not raised"
kill -0 "$first" || fail "the first nimbrel ended"

# Esc ends the first one with 0.
xdotool mousemove $((wx + 200)) $((wy + 100)) key Escape
status_of wait "$first"
[ "$code" -eq 0 ] || fail "nimbrel exited $code"
echo "nimbrel lab test passed"
