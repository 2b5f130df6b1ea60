#!/usr/bin/env bash
# `tervain PATH` against a window already running, on an X server of its
# own: handing over, a path that names nothing, a window killed hard,
# misbehaving and hostile clients (a table: what the caller reports, what
# the window shows), a stopped window, a second window taking over, a
# tervain: link through xdg-open and the desktop entry, and the Vim lines of
# docs/editors.md.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
source "$source/ui/tests/own_x_server.sh"
logs+=("first window:window.log" "window after the kill:window2.log" "plain window:window3.log"
      "window of the stopped window's caller:window4.log" "window beside a folder:window5.log"
      "window of another user:window6.log" "window beside a FIFO:window7.log" "caller:client.err")

source "$source/ui/tests/checks.sh"

start_x_server
export QT_QPA_PLATFORM=xcb
# The user's own runtime folder, where the window's socket lives.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The window's socket, by its name: one per display.
socket="$XDG_RUNTIME_DIR/tervain.${DISPLAY//:/%3A}."
# `tervain` as a desktop entry or an editor finds it.
mkdir "$work/bin"
ln -s "$(readlink -f "$program")" "$work/bin/tervain"
export PATH="$work/bin:$PATH"

windows() { xdotool search --name '^Tervain v1\.0$' 2> /dev/null | wc -l; }
open_window() { # log [arguments...]: starts a window and waits for it
    local log=$1 before
    shift
    before=$(xdotool search --name '^Tervain v1\.0$' 2> /dev/null || true)
    ${tervain_command:-tervain} "$@" > "$work/$log" 2>&1 &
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
    # Into a file, not a pipe: a clipboard owner started in there that is
    # never replaced (a click that copies nothing) must not hold up the test.
    status_line_click "$window" > "$work/copied"
    cat "$work/copied"
}
# Runs `tervain ARGS` and tells its exit status and whether it took under a
# second; what it said on standard error is left in client.err.
hand_over() {
    local start status=0
    start=$(date +%s%N)
    timeout 5 tervain "$@" > "$work/client.log" 2> "$work/client.err" || status=$?
    local took=$((($(date +%s%N) - start) / 1000000))
    [ "$took" -lt 1000 ] && echo "$status in time" || echo "$status after $took ms"
}
said() { cat "$work/client.err"; }

# Hostile clients, each as its own process: `hostile MODE` prints what the
# window answered it ("ok", "refused", "busy", "closed" when it shut the
# connection without a word).
cat > "$work/hostile.py" <<'PY'
import resource, socket, sys, time
name, mode = sys.argv[1], sys.argv[2]
def line(path):
    return b"tervain-request-1 eagle4-only " + path.encode() + b"\n"
def connect():
    client = socket.socket(socket.AF_UNIX)
    client.connect(name)
    return client
def answers(client, wait=1.0):
    client.settimeout(wait)
    heard = b""
    try:
        while True:
            got = client.recv(256)
            if not got:
                return heard.decode().split() + ["closed"]
            heard += got
    except socket.timeout:
        return heard.decode().split()
    except ConnectionResetError:
        return heard.decode().split() + ["closed"]
if mode == "idle":            # holds every place the window has, saying nothing
    clients = [connect() for _ in range(16)]
    print("connected", flush=True)
    time.sleep(float(sys.argv[3]))
elif mode == "burst":         # a thousand connections at once, left open
    resource.setrlimit(resource.RLIMIT_NOFILE, (4096, 4096))
    clients = []
    for _ in range(1000):
        client = socket.socket(socket.AF_UNIX)
        client.setblocking(False)
        try:
            client.connect(name)
        except (BlockingIOError, ConnectionRefusedError):
            pass
        clients.append(client)
    print("connected", flush=True)
    time.sleep(float(sys.argv[3]))
elif mode == "split":         # a request in pieces
    client = connect()
    request = line(sys.argv[3])
    client.sendall(request[:20]); time.sleep(0.2)
    client.sendall(request[20:-3]); time.sleep(0.2)
    client.sendall(request[-3:])
    print(" ".join(answers(client)))
elif mode == "two":           # two requests in one write
    client = connect()
    client.sendall(line(sys.argv[3]) + line(sys.argv[4]))
    print(" ".join(answers(client)))
elif mode == "oversize":      # far more than a request, with no end of line
    client = connect()
    try:
        client.sendall(b"x" * 200000)
    except (BrokenPipeError, ConnectionResetError):
        pass
    print(" ".join(answers(client)))
elif mode == "request":       # one request, as anyone could send it
    try:
        client = connect()
    except PermissionError:
        print("no access"); sys.exit()
    try:
        client.sendall(line(sys.argv[3]))
    except (BrokenPipeError, ConnectionResetError):
        print("closed"); sys.exit()
    print(" ".join(answers(client)))
PY
hostile() { /usr/bin/python3 "$work/hostile.py" "$socket" "$@" 2>&1; }
until_connected() { for _ in $(seq 100); do grep -q connected "$1" && break; sleep 0.05; done; }

