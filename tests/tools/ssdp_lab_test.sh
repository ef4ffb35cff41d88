#!/usr/bin/env bash
# Runs inside scripts/lab: SSDP devices simulated on side B, nimbrel-search
# on side A with its per-address workers. Usage: ssdp_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"


# Starts a simulator on side B and waits until it listens; $! is the
# simulator itself (ip netns exec execs it), --ms bounds its life.
sim() {
  local ready="$work/ready-$RANDOM"
  ip netns exec "$LAB_NS_B" "$tools/nimbrel-nas-sim" --no-broadcast --ms 30000 --ready-file "$ready" "$@" &
  sim_pid=$!
  pids+=("$sim_pid")
  for _ in $(seq 100); do [ -e "$ready" ] && return 0; sleep 0.02; done
  fail "simulator did not start: $*"
}
search() { ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" "$@"; }

# 1. A response, answered to every worker's search; per-address workers on
# 10.77.0.1:1530 and 10.77.0.4:1550, and a third address between cycles.
ip -n "$LAB_NS_A" addr add 10.77.0.4/24 dev "$LAB_DEV_A"
sim --record "$work/requests" --id 0011-22 --vendor VendorA --host NAS-1 --product HD100 --extra rev2/b
( sleep 0.5; ip -n "$LAB_NS_A" addr add 10.77.0.5/24 dev "$LAB_DEV_A" ) &
search --seconds 1 --cycles 2 --json --log "$work/log1.txt" > "$work/out1.json" 2>/dev/null
cat "$work/out1.json"
jq -e 'length == 1 and (.[0] | .device_id == "0011-22" and .ip_address == "10.77.0.2" and
  .os_version == "2.1" and .vendor == "VendorA" and .host_name == "NAS-1" and .product == "HD100" and
  .extra_info == "rev2/b" and .kind == 1)' "$work/out1.json" >/dev/null || fail "response entry"
for worker in "1530 : Init Search Device Work Thread Value, strIP : 10.77.0.1, nPort : 1530" \
              "1550 : Init Search Device Work Thread Value, strIP : 10.77.0.4, nPort : 1550" \
              "1570 : Init Search Device Work Thread Value, strIP : 10.77.0.5, nPort : 1570" \
              "1530 : Handle Mulitcast Recive Information Success, type = 1" \
              "1900 : Handle Mulitcast Recive Information Success, type = 1"; do
  grep -q "SendThread $worker" "$work/log1.txt" || fail "log lacks: $worker"
done

# Every search on the wire: the 129 bytes, from each worker's own address and port.
msearch=$(printf 'M-SEARCH * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\nST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\nMAN: "ssdp:discover"\r\nMX: 3\r\n\r\n' | od -An -v -tx1 | tr -d ' \n')
[ ${#msearch} -eq 258 ] || fail "expected request is not 129 bytes"
for source in 10.77.0.1:1900 10.77.0.1:1530 10.77.0.4:1550 10.77.0.5:1570; do
  grep -qx "$source $msearch" "$work/requests" || fail "no exact M-SEARCH from $source"
done
if grep -v " $msearch\$" "$work/requests"; then fail "other requests on the wire"; fi
kill "$sim_pid"

# 2. ssdp:alive adds a device of kind 2 ...
search --seconds 1 --json > "$work/out2.json" &
search_pid=$!
sleep 0.3
sim --notify --id ALIVE-1 --host NAS-A
wait "$search_pid"
jq -e 'length == 1 and .[0].device_id == "ALIVE-1" and .[0].kind == 2' "$work/out2.json" >/dev/null ||
  fail "alive: $(cat "$work/out2.json")"
kill "$sim_pid"

# ... and its ssdp:byebye removes it again.
search --seconds 1.2 --json --log "$work/log3.txt" > "$work/out3.json" 2>/dev/null &
search_pid=$!
sleep 0.3
sim --notify --id BYE-1 --host NAS-B
sleep 0.3
kill "$sim_pid"
status_of wait "$search_pid"
[ "$code" -eq 1 ] || fail "exit status $code with no device left"
grep -q 'Success, type = 2' "$work/log3.txt" || fail "alive not accepted"
grep -q 'Success, type = 4' "$work/log3.txt" || fail "byebye not accepted"
jq -e 'length == 0' "$work/out3.json" >/dev/null || fail "byebye left: $(cat "$work/out3.json")"
echo "ssdp lab test passed"
