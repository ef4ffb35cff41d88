#!/usr/bin/env bash
# What a screen reader sees of the whole program over AT-SPI, run by scripts/lab under
# scripts/with-xvfb: a private session bus whose accessibility launcher says assistive
# technology is on, one simulated device on side B, nimbrel on side A, and
# nimbrel_a11y_check.py reading and driving the window through pyatspi.
# Usage: nimbrel_a11y_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../script_support.sh"

# The buses and their sockets live in this test's own runtime folder.
mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run NIMBREL_STATE_FILE=$work/state

ip netns exec "$LAB_NS_B" "$build/tools/nimbrel-nas-sim" --ms 60000 --address 10.77.0.2 --id NAS-ONE \
  --host NAS-ONE --vendor Vend --product HD100 --ready-file "$work/ready" &
pids+=($!)
wait_for 50 test -e "$work/ready" || fail "simulator did not start"

status_of dbus-run-session -- bash -c '
  set -e
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" > /dev/null
  ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 "$1/app/nimbrel" 2> "$2/nimbrel.err" &
  nimbrel=$!
  set +e
  /usr/bin/python3 "$3/nimbrel_a11y_check.py" "$2/state"
  code=$?
  kill $nimbrel 2> /dev/null
  wait $nimbrel 2> /dev/null
  exit $code' _ "$build" "$work" "$here" 2> "$work/session.err"
if [ "$code" -ne 0 ]; then
  cat "$work/nimbrel.err" "$work/session.err" >&2 || true
  fail "the screen reader's view (exit $code)"
fi
echo "nimbrel a11y test passed"
