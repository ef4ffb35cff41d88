#!/usr/bin/env bash
# Start-up time, memory, X traffic and idle wake-ups of the whole program against a
# bare Xlib client built here, on Xvfb inside the namespace lab with one simulated
# device answering:
#
#   scripts/lab run -- scripts/with-xvfb bench/app/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
sim_pid=
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

"${CXX:-c++}" -O2 -o "$work/bare_x_client" "$here/BareXClient.cpp" -lX11

mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run

ip netns exec "$LAB_NS_B" "$build/tools/nimbrel-nas-sim" --id B1 --host NAS-ONE --product HD100 &
sim_pid=$!
ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 "$build/bench/app/app_startup_bench" \
  "$build/app/nimbrel" "$work/bare_x_client" "$runs"
