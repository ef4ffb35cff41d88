#!/usr/bin/env bash
# check-deb.sh BUILD_DIR SOURCE_DIR: packs BUILD_DIR with CPack and checks the
# packages' files, their dependencies, lintian's verdict and the desktop metadata.
set -euo pipefail
build=$1 source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
main=$(ls "$out"/nimbrel_*.deb)
sim=$(ls "$out"/nimbrel-sim_*.deb)
contents() { dpkg-deb -c "$1" | awk '{print $NF}' | sed 's|^\./|/|'; }

# Each package holds what it promises and nothing of the other.
check_files() {
  local deb=$1 files; shift
  files=$(contents "$deb")
  for path in "$@"; do
    case $path in
      !*) ! grep -qx "${path#!}" <<<"$files" || fail "$(basename "$deb") must not hold ${path#!}" ;;
      *) grep -qx "$path" <<<"$files" || fail "missing from $(basename "$deb"): $path" ;;
    esac
  done
}
check_files "$main" /usr/bin/nimbrel /usr/bin/nimbrel-search '!/usr/bin/nimbrel-nas-sim' \
  /usr/share/applications/nimbrel.desktop \
  /usr/share/metainfo/io.github.nimbrel.Nimbrel.metainfo.xml \
  /usr/share/icons/hicolor/16x16/apps/nimbrel.png \
  /usr/share/icons/hicolor/256x256/apps/nimbrel.png \
  /usr/share/icons/hicolor/scalable/apps/nimbrel.svg \
  /usr/share/man/man1/nimbrel.1.gz /usr/share/man/man1/nimbrel-search.1.gz \
  /usr/share/doc/nimbrel/copyright /usr/share/doc/nimbrel/changelog.Debian.gz \
  /usr/share/bash-completion/completions/nimbrel-search \
  /usr/share/zsh/vendor-completions/_nimbrel-search \
  /usr/share/fish/vendor_completions.d/nimbrel-search.fish
check_files "$sim" /usr/bin/nimbrel-nas-sim /usr/share/man/man1/nimbrel-nas-sim.1.gz \
  /usr/share/doc/nimbrel-sim/copyright /usr/share/doc/nimbrel-sim/changelog.Debian.gz \
  '!/usr/bin/nimbrel' '!/usr/bin/nimbrel-search'

depends=$(dpkg-deb -f "$main" Depends)
# Boost.Thread and pugixml are linked into the programs.
for library in libcairo2 libpango-1.0 libpangocairo-1.0 \
               libfontconfig1 libx11-6 libxext6 libavahi-client3 xdg-utils libcap2-bin; do
  grep -q "$library" <<<"$depends" || fail "missing dependency: $library (Depends: $depends)"
done

# Avahi's client library (with libdbus and libsystemd behind it) is loaded only
# when a DNS-SD search starts, never mapped by every start.
dpkg-deb -x "$main" "$out/root"
for program in nimbrel nimbrel-search; do
  ! readelf -d "$out/root/usr/bin/$program" | grep -q 'NEEDED.*avahi' || fail "$program links Avahi's library"
done

dpkg-deb -e "$main" "$out/control"
[ -x "$out/control/postinst" ] || fail "postinst missing or not executable"

# The newest changelog entry must be the version being packaged.
version=$(dpkg-deb -f "$main" Version)
top=$(dpkg-deb --fsys-tarfile "$main" | tar -xO ./usr/share/doc/nimbrel/changelog.Debian.gz | zcat | head -1)
[[ $top == "nimbrel ($version) "* ]] || fail "the changelog's newest entry is not $version: $top"

# Errors and warnings fail; of the informational tags, a lost hardening flag does too.
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup installs it)"; exit 1; }
report=$(lintian --display-info --fail-on none --color never "$main" "$sim" 2>/dev/null) || fail "lintian did not run"
[ -z "$report" ] || echo "$report"
grep -qE '^[EW]: |^I: [^ ]+ hardening-' <<<"$report" && fail "lintian finds the packages faulty"

# Hints (two main categories, as wanted) are not failures; errors are.
desktop=$(desktop-file-validate "$source/packaging/nimbrel.desktop" || true)
grep -v ': hint:' <<<"$desktop" || true
grep -q ': error:' <<<"$desktop" && failed=1
appstreamcli validate --no-net "$source/packaging/io.github.nimbrel.Nimbrel.metainfo.xml" >/dev/null \
  || fail "metainfo does not validate"

[ $failed -eq 0 ] && echo "packages $(basename "$main") ($(contents "$main" | wc -l) entries)," \
  "$(basename "$sim") ($(contents "$sim" | wc -l) entries); all checks passed"
exit $failed
