#!/usr/bin/env bash
# Start-up figures of the program on Wayland, measured as startup.sh does on X11
# (exec to first frame on screen, CPU time until then, resident memory three
# seconds after start), under a private headless sway:
#
#   scripts/with-wayland sway bench/app/wayland-startup.sh BUILD_DIR [RUNS]
#
# The first frame is on screen when sway maps the window, which it does on the first
# commit with a buffer: its "new window" event marks it. The program runs in a
# network namespace of its own with nobody to find, as the empty lab does.
set -euo pipefail
build=$1
runs=${2:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/home"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkfifo "$work/events"
for run in $(seq "$runs"); do
  rm -f "$work/shown"
  stdbuf -oL swaymsg -t subscribe -m '["window"]' >"$work/events" &
  watcher=$!
  # The reader notes the time the instant the event arrives.
  while read -r line; do
    case $line in *'"change": "new"'*) echo "$EPOCHREALTIME" >"$work/shown.tmp" && mv "$work/shown.tmp" "$work/shown" ;; esac
  done <"$work/events" &
  reader=$!
  sleep 0.3 # the subscription in place
  start=$EPOCHREALTIME
  HOME=$work/home XDG_DATA_HOME=$work/data LC_ALL=C.UTF-8 unshare -n "$build/app/nimbrel" &
  program=$!
  for _ in $(seq 10000); do [ -e "$work/shown" ] && break; sleep 0.001; done
  # Every thread's time on a CPU so far, in nanoseconds (the tick counts of stat
  # are too coarse for this).
  cpu=$(cat /proc/"$program"/task/*/schedstat | awk '{ ns += $1 } END { print ns / 1e6 }')
  shown=$(cat "$work/shown")
  sleep 3
  rss=$(awk '/^VmRSS:/ { print $2 / 1024 }' "/proc/$program/status")
  kill "$program" "$watcher"
  wait "$program" "$watcher" "$reader" 2>/dev/null || true
  awk -v a="$start" -v b="$shown" -v c="$cpu" -v r="$rss" 'BEGIN { printf "%.1f %.1f %.1f\n", (b - a) * 1000, c, r }'
done >"$work/figures"

echo "runs: $runs"
echo "exec to first frame, median ms:     $(cut -d' ' -f1 "$work/figures" | median)"
echo "CPU until first frame, median ms:   $(cut -d' ' -f2 "$work/figures" | median)"
echo "resident after 3 s, median MB:      $(cut -d' ' -f3 "$work/figures" | median)"
