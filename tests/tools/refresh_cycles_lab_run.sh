#!/usr/bin/env bash
# Long run, outside the test suite: 200 Refresh-like search cycles against
# three simulated devices (broadcast only, SSDP answer, SSDP announcer); every
# cycle must list all three.
#   scripts/lab run -- tests/tools/refresh_cycles_lab_run.sh TOOLS_DIR [CYCLES]
set -euo pipefail
tools=$1
cycles=${2:-200}
source "$(dirname "$0")/../script_support.sh"

sim() {
  local ready="$work/ready-$RANDOM"
  ip netns exec "$LAB_NS_B" "$tools/nimbrel-nas-sim" --ready-file "$ready" "$@" &
  pids+=($!)
  for _ in $(seq 100); do [ -e "$ready" ] && return 0; sleep 0.02; done
  fail "simulator did not start: $*"
}
ip -n "$LAB_NS_B" addr add 10.77.0.3/24 dev "$LAB_DEV_B"
ip -n "$LAB_NS_B" addr add 10.77.0.4/24 dev "$LAB_DEV_B"
sim --no-ssdp --id BROADCAST-1 --host NAS-ONE
sim --no-broadcast --address 10.77.0.3 --id SSDP-2 --host NAS-TWO
sim --no-broadcast --notify --address 10.77.0.4 --id ANNOUNCER-3 --host NAS-THREE

ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --refresh --cycles "$cycles" --seconds 1 \
  --log "$work/log.txt" > /dev/null 2> "$work/cycles.txt" || true
# How many cycles listed how many devices.
grep '^cycle ' "$work/cycles.txt" | sed 's/.*: //' | sort | uniq -c >&2
short=$(grep -c '^cycle .*: [0-2] devices' "$work/cycles.txt" || true)
total=$(grep -c '^cycle ' "$work/cycles.txt" || true)
echo "cycles: $total, with fewer than three devices: $short"
[ "$total" -eq "$cycles" ] && [ "$short" -eq 0 ] || {
  grep '^cycle .*: [0-2] devices' "$work/cycles.txt" | head >&2
  cp "$work/log.txt" /tmp/refresh-cycles-log.txt
  fail "some cycles missed a device (log kept in /tmp/refresh-cycles-log.txt)"
}
