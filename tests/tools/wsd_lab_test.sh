#!/usr/bin/env bash
# Runs inside scripts/lab: WS-Discovery hosts simulated on side B (with their
# metadata and admin pages), nimbrel-search on side A.
# Usage: wsd_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"

ip -n "$LAB_NS_B" addr add 10.77.0.3/24 dev "$LAB_DEV_B"

# A box on .2 that speaks the own protocols and WS-Discovery, its admin page
# on port 5000; a second box on .2's network that needs a Resolve; and a host
# on .3 that claims .2's endpoint with XAddrs on .2, so that its row would
# take .2's name if the search followed them.
start_box
start_in "$LAB_NS_B" "$tools/nimbrel-wsd-sim" --address 10.77.0.2 --uuid 0a0b0c0d-1111-4222-8333-444455556666 --name HOMENAS \
  --model NS-220 --presentation "http://10.77.0.2:5000/" --http-port 5000
start_in "$LAB_NS_B" "$tools/nimbrel-wsd-sim" --address 10.77.0.3 --uuid 0a0b0c0d-1111-4222-8333-444455556666 --name SPOOF \
  --spoof 10.77.0.2 --http-port 5000

check_box_and_copier wsd WS-Discovery
jq -e '.[] | select(.ip_address == "10.77.0.3") | .host_name == ""' "$work/all.json" >/dev/null ||
  fail "the copying host's row has the box's name"
grep -q 'XAddrs http://10.77.0.2:5000/.* Not On 10.77.0.3, Not Fetched' "$work/all.log" ||
  fail "the foreign XAddrs were not refused"

# The admin URL is the page the box serves on port 5000.
page=$(ip netns exec "$LAB_NS_A" timeout 2 bash -c \
  'exec 3<>/dev/tcp/10.77.0.2/5000 && printf "GET / HTTP/1.0\r\n\r\n" >&3 && cat <&3') || fail "no admin page"
[[ $page == *"admin page of HOMENAS"* ]] || fail "admin page: $page"

# A host only WS-Discovery sees, whose matches name no address: a Resolve
# gives them; its relative admin page is read against them.
kill "${pids[@]}" 2>/dev/null || true
start_in "$LAB_NS_B" "$tools/nimbrel-wsd-sim" --address 10.77.0.2 --uuid 77778888-aaaa-4bbb-8ccc-ddddeeeeffff --name FILER \
  --workgroup HOME --model FX-2 --presentation "/admin/" --resolve-only
lab_search --sources all --log "$work/resolve.log" > "$work/resolve.json" 2>/dev/null
cat "$work/resolve.json"
jq -e 'length == 1 and (.[0] | .device_id == "77778888-aaaa-4bbb-8ccc-ddddeee" and .host_name == "FILER"
  and .product == "FX-2" and .vendor == "SimMaker" and .sources == ["wsd"]
  and .admin_url == "http://10.77.0.2:5357/admin/")' "$work/resolve.json" >/dev/null || fail "resolved host"
echo "wsd lab test passed"
