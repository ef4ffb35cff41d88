#!/usr/bin/env bash
# Instructions the program executes from exec to its first frame on screen, counted by
# callgrind: a figure that holds still on a busy machine, where times do not.
#
#   bench/app/startup_profile.sh BUILD_DIR [OUTPUT]
#
# Runs in a network namespace of its own (discovery starts with the window) on a
# private Xvfb. Prints the total and the biggest costs, then the totals of the bare
# Xlib client and of the Xlib + Cairo + Pango floor to their first frames; OUTPUT
# keeps the program's profile (callgrind_annotate OUTPUT for all of it).
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
# shellcheck source=bench/app/reference_clients.sh
. "$here/reference_clients.sh"
build_reference_clients "$work"

cat > "$work/profile" <<SCRIPT
#!/usr/bin/env bash
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
# A first start installs the data files; the second is the one a user sees every day.
for run in install measured; do
  rm -f $work/cg.out*
  valgrind --tool=callgrind --callgrind-out-file=$work/cg.out \\
    --dump-before='*X11NativeWindow::Present*' "$build/app/nimbrel" 2>/dev/null &
  pid=\$!
  for _ in \$(seq 300); do [ -e $work/cg.out.1 ] && break; sleep 0.1; done
  kill \$pid; wait \$pid 2>/dev/null || true
done
# The reference clients, up to the call that sends their frame.
count() {
  local name=\$1 until=\$2; shift 2
  valgrind --tool=callgrind --callgrind-out-file=$work/\$name.out --dump-before="\$until" "\$@" 2>/dev/null &
  local pid=\$!
  for _ in \$(seq 300); do [ -e $work/\$name.out.1 ] && break; sleep 0.1; done
  kill \$pid; wait \$pid 2>/dev/null || true
}
count bare XFlush $work/bare_x_client BareXClient
count floor cairo_surface_flush $work/floor_x_client FloorXClient $work/fonts.conf
SCRIPT
chmod +x "$work/profile"
unshare -n "$here/../../scripts/with-xvfb" "$work/profile"
[ -e "$work/cg.out.1" ] || { echo "startup_profile: no frame was presented" >&2; exit 1; }
[ -n "$out" ] && cp "$work/cg.out.1" "$out"
callgrind_annotate --inclusive=yes --auto=no "$work/cg.out.1" 2>/dev/null |
  grep -E 'PROGRAM TOTALS|_dl_start |InitInstance\(\) \[|OnInitDialog\(\) \[|Image::Load.*\[|ApplyMaskRegion\(\) \[|pango_context_get_metrics|FcFontSetSort|PaintAll\(\) \[' |
  sed -E 's/ \[[^]]*\]$//; s/\(std::[^)]*\)//g' | cut -c1-120
for client in bare floor; do
  total=$(callgrind_annotate "$work/$client.out.1" 2>/dev/null | awk '/PROGRAM TOTALS/ {print $1}')
  echo "$client client to its first frame: ${total:-?} instructions"
done
