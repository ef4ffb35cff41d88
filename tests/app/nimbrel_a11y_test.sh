#!/usr/bin/env bash
# What a screen reader sees of the whole program over AT-SPI, run by scripts/lab under
# scripts/with-xvfb: a private session bus whose accessibility launcher says assistive
# technology is on, one simulated device on side B, nimbrel on side A, and
# nimbrel_a11y_check.py reading and driving the window through pyatspi.
# Usage: nimbrel_a11y_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lab_support.sh"
# The buses' sockets and the launcher's settings stay in this test's own folders.
mkdir -p "$work/config" "$work/cache"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache

ip netns exec "$LAB_NS_B" "$sim" --ms 60000 --address 10.77.0.2 --id NAS-ONE --host NAS-ONE --vendor Vend \
  --product HD100 --ready-file "$work/ready" &
pids+=($!)
wait_for 50 test -e "$work/ready" || fail "simulator did not start"

export LAB_NS_A nimbrel work here
status_of dbus-run-session -- bash -c '
  set -e
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" > /dev/null
  ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 "$nimbrel" 2> "$work/nimbrel.err" &
  program=$!
  set +e
  /usr/bin/python3 "$here/nimbrel_a11y_check.py" "$work/state"
  code=$?
  kill $program 2> /dev/null
  wait $program 2> /dev/null
  exit $code' 2> "$work/session.err"
[ "$code" -eq 0 ] || fail "the screen reader's view (exit $code): $(cat "$work/session.err")"
echo "nimbrel a11y test passed"
