#!/usr/bin/env bash
# How fast the window follows the network, on Xvfb inside the namespace lab:
#
#   scripts/lab run -- scripts/with-xvfb bench/app/live.sh BUILD_DIR [SAMPLES]
#
# The bench runs on the lab's far side, where it plays a device announcing itself;
# the program runs on the near side with its own data folder.
set -euo pipefail
build=$1
samples=${2:-30}
work=$(mktemp -d)
sim_pid=
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
cat > "$work/nimbrel" <<WRAP
#!/bin/sh
exec ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" \
  "$build/app/nimbrel"
WRAP
chmod +x "$work/nimbrel"

ip -n "$LAB_NS_B" addr add 10.77.0.5/24 dev "$LAB_DEV_B"
ip netns exec "$LAB_NS_B" "$build/tools/nimbrel-nas-sim" --address "$LAB_ADDR_B" --id B1 --host NAS-ONE \
  --product HD100 --notify --no-broadcast &
sim_pid=$!
ip netns exec "$LAB_NS_B" "$build/bench/app/app_live_bench" "$work/nimbrel" 10.77.0.5 "$sim_pid" "$samples"
