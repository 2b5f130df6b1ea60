#!/usr/bin/env bash
# "Show ... in Tervain" from `tervain --lsp`, on an X server of its own: the
# code action on a member, then its command, hands the path to the window
# already running, or opens one at it, as `tervain PATH` does (a find query
# led by a type, to the find box); the server's
# standard output holds nothing but its messages meanwhile.
set -euo pipefail

program=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
source "$source/ui/tests/own_x_server.sh"
logs+=("window:window.log" "server:server.log" "client:client.log")

source "$source/ui/tests/checks.sh"

start_x_server
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

find_window() { # waits for a window other than those given
    local found=
    for _ in $(seq 200); do
        found=$(xdotool search --name '^Tervain v1\.0$' 2> /dev/null | grep -vxF "${1:-none}" | head -n 1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    sleep 0.5
    echo "$found"
}
windows() { xdotool search --name '^Tervain v1\.0$' 2> /dev/null | wc -l; }

# A client: opens a program, asks for the code actions at "drill", runs the
# one it gets, and shuts the server down (SHOW_TEXT and SHOW_AT, as
# LINE:CHARACTER, give another program and place). Prints the action's title and the
# server's exit status; fails on anything but whole messages on its output.
show() { # server options...
    /usr/bin/python3 - "$program" "$@" 2>> "$work/client.log" <<'PY'
import json, os, subprocess, sys

def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body

def frames(data):
    found = []
    while data:
        head, _, rest = data.partition(b"\r\n\r\n")
        length = int(head.decode().split(":")[1])
        found.append(json.loads(rest[:length]))
        data = rest[length:]
    return found

uri = "file:///tmp/show.ulp"
text = os.environ.get("SHOW_TEXT", "board(B) {\n  B.signals(S) {\n    S.vias(V) { printf(\"%f\", V.drill); }\n  }\n}\n")
server = subprocess.Popen([sys.argv[1], "--lsp"] + sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
def send(message):
    server.stdin.write(frame(message))
    server.stdin.flush()
def answer():
    length = 0
    while True:
        line = server.stdout.readline()
        if line in (b"\r\n", b""):
            break
        length = int(line.split(b":")[1])
    return json.loads(server.stdout.read(length))

send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
answer()
send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
    "uri": uri, "languageId": "ulp", "version": 1, "text": text}}})
answer()
line, character = os.environ.get("SHOW_AT", "2:32").split(":")
where = {"line": int(line), "character": int(character)}
send({"jsonrpc": "2.0", "id": 2, "method": "textDocument/codeAction", "params": {
    "textDocument": {"uri": uri}, "range": {"start": where, "end": where}, "context": {"diagnostics": []}}})
actions = answer()["result"]
print(actions[0]["title"] if actions else "no action")
if actions:
    # A client that takes no code action literals gets the command itself.
    command = actions[0]["command"] if isinstance(actions[0]["command"], dict) else actions[0]
    # A client may send any argument, not only the path it was offered.
    if "SHOW_ARGUMENT" in os.environ:
        command = dict(command, arguments=[os.environ["SHOW_ARGUMENT"]])
    # Commands sent in a burst, none waiting for the one before.
    burst = int(os.environ.get("SHOW_BURST", "1"))
    for i in range(burst):
        send({"jsonrpc": "2.0", "id": 100 + i, "method": "workspace/executeCommand", "params": command})
    errors = [reply["error"]["message"] for reply in (answer() for _ in range(burst)) if "error" in reply]
    if burst > 1:
        print("%d shown" % (burst - len(errors)))
    for error in sorted(set(errors)):
        print(error)
send({"jsonrpc": "2.0", "id": 4, "method": "shutdown"})
send({"jsonrpc": "2.0", "method": "exit"})
rest = frames(server.stdout.read())
server.wait()
print("status %d, %d more messages" % (server.returncode, len(rest)))
PY
}

"$program" > "$work/window.log" 2>&1 &
pids+=($!)
window=$(find_window)
check "the code action and the server's end" \
    "$(printf 'Show B.signals.vias.drill in Tervain\nstatus 0, 1 more messages')" "$(show)"
sleep 0.5
check "the running window shows the via's drill" "B.signals.vias.drill" "$(status_line_click "$window")"
check "no second window" "1" "$(windows)"

