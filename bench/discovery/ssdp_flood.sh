#!/usr/bin/env bash
# Floods the SSDP multicast worker with responses inside the namespace lab
# and compares it with a bare blocking receive loop on an identical socket.
#   bench/discovery/ssdp_flood.sh [BUILD_DIR] [COUNT] [ROUNDS]   (root; not CI)
# Rounds alternate bare and worker so that load from elsewhere on the machine
# falls on both; the medians are compared. Then the time from an answer sent
# to the table's subscriber woken, and the wake-ups of five idle seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
count=${2:-200000}
rounds=${3:-5}
flood=$build/bench/discovery/discovery_flood
[ -x "$flood" ] || { echo "build $flood first" >&2; exit 1; }

run() {
  local mode=$1 fifo out
  out=$(mktemp)
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  ip netns exec "$LAB_NS_A" "$flood" "$mode" 1900 "$count" > "$fifo" &
  local receiver=$!
  exec 3< "$fifo"
  read -r ready <&3
  [ "$ready" = ready ] || { echo "receiver failed" >&2; exit 1; }
  ip netns exec "$LAB_NS_B" "$flood" send "$LAB_ADDR_A" 1900 "$count"
  read -r line <&3
  exec 3<&-
  wait "$receiver"
  rm -f "$fifo" "$out"
  echo "$line"
}

export -f run
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
export -f median
export flood count rounds
exec "$root/scripts/lab" run -- bash -c '
  echo "mode handled seconds per_second cpu_us_per_datagram"
  results=$(for _ in $(seq "$rounds"); do run bare; run worker; done)
  echo "$results"
  bare=$(echo "$results" | awk "\$1 == \"bare\" { print \$4 }" | median)
  worker=$(echo "$results" | awk "\$1 == \"worker\" { print \$4 }" | median)
  bareCpu=$(echo "$results" | awk "\$1 == \"bare\" { print \$5 }" | median)
  workerCpu=$(echo "$results" | awk "\$1 == \"worker\" { print \$5 }" | median)
  awk -v b="$bare" -v w="$worker" -v bc="$bareCpu" -v wc="$workerCpu" "BEGIN {
    printf \"median per second: bare %d, worker %d, worker/bare %.1f%%\n\", b, w, 100 * w / b
    printf \"median CPU us per datagram: bare %.2f, worker %.2f, rate by CPU worker/bare %.1f%%\n\", bc, wc, 100 * bc / wc
  }"
  echo "answer sent -> subscriber woken (us): median, 90th percentile, max; then idle: wake-ups, context switches"
  ip netns exec "$LAB_NS_A" "$flood" latency "$LAB_ADDR_A" 2000'
