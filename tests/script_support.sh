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
# namespace $1 for at most 30 s, and waits until it listens.
start_in() {
  local ns=$1 ready="$work/ready-$RANDOM"
  shift
  ip netns exec "$ns" "$@" --ms 30000 --ready-file "$ready" &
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