# A member known by its type alone (a function's object parameter) has no
# one place: the window's find box lists every place, the shallowest first,
# and Enter opens it. The type alone lists the type's own nodes.
shown=$(printf 'Show B.signals.vias.drill in Tervain\nstatus 0, 1 more messages')
check "Show of a type's member is answered" "$shown" "$(SHOW_ARGUMENT=UL_HOLE.drill show)"
sleep 0.5
xdotool key Return
check "the running window's find box led to the board's holes' drill" "B.holes.drill" "$(status_line_click "$window")"
check "Show of a type alone is answered" "$shown" "$(SHOW_ARGUMENT=UL_HOLE show)"
sleep 0.5
xdotool key Return
check "the find box led to the board's holes" "B.holes()" "$(status_line_click "$window")"
# Typed as the find box takes it: any case, a start of a name, levels down.
check "Show of a query as the find box reads it is answered" "$shown" "$(SHOW_ARGUMENT=ul_package.WIRES.x show)"
sleep 0.5
xdotool key Return
check "the find box led to the first place of a package's wires' x1" "L.packages.wires.x1" "$(status_line_click "$window")"
# The code action on the member of a function's object parameter offers
# that query itself.
check "Show on a parameter's member offers its type's query" \
    "$(printf 'Show UL_HOLE.drill in Tervain\nstatus 0, 1 more messages')" \
    "$(SHOW_TEXT=$'void f(UL_HOLE H) {\n  int d = H.drill;\n}\n' SHOW_AT=1:13 show)"
sleep 0.5
xdotool key Return
check "the find box it opened led to the board's holes' drill" "B.holes.drill" "$(status_line_click "$window")"
check "still no second window" "1" "$(windows)"

kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
for _ in $(seq 50); do [ "$(windows)" = 0 ] && break; sleep 0.1; done
# Twenty commands at once with no window running: the first starts one,
# the others wait for it and hand their path to it.
check "with no window running, Show still answers, all twenty times" \
    "$(printf 'Show B.signals.vias.drill in Tervain\n20 shown\nstatus 0, 1 more messages')" \
    "$(SHOW_BURST=20 show --eagle3-only)"
window=$(find_window)
check "and one window opened for them" "1" "$(windows)"
check "a window opened at the via's drill" "B.signals.vias.drill" "$(status_line_click "$window")"
window_pid=$(xdotool getwindowpid "$window" 2> /dev/null || true)
pids+=($window_pid)

# Only a member is shown: an argument that Qt would read as one of its own
# options, or that is no path at all, opens nothing and is answered as failed.
failed=$(printf 'Show B.signals.vias.drill in Tervain\n%s\nstatus 0, 1 more messages' \
    "Request failed: Tervain could not show it: there is no such member")
printf 'QTreeView { background: red; }\n' > "$work/red.qss"
for argument in "-stylesheet=$work/red.qss" "--help" $'B.grid\n--find x' "B.nothing" \
    "UL_HOLE.nosuch" "UL_HOLE.drill.x" "UL_NOTHING.drill" $'UL_HOLE.drill\n--find x' "UL_HOLE.drill --help"; do
    check "Show refuses $(printf %q "$argument")" "$failed" "$(SHOW_ARGUMENT=$argument show)"
done
check "Show refuses a member of the other version's type only" "$failed" \
    "$(SHOW_ARGUMENT=UL_CLASS.drill show --eagle3-only)"
check "and the window stays where it was" "B.signals.vias.drill" "$(status_line_click "$window")"
check "and no other window opens" "1" "$(windows)"
# A window that holds the place but does not answer gets no second window
# beside it: the client hears why nothing was shown.
# Compared as the set of processes, not their count: a process of an earlier
# step may still be ending when the first list is taken.
processes() { pgrep -f -- "^$program( |\$)" | sort || true; }
before=$(processes)
[ -n "$window_pid" ] && kill -STOP "$window_pid"
check "a stopped window is not shown to, and says so" \
    "$(printf 'Show B.signals.vias.drill in Tervain\n%s\nstatus 0, 1 more messages' \
        "Request failed: Tervain could not show it: the window already open did not take the request within 2000 ms")" \
    "$(show)"
check "and no other process was started" "" "$(comm -13 <(echo "$before") <(processes))"
[ -n "$window_pid" ] && kill -CONT "$window_pid"
# With no display there is no window to hand to or open: the client hears so.
check "Show with no display says there is none" \
    "$(printf 'Show B.signals.vias.drill in Tervain\n%s\nstatus 0, 1 more messages' \
        "Request failed: Tervain could not show it: there is no display to open a window on")" \
    "$(unset DISPLAY; show)"
# A display with no server behind it: the window started ends at once.
check "a window that ends at once is a failure" \
    "$(printf 'Show B.signals.vias.drill in Tervain\n%s\nstatus 0, 1 more messages' \
        "Request failed: Tervain could not show it: the window it started ended at once (it may not reach the display)")" \
    "$(DISPLAY=:7391 show)"

# With no window running, Show of a type's member opens one with the find
# box listing its places.
kill "$window_pid"; wait "$window_pid" 2>/dev/null || true
for _ in $(seq 50); do [ "$(windows)" = 0 ] && break; sleep 0.1; done
check "with no window running, Show of a type's member is answered" "$shown" "$(SHOW_ARGUMENT=UL_HOLE.drill show)"
window=$(find_window)
pids+=($(xdotool getwindowpid "$window" 2> /dev/null || true))
xdotool key Return
check "the window opened with the find box, which led to the board's holes' drill" "B.holes.drill" \
    "$(status_line_click "$window")"
check "and one window" "1" "$(windows)"

finish_checks
