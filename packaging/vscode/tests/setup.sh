#!/usr/bin/env bash
# Installs code-server, the browser build of VS Code, into a folder of the
# build, once: later runs find it there and return at once. Everything it
# prints goes to setup.log in that folder. Exits 77 with the reason on
# standard output when this machine cannot run it.
set -euo pipefail

cache=$(mkdir -p "$1" && cd "$1" && pwd)
version=4.100.3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
done_marker=$cache/code-server-$version/installed
log=$cache/setup.log

skip() { echo "SKIP $*"; exit 77; }

command -v node > /dev/null && command -v npm > /dev/null || skip "no node or npm (scripts/install-deps.sh installs them)"
node_major=$(node -p 'process.versions.node.split(".")[0]')
# code-server $version is built for node 20 and refuses to install on another.
[ "$node_major" -ge 20 ] || skip "node $(node --version) is older than 20, which code-server $version needs"
for tool in rg chromium chromedriver; do
    command -v "$tool" > /dev/null || skip "no $tool (scripts/install-deps.sh installs it)"
done
# Debian's python, which has Debian's selenium, whatever python3 the PATH finds first.
/usr/bin/python3 -c 'import selenium' 2> /dev/null || skip "no python3-selenium (scripts/install-deps.sh installs it)"
[ -e "$done_marker" ] && exit 0

npm ping > /dev/null 2>&1 || skip "the npm registry cannot be reached to install code-server $version"
echo "Installing code-server $version into $cache (log: $log)"
rm -rf "$cache/code-server-$version"
mkdir -p "$cache/code-server-$version" "$cache/tmp"
{
    # @vscode/ripgrep fetches a prebuilt rg from outside the registries unless
    # it finds one in its download cache; Debian's rg, packed under that name,
    # serves the same purpose.
    rg_cache=$cache/tmp/vscode-ripgrep-cache-1.15.11
    mkdir -p "$rg_cache/pack"
    cp "$(command -v rg)" "$rg_cache/pack/rg"
    tar -C "$rg_cache/pack" -czf "$rg_cache/ripgrep-v13.0.0-10-x86_64-unknown-linux-musl.tar.gz" rg
    # node-pty and kerberos build against the installed node's headers rather
    # than fetching them.
    [ ! -e /usr/include/node/node.h ] || export npm_config_nodedir=/usr
    # As root npm runs install scripts as nobody unless told otherwise, and
    # node-pty's build asks before fetching node-gyp.
    TMPDIR=$cache/tmp npm_config_unsafe_perm=true npm_config_yes=true npm_config_update_notifier=false \
        npm install --no-audit --no-fund --prefix "$cache/code-server-$version" "code-server@$version"
} > "$log" 2>&1 || { echo "FAIL installing code-server $version; the end of $log:"; tail -n 30 "$log"; exit 1; }
touch "$done_marker"
