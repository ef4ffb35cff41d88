#!/usr/bin/env bash
# Whole-process figures of the program, on Xvfb inside the namespace lab with one
# simulated device answering, against a bare Xlib client built here:
#
#   scripts/lab run -- scripts/with-xvfb bench/app/startup.sh BUILD_DIR [RUNS] [SAMPLES] [EARLIER_NIMBREL]
#
# First start-up time, memory, X traffic and idle wake-ups against the bare client
# and against the floor of Xlib + Cairo + Pango (app_startup_bench, on the near
# side); EARLIER_NIMBREL, a copy of an earlier build's program, runs in the same
# turns for a before/after comparison. Then how fast the window follows the
# network (app_live_bench, on the far side, where it plays a device announcing
# itself to the program it starts).
set -euo pipefail
build=$1
runs=${2:-15}
samples=${3:-30}
earlier=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
sim_pid=
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# shellcheck source=bench/app/reference_clients.sh
. "$here/reference_clients.sh"
build_reference_clients "$work"

mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run

ip netns exec "$LAB_NS_B" "$build/tools/nimbrel-nas-sim" --id B1 --host NAS-ONE --product HD100 --notify &
sim_pid=$!
ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 "$build/bench/app/app_startup_bench" "$build/app/nimbrel" \
  "$work/bare_x_client" "$runs" --floor "$work/floor_x_client" "$work/fonts.conf" ${earlier:+--before "$earlier"}

cat > "$work/nimbrel" <<WRAP
#!/bin/sh
exec ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 "$build/app/nimbrel"
WRAP
chmod +x "$work/nimbrel"
ip -n "$LAB_NS_B" addr add 10.77.0.5/24 dev "$LAB_DEV_B"
ip netns exec "$LAB_NS_B" "$build/bench/app/app_live_bench" "$work/nimbrel" 10.77.0.5 "$sim_pid" "$samples"