open_window window.log
first_window=$window first_window_pid=$window_pid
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

# Closed standard descriptors get /dev/null, so nothing the program opens
# takes their numbers (the display's connection would get the messages).
closed() { # what `tervain ARGS` with standard error and output closed ends with, and how soon
    local start status=0
    start=$(date +%s%N)
    timeout 5 tervain "$@" 2>&- >&- || status=$?
    local took=$((($(date +%s%N) - start) / 1000000))
    [ "$took" -lt 1000 ] && echo "$status in time" || echo "$status after $took ms"
}
check "with standard error and output closed, tervain PATH still hands over" "0 in time" \
    "$(closed --eagle4-only B.name)"
sleep 0.3
check "  the window shows it" "B.name" "$(copied)"
check "with standard input closed too" "0 in time" "$(closed L.layers.color <&-)"
sleep 0.3
check "  the window shows it" "L.layers.color" "$(copied)"
# Only its end is checked here: printing the results takes what it takes.
check "--find with standard output closed ends as with it thrown away" "0" "$(closed --find drill | cut -d' ' -f1)"
check "  and says nothing on standard error" "" "$(tervain --find drill 2>&1 >&- || true)"
check "no window opened meanwhile" "1" "$(windows)"

# One display by every name it has: one window serves them all.
for name in "$DISPLAY.0" "unix$DISPLAY"; do
    check "DISPLAY=$name hands over to the window of $DISPLAY" "0 in time" \
        "$(DISPLAY=$name hand_over S.name)"
done
check "  no second window" "1" "$(windows)"

# A cleaner of /tmp removes the socket: within a second the window is at
# its name again.
rm "$socket"
sleep 1.5
check "the socket removed, the window binds its name again" "socket" "$([ -S "$socket" ] && echo socket)"
check "  and serves the next caller" "0 in time" "$(hand_over B.signals.vias.drill)"
sleep 0.3
check "  which it shows" "B.signals.vias.drill" "$(copied)"
check "  no second window" "1" "$(windows)"

# A FIFO at the lock's name, no socket: the caller opens a window of its own
# rather than waiting on it for good.
mkdir -m 700 "$work/runtime3"
mkfifo "$work/runtime3/tervain.${DISPLAY//:/%3A}..lock"
start=$(date +%s%N)
XDG_RUNTIME_DIR="$work/runtime3" open_window window7.log B.name
took=$((($(date +%s%N) - start) / 1000000))
check "a FIFO at the lock's name: a window opens at the path" "B.name" "$(copied)"
check "  without waiting on it" "in time" "$([ "$took" -lt 8000 ] && echo "in time" || echo "$took ms")"
kill "$window_pid"
wait "$window_pid" 2> /dev/null || true
window=$first_window window_pid=$first_window_pid

# Clients that send garbage, half a request or nothing, and stay.
/usr/bin/python3 - "$socket" > "$work/garbage.log" 2>&1 <<'PY' &
import socket, sys, time
name = sys.argv[1]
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

# The table of hostile clients: what each hears or what the caller reports,
# and what the window shows after it.
hostile idle 4 > "$work/idle.out" &
idle=$!
pids+=("$idle")
until_connected "$work/idle.out"
check "idle clients in every place: the caller is served once they are dropped" "0 in time" \
    "$(hand_over B.signals.vias.drill)"
check "  and says nothing" "" "$(said)"
check "  the window shows it" "B.signals.vias.drill" "$(copied)"

hostile burst 3 > "$work/burst.out" &
burst=$!
pids+=("$burst")
until_connected "$work/burst.out"
check "a burst of 1,000 connections: the caller is served" "0 in time" "$(hand_over L.layers.color)"
check "  and says nothing" "" "$(said)"
check "  the window shows it" "L.layers.color" "$(copied)"

check "a request split across writes is answered (and the client closed in time)" "ok closed" \
    "$(hostile split S.sheets.nets.segments.wires.width)"
check "  the window shows it" "S.sheets.nets.segments.wires.width" "$(copied)"

check "of two requests in one write the first is answered, and the connection closed" "ok closed" \
    "$(hostile two L.layers.color B.name)"
check "  the window shows the first" "L.layers.color" "$(copied)"

check "a client sending too much is refused and shut out" "refused closed" "$(hostile oversize)"
check "  the window does not move" "L.layers.color" "$(copied)"
check "  and serves the next caller" "0 in time" "$(hand_over L.layers.color)"
check "  which it shows" "L.layers.color" "$(copied)"

# Another user: with the folder closed, the socket cannot even be reached;
# opened up by mistake, the window still takes nothing from that user.
if [ "$(id -u)" -eq 0 ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2> /dev/null; then
    as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 "$work/hostile.py" "$socket" "$@" 2>&1; }
    chmod 711 "$work"
    check "another user cannot reach the socket" "no access" "$(as_nobody request B.signals.vias.drill)"
    chmod 711 "$XDG_RUNTIME_DIR"; chmod 777 "$socket"
    check "another user who reaches it is shut out unanswered" "closed" "$(as_nobody request B.signals.vias.drill)"
    chmod 700 "$XDG_RUNTIME_DIR" "$work"; chmod 755 "$socket"
    check "  the window does not move" "L.layers.color" "$(copied)"
