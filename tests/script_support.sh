# Sourced by the shell tests. Gives a work folder that is removed at exit
# together with every background process listed in pids, and small helpers.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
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

# In a scripts/lab test: starts a simulator (the command line after it) in
# namespace B for 30 seconds at most, and waits until it listens.
start_on_b() {
  local ready="$work/ready-$RANDOM"
  ip netns exec "$LAB_NS_B" "$@" --ms 30000 --ready-file "$ready" &
  pids+=("$!")
  wait_for 50 test -e "$ready" || fail "simulator did not start: $*"
}
