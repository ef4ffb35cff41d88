#!/usr/bin/env bash
# Runs inside scripts/lab: SSDP devices simulated on side B, nimbrel-search
# on side A with its per-address workers. Usage: ssdp_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"


# Starts a simulator on side B (or in namespace $ns) and waits until it
# listens; $! is the simulator itself (ip netns exec execs it), --ms bounds its life.
sim() {
  local ready="$work/ready-$RANDOM"
  ip netns exec "${ns:-$LAB_NS_B}" "$tools/nimbrel-nas-sim" --no-broadcast --ms 30000 --ready-file "$ready" "$@" &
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

# 4. A hostile host on 10.77.0.3 answers every search many times, naming the
# real device's address and other hosts' in LOCATION: it gets one row of its
# own, and the real device keeps its row and its texts. The hostile host has
# a MAC of its own: one MAC at two addresses would be one device.
lab_host hostile 10.77.0.3
sim --id REAL --host REAL-NAS --product HD100
ns=$hostile sim --address 10.77.0.3 --location http://10.77.0.2:8080/ --id EVIL --host EVIL-NAS
for n in $(seq 1 10); do
  ns=$hostile sim --address 10.77.0.3 --location "http://10.1.0.$n:8080/" --id "EVIL$n" --host "EVIL-$n"
done
search --seconds 1.2 --json --log "$work/log4.txt" > "$work/out4.json" 2>/dev/null
cat "$work/out4.json"
jq -e 'length == 2' "$work/out4.json" >/dev/null || fail "hostile host: $(jq -c 'map(.ip_address)' "$work/out4.json")"
jq -e '.[] | select(.ip_address == "10.77.0.2") | .device_id == "REAL" and .host_name == "REAL-NAS"' \
  "$work/out4.json" >/dev/null || fail "the real device lost its row or its texts"
grep -q 'Location Host 10.77.0.2 Is Not The Sender 10.77.0.3, Sender Taken' "$work/log4.txt" ||
  fail "the forged location is not logged"
# Gone before the next search, which must not hear them.
kill "${pids[@]}" 2>/dev/null || true
wait "${pids[@]}" 2>/dev/null || true

# 5. --watch prints each change as one JSON line while it happens, and ends
# cleanly on SIGTERM.
ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --watch --seconds 1 > "$work/watch.jsonl" &
watch_pid=$!
pids+=("$watch_pid")
sleep 0.3
sim --notify --id WATCH-1 --host NAS-W
wait_for 30 grep -q '"added"' "$work/watch.jsonl" || fail "watch: no added line"
kill "$sim_pid"
wait_for 30 grep -q '"removed"' "$work/watch.jsonl" || fail "watch: no removed line: $(cat "$work/watch.jsonl")"
kill -TERM "$watch_pid"
status_of wait "$watch_pid"
[ "$code" -eq 0 ] || fail "watch ended with $code"
cat "$work/watch.jsonl"
jq -s -e 'length == 2 and .[0].change == "added" and .[0].device_id == "WATCH-1" and .[0].host_name == "NAS-W" and
  .[1].change == "removed" and .[1].device_id == "WATCH-1"' "$work/watch.jsonl" >/dev/null || fail "watch lines"
echo "ssdp lab test passed"
