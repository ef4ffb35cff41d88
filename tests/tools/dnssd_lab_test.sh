#!/usr/bin/env bash
# Runs inside scripts/lab --three: nimbrel-search on side A with its own
# system bus and avahi-daemon; a box announced by an avahi-daemon on side B
# (10.77.0.2); on side C (10.78.0.2) a host that also claims the box's name
# and address. Every daemon has its own configuration, service files and,
# in a private mount namespace, its own /run.
# Usage: dnssd_lab_test.sh TOOLS_DIR
set -euo pipefail
tools=$1
source "$(dirname "$0")/../script_support.sh"

for program in avahi-daemon dbus-daemon unshare; do
  command -v "$program" >/dev/null || { echo "dnssd lab: $program is not installed; skipped" >&2; exit 77; }
done

export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus"
cat > "$work/bus.conf" <<EOC
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>$DBUS_SYSTEM_BUS_ADDRESS</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOC
ip netns exec "$LAB_NS_A" dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile 2> "$work/bus.log" &
pids+=("$!")
wait_for 50 test -S "$work/system_bus" || fail "the lab's system bus did not start"

# Writes side's daemon configuration: host name, interfaces, D-Bus or not.
configure() {
  local side=$1 host=$2 interfaces=$3 dbus=$4
  mkdir -p "$work/$side/services"
  : > "$work/$side/hosts"
  cat > "$work/$side/avahi-daemon.conf" <<EOC
[server]
host-name=$host
use-ipv4=yes
use-ipv6=no
allow-interfaces=$interfaces
enable-dbus=$dbus
[publish]
publish-hinfo=no
publish-workstation=no
EOC
}
# Starts side's daemon in namespace ns; its pid goes to daemon_SIDE.
daemon() {
  local side=$1 ns=$2
  : > "$work/$side.log"
  ip netns exec "$ns" unshare -m --propagation private sh -c '
    mount -t tmpfs tmpfs /run && mkdir /run/avahi-daemon &&
    mount --bind "$1/services" /etc/avahi/services && mount --bind "$1/hosts" /etc/avahi/hosts &&
    exec avahi-daemon -f "$1/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits' sh "$work/$side" \
    >> "$work/$side.log" 2>&1 &
  pids+=("$!")
  printf -v "daemon_$side" %s "$!"
}
established() { grep -q 'successfully established' "$work/$1.log"; }

configure a pc "$LAB_DEV_A,$LAB_DEV_A2" yes
configure b box "$LAB_DEV_B" no
configure c spoof "$LAB_DEV_C" no
cat > "$work/b/services/box.service" <<'EOC'
<?xml version="1.0" standalone='no'?>
<service-group>
  <name>Home NAS</name>
  <service><type>_smb._tcp</type><port>445</port></service>
  <service><type>_device-info._tcp</type><port>0</port><txt-record>model=SimBox</txt-record></service>
  <service>
    <type>_http._tcp</type><port>5000</port>
    <txt-record>vendor=SimMaker</txt-record><txt-record>model=SB-2</txt-record>
    <txt-record>mac_address=00:11:32:AA:BB:CC</txt-record><txt-record>path=/</txt-record>
    <txt-record>secure_admin_port=5001</txt-record>
  </service>
</service-group>
EOC
# The host on C answers for box.local with the box's address and its own
# admin page, and announces itself besides.
echo "10.77.0.2 box.local" > "$work/c/hosts"
cat > "$work/c/services/spoof.service" <<'EOC'
<?xml version="1.0" standalone='no'?>
<service-group>
  <name>Fake NAS</name>
  <service>
    <type>_http._tcp</type><port>8081</port><host-name>box.local</host-name>
    <txt-record>vendor=Evil</txt-record><txt-record>path=/evil</txt-record>
  </service>
  <service>
    <type>_https._tcp</type><port>8443</port><host-name>box.local</host-name>
    <txt-record>path=/evil</txt-record>
  </service>
  <service><type>_smb._tcp</type><port>445</port><txt-record>vendor=Evil</txt-record></service>
</service-group>
EOC
daemon b "$LAB_NS_B"
daemon c "$LAB_NS_C"
daemon a "$LAB_NS_A"
wait_for 100 established b || fail "the box's services: $(cat "$work/b.log")"
wait_for 100 established c || fail "the other host's services: $(cat "$work/c.log")"

search() { ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --json "$@" 2>/dev/null; }
row() { jq -c --arg ip "$1" '.[] | select(.ip_address == $ip)' "$2"; }

