#!/usr/bin/env bash
# check-deb.sh BUILD_DIR SOURCE_DIR: packs BUILD_DIR with CPack and checks the
# package's files, its dependencies and its desktop metadata.
set -euo pipefail
build=$1 source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/nimbrel_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
failed=0

for path in /usr/bin/nimbrel /usr/bin/nimbrel-search /usr/bin/nimbrel-nas-sim \
            /usr/share/applications/nimbrel.desktop \
            /usr/share/metainfo/io.github.nimbrel.Nimbrel.metainfo.xml \
            /usr/share/icons/hicolor/16x16/apps/nimbrel.png \
            /usr/share/icons/hicolor/256x256/apps/nimbrel.png \
            /usr/share/icons/hicolor/scalable/apps/nimbrel.svg \
            /usr/share/man/man1/nimbrel.1 /usr/share/man/man1/nimbrel-search.1 \
            /usr/share/man/man1/nimbrel-nas-sim.1; do
  grep -qx "$path" <<<"$files" || { echo "missing from the package: $path"; failed=1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libboost-thread libcairo2 libpango-1.0 libpangocairo-1.0 \
               libfontconfig1 libx11-6 libxext6 libpugixml xdg-utils libcap2-bin; do
  grep -q "$library" <<<"$depends" || { echo "missing dependency: $library (Depends: $depends)"; failed=1; }
done

dpkg-deb -e "$deb" "$out/control"
[ -x "$out/control/postinst" ] || { echo "postinst missing or not executable"; failed=1; }

# Hints (two main categories, as wanted) are not failures; errors are.
desktop=$(desktop-file-validate "$source/packaging/nimbrel.desktop" || true)
grep -v ': hint:' <<<"$desktop" || true
grep -q ': error:' <<<"$desktop" && failed=1
appstreamcli validate --no-net "$source/packaging/io.github.nimbrel.Nimbrel.metainfo.xml" >/dev/null \
  || { echo "metainfo does not validate"; failed=1; }

[ $failed -eq 0 ] && echo "package $(basename "$deb") holds $(wc -l <<<"$files") entries; all checks passed"
exit $failed
