#!/usr/bin/env bash
# Drives the real program on its own X server from outside, as a user would:
# clicks and keys through xdotool, the clipboard read by another process, and
# the mail link caught by a stand-in xdg-open.
set -euo pipefail

program=$1
address=$2
work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- X server log"; cat "$work/xvfb.log" 2>/dev/null
        echo "--- program log"; cat "$work/program.log" 2>/dev/null
    fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() { # name expected actual
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}

# An X client that could not connect is tried again, a few times, before the
# test gives up; what it does once connected is never repeated.
x() {
    local attempt
    for attempt in 1 2 3 4 5; do
        "$@" 2> "$work/x.err" && return 0
        grep -q "Can't open display" "$work/x.err" || break
        sleep 0.5
    done
    cat "$work/x.err" >&2
    return 1
}

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb

start() { # PATH for the program
    PATH=$1 "$program" > "$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    window=$(x timeout 20 xdotool search --sync --name '^Tervain v1\.0$' | head -n 1)
    sleep 0.5
}

stop() { # the running program, until its window is really gone
    kill "$program_pid"
    wait "$program_pid" 2> /dev/null || true
    for _ in $(seq 50); do
        [ -z "$(xdotool search --name '^Tervain v1\.0$' 2> /dev/null)" ] && return
        sleep 0.1
    done
}

copied() { # click the status line, then read the clipboard from outside
    x xdotool mousemove --window "$window" 100 231 click 1
    sleep 0.3
    x xclip -o -selection clipboard || true
}

mkdir "$work/bin"
cat > "$work/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$@" > "$work/mail"
STUB
chmod +x "$work/bin/xdg-open"

start "$work/bin:$PATH"
check "status line copies ShowItem before any selection" "ShowItem" "$(copied)"

x xdotool windowfocus --sync "$window"
x xdotool key End Right Down Down Down
sleep 0.3
check "board opened, its name member copied without its type" "B.name" "$(copied)"

x xdotool mousemove --window "$window" 200 150 click 3
sleep 0.5
x xdotool key Down Down Return
for _ in $(seq 50); do [ -s "$work/mail" ] && break; sleep 0.1; done
check "mail item hands the link to the desktop" \
    "mailto:$address?subject=Tervain-Response&body=Hi%20Dovric,%20this%20is%20my%20comment:" \
    "$(cat "$work/mail" 2> /dev/null)"

stop
start "$work"  # no xdg-open anywhere: the desktop cannot open the link
x xdotool mousemove --window "$window" 200 150 click 3
sleep 0.5
x xdotool key Down Down Return
sleep 1
check "without a mail program a message names the address" "2" \
    "$(x xdotool search --onlyvisible --name '^Tervain v1\.0$' | wc -l)"

echo "$((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
