#!/usr/bin/env bash
# Runs inside scripts/lab: one box on side B that answers the own protocols on
# one address and standard SSDP on another (one MAC), and a host of its own
# that copies the box's identifiers; nimbrel-search on side A.
# Usage: merge_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"

ip -n "$LAB_NS_B" addr add 10.77.0.4/24 dev "$LAB_DEV_B"
lab_host spoof 10.77.0.3
box_mac=$(mac_of "$LAB_NS_B" "$LAB_DEV_B")
spoof_mac=$(mac_of "$spoof" mv0)
[ -n "$box_mac" ] && [ -n "$spoof_mac" ] && [ "$box_mac" != "$spoof_mac" ] || fail "macs: $box_mac $spoof_mac"

start_box
start_in "$LAB_NS_B" "$tools/nimbrel-upnp-sim" --address 10.77.0.4 --uuid 11112222-aaaa --name "Home NAS" \
  --presentation "http://10.77.0.4:5000/"
# The other host names itself by the box's identifiers and points at its page.
start_in "$spoof" "$tools/nimbrel-nas-sim" --address 10.77.0.3 --no-broadcast --id OWN-1 --host HOMENAS \
  --product NS-220
start_in "$spoof" "$tools/nimbrel-upnp-sim" --address 10.77.0.3 --uuid 11112222-aaaa --name "Home NAS" \
  --presentation "http://10.77.0.4:5000/evil"

# The neighbour table knows the hosts this PC has talked to.
for address in 10.77.0.2 10.77.0.3 10.77.0.4; do
  ip netns exec "$LAB_NS_A" bash -c "echo > /dev/udp/$address/9" || true
  wait_for 30 bash -c "ip -n '$LAB_NS_A' neigh show $address | grep -q lladdr" || fail "no neighbour $address"
done

ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --seconds 1.5 --json --sources all > "$work/all.json" 2>/dev/null
cat "$work/all.json"
jq -e 'length == 2' "$work/all.json" >/dev/null || fail "rows: $(jq -c 'map(.ip_address)' "$work/all.json")"
jq -e --arg mac "$box_mac" '.[] | select(.ip_address == "10.77.0.2") | .device_id == "OWN-1" and
  .host_name == "HOMENAS" and .sources == ["own", "ssdp"] and .mac == $mac and
  .admin_url == "http://10.77.0.4:5000/"' "$work/all.json" >/dev/null || fail "the box is not one row"
jq -e --arg mac "$spoof_mac" '.[] | select(.ip_address == "10.77.0.3") | .sources == ["own", "ssdp"] and
  .mac == $mac and .admin_url == ""' "$work/all.json" >/dev/null || fail "the other host's row"

# Log In's page is the one the box serves on port 5000.
page=$(ip netns exec "$LAB_NS_A" timeout 2 bash -c \
  'exec 3<>/dev/tcp/10.77.0.4/5000 && printf "GET / HTTP/1.0\r\n\r\n" >&3 && cat <&3') || fail "no admin page"
[[ $page == *"admin page of Home NAS"* ]] || fail "admin page: $page"
echo "merge lab test passed"
