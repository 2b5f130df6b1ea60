#!/usr/bin/env bash
# `tervain PATH` against a window already running, on an X server of its
# own: handing over, a path that names nothing, a window killed hard,
# misbehaving clients, a tervain: link through xdg-open and the desktop
# entry, and the Vim lines of docs/editors.md.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
source "$source/ui/tests/own_x_server.sh"
logs+=("first window:window.log" "window after the kill:window2.log" "plain window:window3.log")

failures=0
passes=0
check() { # name expected actual
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
        passes=$((passes + 1))
    else
        echo "FAIL $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}

start_x_server
export QT_QPA_PLATFORM=xcb
# The user's own runtime folder, where the window's socket lives.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# `tervain` as a desktop entry or an editor finds it.
mkdir "$work/bin"
ln -s "$(readlink -f "$program")" "$work/bin/tervain"
export PATH="$work/bin:$PATH"

windows() { xdotool search --name '^Tervain v1\.0$' 2> /dev/null | wc -l; }
open_window() { # log [arguments...]: starts a window and waits for it
    local log=$1 before
    shift
    before=$(xdotool search --name '^Tervain v1\.0$' 2> /dev/null || true)
    tervain "$@" > "$work/$log" 2>&1 &
    window_pid=$!
    pids+=("$window_pid")
    window=
    for _ in $(seq 200); do
        window=$(xdotool search --name '^Tervain v1\.0$' 2> /dev/null | grep -vxF "${before:-none}" | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 0.5
}
copied() { # the path a click on the status line copies
    # Windows open at the same place: the one clicked must be on top.
    xdotool windowraise "$window"
    status_line_click "$window"
}
# Runs `tervain ARGS` and tells its exit status and whether it took under a second.
hand_over() {
    local start status=0
    start=$(date +%s%N)
    timeout 5 tervain "$@" > "$work/client.log" 2>&1 || status=$?
    local took=$((($(date +%s%N) - start) / 1000000))
    [ "$took" -lt 1000 ] && echo "$status in time" || echo "$status after $took ms"
}

open_window window.log
check "the status line before any request" "ShowItem" "$(copied)"
check "tervain PATH hands the path to the running window and ends" "0 in time" \
    "$(hand_over B.signals.vias.drill)"
sleep 0.3
check "the running window shows the via's drill" "B.signals.vias.drill" "$(copied)"
check "no second window" "1" "$(windows)"

# "magenta" names no member: the find box opens with it, first result chosen.
check "a path that names nothing ends as well" "0 in time" "$(hand_over magenta)"
sleep 0.3
xdotool key Return
sleep 0.3
check "the find box showed it, Enter reveals the first result" "L.layers.color" "$(copied)"

check "a box option with the path" "0 in time" "$(hand_over --eagle3-only B.signals.vias.diameter)"
sleep 0.3
check "the boxes were clicked before the reveal" "B.signals.vias.diameter" "$(copied)"

# Clients that send garbage, half a request or nothing, and stay.
/usr/bin/python3 - "$XDG_RUNTIME_DIR" > "$work/garbage.log" 2>&1 <<'PY' &
import glob, socket, sys, time
name = [n for n in glob.glob(sys.argv[1] + "/tervain.*") if not n.endswith(".lock")][0]
clients = []
for payload in [b"", b"tervain-request-1 eagle4-only B.sig", b"\x00\xff garbage \xfe\n",
                b"x" * 100000, b"tervain-request-1 eagle4-only \x1b]0;x\x07\n"]:
    client = socket.socket(socket.AF_UNIX)
    client.connect(name)
    try:
        client.sendall(payload)
    except OSError:
        pass
    clients.append(client)
time.sleep(4)
PY
garbage=$!
pids+=("$garbage")
sleep 0.5
check "with misbehaving clients connected, a request is still served" "0 in time" \
    "$(hand_over --eagle4-only L.layers.color)"
sleep 0.3
check "the window served it" "L.layers.color" "$(copied)"
wait "$garbage" || true
check "the window survived them" "1" "$(windows)"

# The Vim lines of docs/editors.md, run as they are written.
sed -n '/^```vim$/,/^```$/p' "$source/docs/editors.md" | sed '1d;$d' > "$work/tervain.vim"
printf '%s\n' '    printf("%d\n", L.layers.color);' '    x = B.signals.vias.drill;' > "$work/code.ulp"
vim -Nu NONE -i NONE -es -c "source $work/tervain.vim" \
    -c 'call cursor(2, 17)' -c 'execute "normal \\t"' -c 'sleep 1' \
    -c 'execute "normal \\c"' -c "write! $work/edited.ulp" -c 'qa!' "$work/code.ulp" < /dev/null || true
check "Vim's \\t opens the running window at the expression under the cursor" \
    "B.signals.vias.drill" "$(copied)"
check "Vim's \\c inserts the code for it" "$(printf '%s\n' \
    '    printf("%d\n", L.layers.color);' '    x = B.signals.vias.drill;' \
    'board(B) {' '  B.signals(S) {' '    S.vias(V) {' '      printf("%f mm\n", u2mm(V.drill));' \
    '    }' '  }' '}')" "$(cat "$work/edited.ulp")"

# A link, as a note or a web page hands it to the desktop.
mkdir -p "$work/data/applications" "$work/config"
cp "$source/packaging/org.tervain.Tervain.desktop" "$work/data/applications/"
printf '[Default Applications]\nx-scheme-handler/tervain=org.tervain.Tervain.desktop\n' \
    > "$work/config/mimeapps.list"
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CURRENT_DESKTOP= \
    timeout 10 xdg-open 'tervain:S.sheets.nets.segments.wires.width?from=notes#top' > "$work/xdg.log" 2>&1 ||
    cat "$work/xdg.log"
sleep 1
check "xdg-open tervain:PATH reaches the window through the desktop entry" \
    "S.sheets.nets.segments.wires.width" "$(copied)"

# A window killed hard leaves its socket; the next request opens a window.
kill -9 "$window_pid"
wait "$window_pid" 2> /dev/null || true
for _ in $(seq 50); do [ "$(windows)" -eq 0 ] && break; sleep 0.1; done
check "the killed window left its socket behind" "1" "$(ls "$XDG_RUNTIME_DIR" | grep -cv lock)"
open_window window2.log L.layers.color
check "the next tervain PATH opened a window itself, at the path" "L.layers.color" "$(copied)"
check "which serves the requests after it" "0 in time" "$(hand_over B.signals.vias.drill)"
sleep 0.3
check "the new window took the request" "B.signals.vias.drill" "$(copied)"
check "one window" "1" "$(windows)"

# A second window: the first one goes on serving, and the second still works.
serving=$window
open_window window3.log
check "plain tervain opens a window of its own" "2" "$(windows)"
check "a request with two windows open" "0 in time" "$(hand_over S.)"
sleep 0.3
other=$window
window=$serving
check "the first window took it" "S." "$(copied)"
window=$other
xdotool windowfocus --sync "$window"
xdotool key End Right Down Down Down
sleep 0.3
check "the second window still works" "B.name" "$(copied)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
