#!/usr/bin/env bash
# Runs inside scripts/lab: nimbrel-nas-sim devices on side B, nimbrel-search
# on side A. Usage: search_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"

in_a() { ip netns exec "$LAB_NS_A" "$@"; }

# Starts a simulator on side B and waits until it listens. ip netns exec
# execs the simulator, so $! is the simulator itself; --ms bounds its life
# even if this script is killed.
sim() {
  local ready="$work/ready-$RANDOM"
  ip netns exec "$LAB_NS_B" "$tools/nimbrel-nas-sim" --ms 30000 --ready-file "$ready" "$@" &
  pids+=($!)
  for _ in $(seq 100); do [ -e "$ready" ] && return 0; sleep 0.02; done
  fail "simulator did not start: $*"
}

ip -n "$LAB_NS_B" addr add 10.77.0.3/24 dev "$LAB_DEV_B"
sim --no-ssdp --record "$work/requests" --text "id=A1&host=NAS1&vendor=V&product=P2"
sim --no-ssdp --address 10.77.0.3 --id B7 --host "NAS-2" --vendor Vend --product HD200 --delay-ms 100
sim --no-ssdp --address 10.77.0.3 --opcode 13 --id WRONG
sim --no-ssdp --address 10.77.0.3 --length 147 --id SHORT

in_a "$tools/nimbrel-search" --seconds 0.6 --json > "$work/out.json"
cat "$work/out.json"
jq -e 'length == 2' "$work/out.json" >/dev/null || fail "expected two devices"
jq -e '.[] | select(.ip_address == "10.77.0.2") |
  .device_id == "A1" and .host_name == "NAS1" and .vendor == "V" and .product == "P2" and
  .extra_info == "" and .os_version == "" and .kind == 1 and .lifetime == 60 and .age == 0' \
  "$work/out.json" >/dev/null || fail "device A1 fields"
jq -e '.[] | select(.ip_address == "10.77.0.3") | .device_id == "B7" and .host_name == "NAS-2"' \
  "$work/out.json" >/dev/null || fail "device B7 fields"

# The probe on the wire, from port 67: 0B 01 00 00 FF FF FF FF and 140 zero bytes.
expected="10.77.0.1:67 0b010000ffffffff$(printf '0%.0s' $(seq 280))"
[ "$(head -1 "$work/requests")" = "$expected" ] || fail "request: $(head -1 "$work/requests")"

# The default output: aligned columns; the log goes to its file and stderr.
in_a "$tools/nimbrel-search" --seconds 0.3 --log "$work/log.txt" > "$work/out.txt" 2> "$work/err.txt"
cat "$work/out.txt"
head -1 "$work/out.txt" | grep -q '^HOST NAME  *IP ADDRESS  *PRODUCT  *IDENTIFIER$' || fail "column header"
grep -q '^NAS1  *10\.77\.0\.2  *P2  *A1$' "$work/out.txt" || fail "column row"
grep -q 'SendThread 67 : Send Broadcast Search Command  \*\[' "$work/log.txt" || fail "log file"
grep -q 'SendThread 67 : Send Broadcast Search Command' "$work/err.txt" || fail "log copy on stderr"
# The closing line comes once, after the workers' exit messages (their
# threads may still add their last lines after it).
exit_at=$(grep -n 'SendThread 67 : Exit Search Device Tread' "$work/log.txt" | cut -d: -f1)
close_at=$(grep -n -- '^------Exit Log System-------' "$work/log.txt" | cut -d: -f1)
[ -n "$exit_at" ] && [ "$(echo "$close_at" | wc -w)" -eq 1 ] && [ "$close_at" -gt "$exit_at" ] ||
  fail "closing line"

# Nothing found: exit status 1, no rows on stdout, and on stderr only the causes
# that apply. A network of its own without any address: no network at all.
status_of unshare --net "$tools/nimbrel-search" --seconds 0.1 > "$work/none.txt" 2> "$work/none-err.txt"
[ "$code" -eq 1 ] || fail "exit status $code with nothing found: $(cat "$work/none-err.txt")"
[ ! -s "$work/none.txt" ] || fail "output with nothing found: $(cat "$work/none.txt")"
grep -q 'no local IPv4 address is up' "$work/none-err.txt" && ! grep -q 'firewall' "$work/none-err.txt" ||
  fail "nothing-found message without a network: $(cat "$work/none-err.txt")"
# A network of its own with one address and no device, searched as root (port
# 67 bound, so the privilege is not named) and as nobody (it is).
# Usage: nothing_found PROGRAM SETPRIV_OPTION...
nothing_found() {
  local program=$1; shift
  status_of unshare --net sh -c 'ip link add v0 type veth peer name v1 && ip addr add 10.99.0.1/24 dev v0 &&
    ip link set v0 up && ip link set v1 up && ip route add default dev v0 && exec setpriv "$@"' \
    sh "$@" "$program" --seconds 0.1 > "$work/none.txt" 2> "$work/none-err.txt"
  [ "$code" -eq 1 ] || fail "exit status $code with nothing found: $(cat "$work/none-err.txt")"
  grep -q 'no device on this network' "$work/none-err.txt" || fail "nothing-found message: $(cat "$work/none-err.txt")"
}
nothing_found "$tools/nimbrel-search" --reuid=0
grep -q 'allow incoming UDP to ports 67, 1900, 1530 ' "$work/none-err.txt" && ! grep -q 'setcap' "$work/none-err.txt" ||
  fail "nothing-found message as root: $(cat "$work/none-err.txt")"
# nobody may not enter the build tree (a checkout under /root): a copy it can run.
mkdir -m 755 "$work/public"
chmod 711 "$work"
cp "$tools/nimbrel-search" "$work/public/"
nothing_found "$work/public/nimbrel-search" --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all
grep -q 'allow incoming UDP to ports 1900, 1530 ' "$work/none-err.txt" &&
  grep -q "sudo setcap cap_net_bind_service=+ep $work/public/nimbrel-search\$" "$work/none-err.txt" ||
  fail "nothing-found message without the privilege: $(cat "$work/none-err.txt")"

"$tools/nimbrel-search" --version | grep -qx 'nimbrel-search [0-9]*\.[0-9]*\.[0-9]*' || fail "--version"

# Bad arguments: a message and exit code 2.
set +e
in_a "$tools/nimbrel-search" --seconds x 2> "$work/bad.txt"
code=$?
set -e
[ "$code" -eq 2 ] || fail "exit code $code on bad arguments"
grep -q -- '--seconds' "$work/bad.txt" || fail "message on bad arguments"
echo "search lab test passed"