else
    echo "skip another user (needs root and setpriv)"
fi
wait "$idle" "$burst" 2> /dev/null || true
check "the window survived them all" "1" "$(windows)"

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
check "the killed window left its socket behind" "socket" "$([ -S "$socket" ] && echo socket)"
open_window window2.log L.layers.color
check "the next tervain PATH opened a window itself, at the path" "L.layers.color" "$(copied)"
check "which serves the requests after it" "0 in time" "$(hand_over B.signals.vias.drill)"
sleep 0.3
check "the new window took the request" "B.signals.vias.drill" "$(copied)"
check "one window" "1" "$(windows)"

# A second window: the first one goes on serving, and the second still works.
serving=$window serving_pid=$window_pid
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

# A stopped window cannot answer: the caller waits its bounded time, says
# so and opens a window itself; the stopped one, once it goes on, does not
# take the request its caller gave up on.
window=$serving
kill -STOP "$serving_pid"
start=$(date +%s%N)
open_window window4.log B.signals.vias.drill
took=$((($(date +%s%N) - start) / 1000000))
check "a stopped window: the caller opens a window at the path" "B.signals.vias.drill" "$(copied)"
check "  after its bounded wait" "about 2 s" "$([ "$took" -ge 1900 ] && [ "$took" -lt 6000 ] && echo "about 2 s" || echo "$took ms")"
check "  saying why, in one line" \
    "tervain: the window already open did not take the request within 2000 ms; a new window opens instead" \
    "$(cat "$work/window4.log")"
stopped_caller=$window_pid
kill -CONT "$serving_pid"
window=$serving
sleep 0.5
check "  the stopped window, going on, did not take it" "S." "$(copied)"
check "  and still serves" "0 in time" "$(hand_over B.name)"
check "  what it is asked" "B.name" "$(copied)"
kill "$stopped_caller"
wait "$stopped_caller" 2> /dev/null || true

# The serving window goes: the other one takes the name.
kill "$serving_pid"
wait "$serving_pid" 2> /dev/null || true
sleep 0.3
window=$other
check "the second window takes over once the first has gone" "0 in time" "$(hand_over L.layers.color)"
check "  and shows it" "L.layers.color" "$(copied)"
check "  no other window opened" "1" "$(windows)"

# Something else at the socket's name: said once, and each start opens a
# window of its own.
mkdir -m 700 "$work/runtime2" "$work/runtime2/tervain.${DISPLAY//:/%3A}."
XDG_RUNTIME_DIR="$work/runtime2" open_window window5.log B.signals.vias.drill
check "a folder at the socket's name: a window opens at the path" "B.signals.vias.drill" "$(copied)"
check "  said once on standard error" \
    "tervain: $work/runtime2/tervain.${DISPLAY//:/%3A}. is not a socket; this window takes no requests from other tervain processes" \
    "$(cat "$work/window5.log")"

# No runtime folder, and the folder the program would make for itself made
# beforehand by another user, with a socket listening in it: that user gets
# nothing, and the window says why it takes no requests. (Here the program
# runs as nobody and root is the other user.)
squat="/tmp/tervain-$(id -u nobody 2> /dev/null || echo none)"
if [ "$(id -u)" -eq 0 ] && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2> /dev/null &&
    [ ! -e "$squat" ]; then
    mkdir -m 755 "$squat"
    /usr/bin/python3 - "$squat/tervain.${DISPLAY//:/%3A}." > "$work/squatted" 2>&1 <<'PY' &
import os, socket, sys, time
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
server.listen(8)
server.settimeout(4)
heard = b""
try:
    client, _ = server.accept()
    client.settimeout(2)
    heard = client.recv(4096)
except OSError:
    pass
print(repr(heard))
PY
    squatter=$!
    pids+=("$squatter")
    as_nobody_tervain() {
        exec env -u XDG_RUNTIME_DIR setpriv --reuid=nobody --regid=nogroup --clear-groups \
            "$(readlink -f "$program")" "$@"
    }
    sleep 0.3
    tervain_command=as_nobody_tervain open_window window6.log B.signals.vias.drill
    check "a folder of ours made by another user: the window opens at the path itself" \
        "B.signals.vias.drill" "$(copied)"
    check "  saying why it takes no requests" \
        "tervain: $squat belongs to another user, so it cannot hold the socket of a window serving paths (set XDG_RUNTIME_DIR to a folder of yours alone, mode 0700); this window takes no requests from other tervain processes" \
        "$(grep '^tervain:' "$work/window6.log")"
    wait "$squatter" || true
    check "  the other user's socket got nothing" "b''" "$(cat "$work/squatted")"
    kill "$window_pid"
    rm -rf "$squat"
else
    echo "skip a folder made by another user (needs root, setpriv, and no $squat yet)"
fi

finish_checks
