#!/usr/bin/env bash
# Installs the build as a package would, validates what it installs, builds
# the .deb, checks it with lintian, unpacks it into a scratch root and starts
# the unpacked program.
set -euo pipefail

build_dir=$1
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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
check "lintian finds no errors or warnings in the .deb" lintian --fail-on error,warning "$deb"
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
    "grep -qx 'Exec=tervain %u' '$work/root/usr/share/applications/$app_id.desktop' &&
     grep -qx 'Icon=$app_id' '$work/root/usr/share/applications/$app_id.desktop'"
check "the entry opens tervain: links" \
    grep -qx 'MimeType=x-scheme-handler/tervain;' "$work/root/usr/share/applications/$app_id.desktop"

# The installed copyright file must grant what LICENSE grants, in the form
# Debian reads: every file under Expat, with the licence text in full.
copyright="$work/root/usr/share/doc/tervain/copyright"
paragraph() { # first-line file: the blank-line separated paragraph opening with that line
    awk -v first="$1" 'BEGIN { RS = "" } index($0, first "\n") == 1 { print; exit }' "$2"
}
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
machine_readable() {
    [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]
}
all_files_under_expat() {
    local files
    files=$(paragraph "Files: *" "$copyright")
    grep -qx "License: Expat" <<< "$files" && grep -qxF "Copyright: $holder" <<< "$files"
}
license_text_matches() {
    diff <(paragraph "License: Expat" "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//') \
        <(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")
}
check "the copyright file is machine-readable" machine_readable
check "the copyright file puts every file under Expat" all_files_under_expat
check "the copyright file carries the text of LICENSE" license_text_matches
check "the metadata names the MIT licence" \
    grep -Eqx '[[:space:]]*<project_license>MIT</project_license>' "$work/root/usr/share/metainfo/$app_id.metainfo.xml"

# Still running when told to stop means it came up and entered its loop.
started() {
    local status=0
    QT_QPA_PLATFORM=offscreen timeout 3 "$work/root/usr/bin/tervain" 2> "$work/stderr" || status=$?
    [ "$status" -eq 124 ] && ! grep -qi -e error -e "could not" "$work/stderr"
}
check "the unpacked program starts and quits when told" started

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
