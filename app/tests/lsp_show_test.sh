#!/usr/bin/env bash
# "Show ... in Tervain" from `tervain --lsp`, on an X server of its own: the
# code action on a member, then its command, hands the path to the window
# already running, or opens one at it, as `tervain PATH` does; the server's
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
# one it gets, and shuts the server down. Prints the action's title and the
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
text = "board(B) {\n  B.signals(S) {\n    S.vias(V) { printf(\"%f\", V.drill); }\n  }\n}\n"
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
where = {"line": 2, "character": 32}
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
    send({"jsonrpc": "2.0", "id": 3, "method": "workspace/executeCommand", "params": command})
    reply = answer()
    if "error" in reply:
        print(reply["error"]["message"])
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

kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
for _ in $(seq 50); do [ "$(windows)" = 0 ] && break; sleep 0.1; done
check "with no window running, Show still answers" \
    "$(printf 'Show B.signals.vias.drill in Tervain\nstatus 0, 1 more messages')" "$(show --eagle3-only)"
window=$(find_window)
check "a window opened at the via's drill" "B.signals.vias.drill" "$(status_line_click "$window")"
pids+=($(xdotool getwindowpid "$window" 2> /dev/null || true))

# Only a member is shown: an argument that Qt would read as one of its own
# options, or that is no path at all, opens nothing and is answered as failed.
failed=$(printf 'Show B.signals.vias.drill in Tervain\n%s\nstatus 0, 1 more messages' \
    "Request failed: Tervain could not show it (no such member, or no window to show it in)")
printf 'QTreeView { background: red; }\n' > "$work/red.qss"
for argument in "-stylesheet=$work/red.qss" "--help" $'B.grid\n--find x' "B.nothing"; do
    check "Show refuses $(printf %q "$argument")" "$failed" "$(SHOW_ARGUMENT=$argument show)"
done
check "and the window stays where it was" "B.signals.vias.drill" "$(status_line_click "$window")"
check "and no other window opens" "1" "$(windows)"
# With no display there is no window to hand to or open: the client hears so.
check "Show with no display says it failed" "$failed" "$(unset DISPLAY; show)"

finish_checks
