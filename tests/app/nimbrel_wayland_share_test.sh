#!/usr/bin/env bash
# My Storage on Wayland against a real SMB share, end to end, run by hand (it needs
# samba, gvfs-backends and gvfs-fuse, and takes about fifteen seconds):
#
#   scripts/lab run -- tests/app/nimbrel_wayland_share_test.sh BUILD_DIR [SHOT.png]
#
# smbd serves a folder as a guest share on side B beside a simulated NAS; side A has
# a private session bus whose virtual file system mounts the share (its FUSE folder
# in the host's mount namespace, so every process here sees it); nimbrel runs on
# side A in a private headless sway, driven by keys. A program holding a file of
# the share open makes My Storage refuse, naming the share and the program (the
# screenshot of the message is kept in SHOT.png when given); once it is gone, My
# Storage unmounts the share and opens smb://ADDRESS/.
set -euo pipefail
build=$(realpath "$1")
shot=${2:-}
here=$(dirname "$(realpath "$0")")
if [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/../../scripts/with-wayland" sway "$0" "$build" "$shot"
fi
for tool in smbd /usr/libexec/gvfsd /usr/libexec/gvfsd-fuse gio wtype grim; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed; skipped"; exit 77; }
done
# The compositor's socket stays where it is when the lab's runtime folder replaces its.
export WAYLAND_DISPLAY=$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY
source "$here/lab_support.sh"

cat >"$work/bin/xdg-open" <<STUB
#!/bin/sh
printf '[%s]\n' "\$@" >>"$work/xdg-open.log"
STUB
chmod +x "$work/bin/xdg-open"

# The share, served to guests on side B's address only, NetBIOS off; guests are
# nobody, who must reach the folder through the work folder.
chmod a+x "$work"
mkdir -p "$work/share" "$work/samba"/{run,lock,state,cache,private,ncalrpc}
echo "minutes of the meeting" >"$work/share/notes.txt"
chmod -R a+rwX "$work/share"
cat >"$work/smb.conf" <<CONF
[global]
  server role = standalone server
  map to guest = Bad User
  guest account = nobody
  disable netbios = yes
  smb ports = 445
  interfaces = $LAB_ADDR_B
  bind interfaces only = yes
  pid directory = $work/samba/run
  lock directory = $work/samba/lock
  state directory = $work/samba/state
  cache directory = $work/samba/cache
  private dir = $work/samba/private
  ncalrpc dir = $work/samba/ncalrpc
  log file = $work/samba/log
  passdb backend = tdbsam:$work/samba/private/passdb.tdb
  load printers = no
  printcap name = /dev/null
  disable spoolss = yes
[share]
  path = $work/share
  guest ok = yes
  read only = no
CONF
# A session of its own: stopping, smbd signals its whole process group.
ip netns exec "$LAB_NS_B" setsid smbd --foreground --no-process-group --configfile="$work/smb.conf" &
pids+=($!)
start_in "$LAB_NS_B" "$sim" --address "$LAB_ADDR_B" --id NAS-SHARE --host NAS-SHARE --vendor Vend --product HD

# nsenter changes the network only: the FUSE folder lands in the host's mounts.
on_a=(nsenter --net="/run/netns/$LAB_NS_A")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
"${on_a[@]}" dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 50 test -S "$work/bus" || fail "no session bus"
# Started by hand: left to the bus to start on demand, the first mount hung here.
"${on_a[@]}" /usr/libexec/gvfsd >"$work/gvfsd.log" 2>&1 &
pids+=($!)
fuse=$XDG_RUNTIME_DIR/gvfs
unmount_fuse() { fusermount3 -u "$fuse" 2>/dev/null || fusermount -u "$fuse" 2>/dev/null || true; }
# The FUSE folder goes before the work folder is removed, or that would reach the share.
trap 'unmount_fuse; cleanup' EXIT
wait_for 100 mountpoint -q "$fuse" || fail "the virtual file system did not start: $(tail -3 "$work/gvfsd.log")"
uri=smb://$LAB_ADDR_B/share
timeout 30 "${on_a[@]}" gio mount -a "$uri" 2>>"$work/gio.log" ||
  fail "gio mount: $(cat "$work/gio.log")"
folder="$fuse/smb-share:server=$LAB_ADDR_B,share=share"
wait_for 50 test -e "$folder/notes.txt" || fail "the share is not in the FUSE folder"

# A program reading the notes on the share, and keeping them open.
tail -f "$folder/notes.txt" >/dev/null &
holder=$!
pids+=("$holder")

in_a "$nimbrel" 2>"$work/nimbrel.err" &
pids+=($!)
wait_for 150 state_has "row NAS-SHARE	$LAB_ADDR_B	HD" || fail "the NAS is not listed"
wait_for 150 bash -c "grep -q '^hint hidden' '$work/state'" || fail "the search did not end"
press() { wtype -s 150 "$@"; }
# Tab leads through Close, Refresh and the check box to the list, where Down selects
# the row; back from the list, past the check box, is My Storage.
press -k Tab -k Tab -k Tab -k Tab -k Down
wait_for 20 state_has "row NAS-SHARE	$LAB_ADDR_B	HD	selected" || fail "Down did not select the NAS"
press -M shift -k Tab -k Tab -m shift -k space

# Refused while the program holds the notes: the window says which share and who.
nimbrel_windows() { swaymsg -t get_tree | jq '[.. | objects | select(.app_id? == "nimbrel")] | length'; }
message_shown() { [ "$(nimbrel_windows)" -ge 2 ]; }
message_gone() { [ "$(nimbrel_windows)" -eq 1 ]; }
wait_for 150 message_shown || fail "no message about the busy share"
sleep 0.5 # its first frame on screen
if [ -n "$shot" ]; then grim "$shot"; fi
[ -e "$folder/notes.txt" ] || fail "the share was unmounted under the program holding it"
[ ! -e "$work/xdg-open.log" ] || fail "the share was opened while it could not be disconnected"

# Once the program is gone, My Storage lets the share go and opens the server.
press -k Return
wait_for 50 message_gone || fail "the message did not close"
kill "$holder"
wait "$holder" 2>/dev/null || true
press -k space
wait_for 150 test -s "$work/xdg-open.log" || fail "My Storage opened nothing"
[ "$(cat "$work/xdg-open.log")" = "[smb://$LAB_ADDR_B/]" ] || fail "opened: $(cat "$work/xdg-open.log")"
wait_for 50 test ! -e "$folder" || fail "the share is still mounted"
message_gone || fail "a message came after all"
echo "nimbrel Wayland share test passed"
