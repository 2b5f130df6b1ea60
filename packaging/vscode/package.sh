#!/usr/bin/env bash
# Writes BUILD/tervain-VERSION.vsix: the extension in this folder, with the
# project's version, licence and guide, packed by @vscode/vsce. Its npm
# packages, vsce among them, go into the build folder, as the lock file pins
# them, and are fetched again only when the lock file changes.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
version=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
stage=$build_dir/packaging/vscode/extension
out=$build_dir/tervain-$version.vsix

command -v npm > /dev/null || { echo "npm is needed to pack the VS Code extension (scripts/install-deps.sh installs it)"; exit 1; }

mkdir -p "$stage"
if ! cmp -s "$here/package-lock.json" "$stage/package-lock.json" || [ ! -d "$stage/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$stage/"
    # None of the packages needs an install script; vsce's optional keyring
    # module would only try to fetch a prebuilt binary.
    (cd "$stage" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error > ../npm.log 2>&1) ||
        { echo "npm ci failed; the end of $stage/../npm.log:"; tail -n 20 "$stage/../npm.log"; exit 1; }
fi
rm -rf "$stage/syntaxes"
cp -r "$here/extension.js" "$here/language-configuration.json" "$here/syntaxes" "$here/.vscodeignore" "$stage/"
cp "$here/package.json" "$stage/package.json"
cp "$source_dir/LICENSE" "$stage/LICENSE"
cp "$source_dir/docs/vscode.md" "$stage/README.md"
(cd "$stage" && npm pkg set version="$version" && ./node_modules/.bin/vsce package --allow-missing-repository --out "$out") > "$stage/../vsce.log" 2>&1 ||
    { echo "vsce failed:"; cat "$stage/../vsce.log"; exit 1; }
echo "Wrote $out"
