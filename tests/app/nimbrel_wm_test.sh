#!/usr/bin/env bash
# The whole program under a window manager (openbox), run by scripts/lab under
# scripts/with-xvfb: where the window opens, what the keys do, and a second start
# raising a covered window but leaving a minimised one minimised.
# Usage: nimbrel_wm_test.sh BUILD_DIR
set -euo pipefail
build=$1
source "$(dirname "$0")/lab_support.sh"
command -v openbox >/dev/null || { echo "openbox is not installed; skipped"; exit 77; }
export XDG_CONFIG_HOME=$work/config

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 50 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

for host in NAS-ONE NAS-TWO NAS-THREE; do
  n=$((${#pids[@]} + 1))
  address=10.77.0.$((n + 10))
  ip -n "$LAB_NS_B" addr add "$address/24" dev "$LAB_DEV_B"
  ip netns exec "$LAB_NS_B" "$sim" --ms 60000 --address "$address" --id "$host" --host "$host" \
    --vendor Vend --product HD --no-broadcast --ready-file "$work/ready-$host" &
  pids+=($!)
  wait_for 50 test -e "$work/ready-$host" || fail "simulator $host did not start"
done

# Xvfb has one monitor: the window opens in its middle.
xdotool mousemove 900 100
in_a "$nimbrel" 2> "$work/nimbrel.err" &
first=$!
pids+=("$first")
wait_for 100 "$grab" Nimbrel > "$work/geometry" || fail "no window titled Nimbrel"
read -r wx wy ww wh _ < "$work/geometry"
[ "$wx $wy" = "$(((1024 - 328) / 2)) $(((768 - 245) / 2))" ] || fail "not centred: $wx $wy"

wait_for 120 bash -c "[ \$(grep -c '^row ' '$work/state') = 3 ]" || fail "three devices not listed"

# Down moves the selection with the buttons and the state file.
selected_is() { [ "$(grep '^row ' "$work/state" | grep -n 'selected$' | cut -d: -f1)" = "$1" ]; }
xdotool mousemove $((wx + 60)) $((wy + $(row_y 0))) click 1
wait_for 20 selected_is 1 || fail "click did not select the top row"
xdotool key Down
wait_for 20 selected_is 2 || fail "Down did not move the selection"
state_has "control 2107 shown enabled" || fail "Log In not enabled after Down"
state_has "control 2109 shown enabled" || fail "My Storage not enabled after Down"

# A window covering ours; a second start puts ours back on top of the manager's
# stacking order (listed bottom to top), leaves the focus where it was and ends with 0.
stacking_top_is() {
  local id
  id=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//')
  xprop -id "$id" WM_NAME 2>/dev/null | grep -qF "\"$1\""
}
xmessage -geometry "+$wx+$wy" "covering window" &
pids+=($!)
wait_for 50 stacking_top_is xmessage || fail "the covering window is not on top"
focused=$(xdotool getwindowfocus)
status_of in_a "$nimbrel" 2> "$work/second.err"
[ "$code" -eq 0 ] || fail "second nimbrel exited $code: $(cat "$work/second.err")"
wait_for 30 stacking_top_is Nimbrel || fail "the running window was not raised"
[ "$(xdotool getwindowfocus)" = "$focused" ] || fail "the raise moved the focus"
kill -0 "$first" || fail "the first nimbrel ended"

# A minimised window stays minimised when a second start raises it.
window=$(xdotool search --name '^Nimbrel$' | head -1)
hidden() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
xdotool windowminimize "$window"
wait_for 30 hidden || fail "the window did not minimise"
status_of in_a "$nimbrel" 2> "$work/second.err"
[ "$code" -eq 0 ] || fail "third nimbrel exited $code"
sleep 0.5
hidden || fail "the raise restored the minimised window"

# Esc ends the first one with 0.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key Escape
status_of wait "$first"
[ "$code" -eq 0 ] || fail "nimbrel exited $code"
echo "nimbrel window-manager test passed"
