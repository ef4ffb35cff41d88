# Sourced by the lab tests of the whole program, with the build folder in build:
# the shared test support, the programs, a private home (data and settings folders,
# lock, a bin folder for stand-in commands, the state file), and failures that show the state
# file and the program's standard error.
source "$(dirname "${BASH_SOURCE[0]}")/../script_support.sh"
nimbrel=$build/app/nimbrel
sim=$build/tools/nimbrel-nas-sim
grab=$build/tests/app/nimbrel-screen-grab

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/state" ] && { echo "--- state file:" >&2; cat "$work/state" >&2; }
  [ -f "$work/nimbrel.err" ] && { echo "--- nimbrel stderr:" >&2; cat "$work/nimbrel.err" >&2; }
  exit 1
}
state_has() { grep -qxF -- "$1" "$work/state" 2>/dev/null; }

mkdir -p "$work/data" "$work/run" "$work/bin"
chmod 700 "$work/run"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
export NIMBREL_STATE_FILE=$work/state
export PATH=$work/bin:$PATH
# The program reads its language from the locale variables.
in_a() { ip netns exec "$LAB_NS_A" env LC_ALL=en_US.UTF-8 "$@"; }
# The middle of list row N, in the window: list top, border, 80 % header, half a row.
row_y() { echo $((50 + 1 + 14 + 8 + $1 * 16)); }
