#!/usr/bin/env bash
# The extension in a real VS Code: packs the .vsix, installs it into
# code-server with a home, settings and extensions of its own, serves that on
# the loopback address only, and drives it from headless Chromium (probe.py).
# Exits 77, which ctest counts as skipped, when the machine cannot run it.
# KEEP_WORK=1 keeps the scratch folder (settings, logs) for a look after.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
program=$2
version=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=$build_dir/vscode-test

status=0
"$here/setup.sh" "$cache" || status=$?
[ "$status" -eq 0 ] || exit "$status"
if ! "$here/../package.sh" "$build_dir" "$version" > "$cache/package.log" 2>&1; then
    if ! npm ping > /dev/null 2>&1; then
        echo "SKIP the npm registry cannot be reached to pack the extension"
        exit 77
    fi
    echo "FAIL packing the extension:"; cat "$cache/package.log"; exit 1
fi
vsix=$build_dir/tervain-$version.vsix
code_server=$cache/code-server-4.100.3/node_modules/.bin/code-server

work=$(mktemp -d)
server=
cleanup() {
    [ -z "$server" ] || kill "$server" 2> /dev/null || true
    [ -z "$server" ] || wait "$server" 2> /dev/null || true
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/bin" "$work/home" "$work/data/User" "$work/extensions" "$work/project"
ln -s "$(readlink -f "$program")" "$work/bin/tervain"
cp "$here/signals.ulp" "$work/project/"
cat > "$work/data/User/settings.json" <<'JSON'
{
  "workbench.startupEditor": "none",
  "workbench.tips.enabled": false,
  "security.workspace.trust.enabled": false,
  "telemetry.telemetryLevel": "off",
  "update.mode": "none",
  "extensions.autoCheckUpdates": false,
  "extensions.autoUpdate": false,
  "extensions.ignoreRecommendations": true,
  "[jsonc]": {
    "editor.autoClosingBrackets": "never",
    "editor.autoClosingQuotes": "never",
    "editor.autoSurround": "never",
    "editor.quickSuggestions": {"other": "off", "comments": "off", "strings": "off"},
    "editor.suggestOnTriggerCharacters": false,
    "editor.formatOnType": false
  },
  "tervain.versions": "both"
}
JSON
# VS Code gives extensions the PATH of a login shell, so tervain is put on
# that PATH the way docs/vscode.md tells a user to.
echo "PATH=\"$work/bin:\$PATH\"" > "$work/home/.profile"
export HOME=$work/home SHELL=/bin/bash
# An extension gallery on the loopback address that answers nothing, so
# VS Code looks for extensions nowhere else.
export EXTENSIONS_GALLERY='{"serviceUrl": "http://127.0.0.1:9/"}'
unset DISPLAY WAYLAND_DISPLAY
dirs=(--user-data-dir "$work/data" --extensions-dir "$work/extensions")

"$code_server" "${dirs[@]}" --install-extension "$vsix" > "$work/install.log" 2>&1 ||
    { echo "FAIL installing $vsix:"; cat "$work/install.log"; exit 1; }

"$code_server" "${dirs[@]}" --bind-addr 127.0.0.1:0 --auth none --disable-telemetry \
    --disable-update-check --disable-workspace-trust --disable-getting-started-override \
    "$work/project" > "$work/server.log" 2>&1 &
server=$!
address=
for _ in $(seq 120); do
    address=$(sed -n 's|.*HTTP server listening on \(http://127\.0\.0\.1:[0-9]*/\).*|\1|p' "$work/server.log" | head -n 1)
    [ -n "$address" ] && break
    kill -0 "$server" 2> /dev/null || break
    sleep 0.5
done
[ -n "$address" ] || { echo "FAIL code-server did not start:"; cat "$work/server.log"; exit 1; }
echo "code-server at $address"

status=0
/usr/bin/python3 "$here/probe.py" "${address}?folder=$work/project" "$work/data/User/settings.json" \
    "$cache/failure.png" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- code-server's log"; cat "$work/server.log"
    find "$work/data/logs" -name '*Tervain*' -o -name '*exthost*.log' | while read -r log; do
        echo "--- $log"; cat "$log"
    done
    echo "screenshot: $cache/failure.png"
fi
exit "$status"
