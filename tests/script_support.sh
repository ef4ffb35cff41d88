# Sourced by the shell tests. Gives a work folder that is removed at exit
# together with every background process listed in pids, and small helpers.
work=$(mktemp -d)
pids=()
hosts=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for ns in "${hosts[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Runs a command (or waits for a process: status_of wait PID) and leaves its exit
# status in code, whatever it is, under set -e.
status_of() {
  set +e
  "$@"
  code=$?
  set -e
}

# Starts a simulator (a command that takes --ms and --ready-file) in network
# namespace $1 for at most sim_ms milliseconds (30 s unless set), and waits
# until it listens.
start_in() {
  local ns=$1 ready="$work/ready-$RANDOM"
  shift
  ip netns exec "$ns" "$@" --ms "${sim_ms:-30000}" --ready-file "$ready" &
  pids+=("$!")
  wait_for 50 test -e "$ready" || fail "simulator did not start: $*"
}

# Inside scripts/lab: one more host on side B's network, with a MAC of its own
# (a macvlan on B's veth, in a namespace of its own), at address $2; the
# namespace's name is left in $1. Removed at exit.
lab_host() {
  local -n name=$1
  name="$LAB_NS_B-h${#hosts[@]}"
  local dev="mv${#hosts[@]}"
  ip netns add "$name"
  hosts+=("$name")
  ip -n "$LAB_NS_B" link add "$dev" link "$LAB_DEV_B" type macvlan mode bridge
  ip -n "$LAB_NS_B" link set "$dev" netns "$name"
  ip -n "$name" link set lo up
  ip -n "$name" addr add "$2/$LAB_PREFIX" dev "$dev"
  ip -n "$name" link set "$dev" up
  ip -n "$name" route add 224.0.0.0/4 dev "$dev"
}

# The MAC of a namespace's interface, as the neighbour table writes it.
mac_of() { ip -n "$1" -o link show "$2" | sed -n 's/.*link\/ether \([0-9a-f:]*\).*/\1/p'; }

# The box that the lab tests of other devices' searches share, on side B at
# 10.77.0.2 (simulators from $tools): it answers the own protocols as OWN-1
# named HOMENAS and, given "upnp", standard SSDP as "Home NAS" with its admin
# page on port 5000.
start_box() {
  start_in "$LAB_NS_B" "$tools/nimbrel-nas-sim" --address 10.77.0.2 --no-broadcast --id OWN-1 --host HOMENAS \
    --product NS-220
  if [ "${1:-}" = upnp ]; then
    start_in "$LAB_NS_B" "$tools/nimbrel-upnp-sim" --address 10.77.0.2 --uuid 11112222-aaaa --name "Home NAS" \
      --model NS-220 --presentation "http://10.77.0.2:5000/"
  fi
}

# nimbrel-search on side A for 1.5 s, as JSON.
lab_search() { ip netns exec "$LAB_NS_A" "$tools/nimbrel-search" --seconds 1.5 --json "$@"; }

# With start_box running and a host at 10.77.0.3 that copies it over the
# search whose JSON source is $1 and whose log lines name $2: the own sources
# alone list the box and never start that search; all sources list the box
# once, seen by both, with its page on port 5000, and the copier as a row of
# its own without a page. Leaves all.json and all.log in $work.
check_box_and_copier() {
  local source=$1 logged=$2
  lab_search --log "$work/own.log" > "$work/own.json" 2>/dev/null
  cat "$work/own.json"
  jq -e 'length == 1 and .[0].device_id == "OWN-1" and .[0].sources == ["own"] and .[0].admin_url == ""' \
    "$work/own.json" >/dev/null || fail "own sources"
  if grep -q "$logged" "$work/own.log"; then fail "the $logged search ran without --sources all"; fi

  lab_search --sources all --log "$work/all.log" > "$work/all.json" 2>/dev/null
  cat "$work/all.json"
  jq -e 'length == 2' "$work/all.json" >/dev/null || fail "rows: $(jq -c 'map(.ip_address)' "$work/all.json")"
  jq -e --arg source "$source" '.[] | select(.ip_address == "10.77.0.2") | .device_id == "OWN-1" and
    .host_name == "HOMENAS" and .sources == ["own", $source] and .admin_url == "http://10.77.0.2:5000/"' \
    "$work/all.json" >/dev/null || fail "the box is not one row with its admin page"
  jq -e --arg source "$source" '.[] | select(.ip_address == "10.77.0.3") | .sources == [$source] and
    .admin_url == ""' "$work/all.json" >/dev/null || fail "the copying host's row"
}
