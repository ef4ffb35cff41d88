#!/usr/bin/env bash
# Runs inside scripts/lab --three: nimbrel-search on side A, which has one
# network to B (its default route) and one to C. Usage: networks_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"

# Starts a simulator in namespace $1 and waits until it listens.
sim() {
  local ns=$1 ready="$work/ready-$RANDOM"
  shift
  ip netns exec "$ns" "$tools/nimbrel-nas-sim" --ms 30000 --ready-file "$ready" "$@" &
  pids+=($!)
  for _ in $(seq 100); do [ -e "$ready" ] && return 0; sleep 0.02; done
  fail "simulator did not start: $*"
}
search() { ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" "$@"; }

# 1. Devices that answer only the probe, one on each network: both are found
# in one search.
sim "$LAB_NS_B" --no-ssdp --id ON-B --host NAS-B --record "$work/requests-b"
sim "$LAB_NS_C" --no-ssdp --id ON-C --host NAS-C --record "$work/requests-c"
search --seconds 1.2 --json --log "$work/log1.txt" > "$work/out1.json" 2>/dev/null
cat "$work/out1.json"
jq -e 'length == 2 and (map(.device_id) | sort) == ["ON-B", "ON-C"]' "$work/out1.json" >/dev/null ||
  fail "expected both networks' devices"
jq -e '.[] | select(.device_id == "ON-C") | .ip_address == "10.78.0.2"' "$work/out1.json" >/dev/null ||
  fail "device on C"
# The probe reached C from A's own address there, and three times.
[ "$(grep -c '^10.78.0.1:67 0b01' "$work/requests-c")" -eq 3 ] || fail "probes on C: $(cut -c1-20 "$work/requests-c")"
kill "${pids[@]}"
pids=()

# 2. Devices that ignore the first request of every burst are still found in
# one search, by the probe and by M-SEARCH.
sim "$LAB_NS_B" --no-ssdp --skip-first --id LOSSY-PROBE
sim "$LAB_NS_C" --no-broadcast --skip-first --id LOSSY-SSDP
search --seconds 1.2 --json > "$work/out2.json" 2>/dev/null
cat "$work/out2.json"
jq -e '(map(.device_id) | sort) == ["LOSSY-PROBE", "LOSSY-SSDP"]' "$work/out2.json" >/dev/null ||
  fail "devices that missed the first request"
echo "networks lab test passed"
