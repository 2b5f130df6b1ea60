#!/usr/bin/env bash
# Installs the build as a package would, validates what it installs, builds
# the .deb, checks it with lintian, unpacks it into a scratch root and starts
# the unpacked program.
set -euo pipefail

build_dir=$1
app_id=org.tervain.Tervain
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
passes=0
check() { # name command...
    local name=$1
    shift
    if "$@" > "$work/out" 2>&1; then
        echo "ok   $name"
        passes=$((passes + 1))
    else
        echo "FAIL $name"
        sed 's/^/     /' "$work/out"
        failures=$((failures + 1))
    fi
}

DESTDIR="$work/install" cmake --install "$build_dir" --prefix /usr > /dev/null
check "desktop entry is valid" \
    desktop-file-validate "$work/install/usr/share/applications/$app_id.desktop"
check "AppStream metadata is valid" \
    appstreamcli validate --no-net "$work/install/usr/share/metainfo/$app_id.metainfo.xml"

(cd "$build_dir" && cpack -B "$work/pkg" > "$work/cpack.log")
deb=$(ls "$work"/pkg/tervain_*.deb)
check "lintian finds no errors in the .deb" lintian --fail-on error "$deb"
check "the .deb depends on Qt Widgets" sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"

dpkg -x "$deb" "$work/root"
for file in usr/bin/tervain \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$app_id.png \
    usr/share/doc/tervain/copyright usr/share/man/man1/tervain.1.gz; do
    check "installs /$file" test -s "$work/root/$file"
done
check "the entry names the installed program and icon" sh -c \
    "grep -qx 'Exec=tervain' '$work/root/usr/share/applications/$app_id.desktop' &&
     grep -qx 'Icon=$app_id' '$work/root/usr/share/applications/$app_id.desktop'"

# Still running when told to stop means it came up and entered its loop.
started() {
    local status=0
    QT_QPA_PLATFORM=offscreen timeout 3 "$work/root/usr/bin/tervain" 2> "$work/stderr" || status=$?
    [ "$status" -eq 124 ] && ! grep -qi -e error -e "could not" "$work/stderr"
}
check "the unpacked program starts and quits when told" started

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