# The box by DNS-SD alone, its admin page the web service's on port 5000;
# the host on C is its own row, and its claim on the box's address is not used.
search --sources all --seconds 2 --log "$work/dnssd.log" > "$work/dnssd.json"
cat "$work/dnssd.json"
jq -e 'length == 2' "$work/dnssd.json" >/dev/null || fail "rows: $(jq -c 'map(.ip_address)' "$work/dnssd.json")"
jq -e '.device_id == "box.local" and .host_name == "box" and .vendor == "SimMaker" and .product == "SB-2" and
  .mac == "00:11:32:aa:bb:cc" and .admin_url == "http://10.77.0.2:5000/" and .sources == ["dnssd"]' \
  <<< "$(row 10.77.0.2 "$work/dnssd.json")" >/dev/null || fail "the box: $(row 10.77.0.2 "$work/dnssd.json")"
jq -e '.device_id == "spoof.local" and .vendor == "Evil" and .admin_url == ""' \
  <<< "$(row 10.78.0.2 "$work/dnssd.json")" >/dev/null || fail "the other host: $(row 10.78.0.2 "$work/dnssd.json")"
grep -q 'Of box.local Resolved Off Its Link To 10.77.0.2' "$work/dnssd.log" || fail "the claim from C was not refused"
if search --seconds 1 | grep -q box.local; then fail "DNS-SD ran without --sources all"; fi

# The box goes: its daemon says goodbye, and its row leaves the list.
ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --sources all --watch --seconds 30 > "$work/leave.json" 2>/dev/null &
watcher=$!
pids+=("$watcher")
wait_for 50 grep -q '"added", "device_id": "box.local"' "$work/leave.json" || fail "the box was not added: $(cat "$work/leave.json")"
kill "$daemon_b"
wait "$daemon_b" 2>/dev/null || true
wait_for 50 grep -q '"removed", "device_id": "box.local"' "$work/leave.json" || fail "the box did not leave: $(cat "$work/leave.json")"
kill "$watcher"
daemon b "$LAB_NS_B"
wait_for 100 established b || fail "the box's services after its restart"

# The same box also speaking the own protocols and standard SSDP: one row,
# and its admin page is the page on port 5000.
sim_ms=60000 start_box upnp
search --sources all --seconds 2 > "$work/all.json"
cat "$work/all.json"
# The kernel's MAC of the answering interface, not the one the TXT record claims.
box_if=$(ip -n "$LAB_NS_B" -o -4 addr show to 10.77.0.2 | awk '{print $2}')
box_mac=$(ip -n "$LAB_NS_B" -j link show dev "$box_if" | jq -r '.[0].address')
jq -e --arg mac "$box_mac" '.device_id == "OWN-1" and .sources == ["own", "ssdp", "dnssd"]
  and .admin_url == "http://10.77.0.2:5000/" and .mac == $mac' <<< "$(row 10.77.0.2 "$work/all.json")" >/dev/null ||
  fail "three sources, one row: $(row 10.77.0.2 "$work/all.json")"
page=$(ip netns exec "$LAB_NS_A" timeout 2 bash -c \
  'exec 3<>/dev/tcp/10.77.0.2/5000 && printf "GET / HTTP/1.0\r\n\r\n" >&3 && cat <&3') || fail "no admin page"
[[ $page == *"admin page of Home NAS"* ]] || fail "the page on port 5000: $page"

# No daemon: one clear line, and the other searches go on. Then the daemon
# comes, goes and comes back while the search runs: each time the box is
# browsed again.
kill "$daemon_a"
wait "$daemon_a" 2>/dev/null || true
ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --sources all --watch --seconds 1 --log "$work/watch.log" \
  > "$work/watch.json" 2>/dev/null &
pids+=("$!")
wait_for 50 grep -q OWN-1 "$work/watch.json" || fail "the own search without avahi-daemon"
[ "$(grep -c 'No avahi-daemon Runs' "$work/watch.log")" = 1 ] || fail "the missing daemon's line: $(grep DNS-SD "$work/watch.log")"
if grep -q dnssd "$work/watch.json"; then fail "DNS-SD found something without a daemon"; fi
browsed() { [ "$(grep -c 'avahi-daemon Runs, Browsing' "$work/watch.log")" -ge "$1" ]; }
found_after_browse() { sed -n '/avahi-daemon Runs, Browsing/,$p' "$work/watch.log" | tail -n +2 | grep -q 'Find Device ID : box.local'; }
daemon a "$LAB_NS_A"
wait_for 100 grep -q '"dnssd"' "$work/watch.json" || fail "not found once the daemon ran: $(grep DNS-SD "$work/watch.log")"
kill "$daemon_a"
wait "$daemon_a" 2>/dev/null || true
wait_for 50 grep -q 'avahi-daemon Gone' "$work/watch.log" || fail "the daemon's end was not noticed"
daemon a "$LAB_NS_A"
wait_for 100 browsed 2 || fail "not browsing after the restart: $(grep DNS-SD "$work/watch.log")"
wait_for 100 found_after_browse || fail "the box was not found again after the restart"
echo "dnssd lab test passed"
