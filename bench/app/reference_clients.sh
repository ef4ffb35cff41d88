# Sourced by the start-up benchmarks: builds the two programs Nimbrel is measured
# against into $1, with the system compiler (they are not part of the CMake tree):
#   bare_x_client   the least an Xlib program does to show a window (BareXClient.cpp)
#   floor_x_client  the least Xlib + Cairo + Pango do to show it with a line of the
#                   window's text (FloorXClient.cpp), reading fonts.conf, a font
#                   configuration as small as Nimbrel's own
build_reference_clients() {
  local out=$1 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  "${CXX:-c++}" -O2 -o "$out/bare_x_client" "$here/BareXClient.cpp" -lX11
  # shellcheck disable=SC2046
  "${CXX:-c++}" -O2 -o "$out/floor_x_client" "$here/FloorXClient.cpp" \
    $(pkg-config --cflags --libs pangocairo pangoft2 fontconfig cairo-xlib x11)
  cat > "$out/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
</fontconfig>
CONF
}
