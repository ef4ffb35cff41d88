#!/usr/bin/env bash
# Runs inside scripts/lab: standard-SSDP devices simulated on side B (with
# their descriptions and admin pages), nimbrel-search on side A.
# Usage: standard_ssdp_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"

# Starts a simulator in namespace B (or $ns) and waits until it listens.
start() { start_in "${ns:-$LAB_NS_B}" "$@"; }
lab_host spoof 10.77.0.3

# A box that speaks the own protocols and standard SSDP, its admin page on
# port 5000; and another host (a MAC of its own) on .3 that answers naming
# .2's description, claims .2's UDN, and serves a description whose admin
# page is on another host.
start_box upnp
ns=$spoof start "$tools/nimbrel-upnp-sim" --address 10.77.0.3 --uuid 11112222-aaaa --name "Spoof" --http-port 5000 \
  --location "http://10.77.0.2:5000/description.xml"
ns=$spoof start "$tools/nimbrel-upnp-sim" --address 10.77.0.3 --uuid 33334444-bbbb --name "Spoof 2" --http-port 8081 \
  --presentation "http://10.77.0.2:5000/evil"

# Own sources by default: nothing changes, nothing is sent to the standard group.
check_box_and_copier ssdp "Standard SSDP"
grep -q 'Not Fetched From 10.77.0.3' "$work/all.log" || fail "the foreign LOCATION was not refused"

# The admin URL is the page the box serves on port 5000.
url=$(jq -r '.[] | select(.ip_address == "10.77.0.2") | .admin_url' "$work/all.json")
[ "$url" = "http://10.77.0.2:5000/" ] || fail "admin url $url"
page=$(ip netns exec "$LAB_NS_A" timeout 2 bash -c \
  'exec 3<>/dev/tcp/10.77.0.2/5000 && printf "GET / HTTP/1.0\r\n\r\n" >&3 && cat <&3') || fail "no page at $url"
[[ $page == *"admin page of Home NAS"* ]] || fail "page at $url: $page"

# A box only standard SSDP sees: listed with its description's names.
kill "${pids[@]}" 2>/dev/null || true
start "$tools/nimbrel-upnp-sim" --address 10.77.0.2 --uuid 55556666-cccc --name "Plain Box" --model PB-1 \
  --http-port 8080 --presentation "/webman/index.cgi"
lab_search --sources all > "$work/plain.json" 2>/dev/null
cat "$work/plain.json"
jq -e 'length == 1 and (.[0] | .device_id == "55556666-cccc" and .host_name == "Plain Box" and .product == "PB-1"
  and .vendor == "SimMaker" and .admin_url == "http://10.77.0.2:8080/webman/index.cgi")' "$work/plain.json" \
  >/dev/null || fail "standard-only box"
echo "standard ssdp lab test passed"
