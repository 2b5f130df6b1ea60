#!/usr/bin/env bash
# Drives the real program on its own X server from outside, as a user would:
# clicks and keys through xdotool, the clipboard read by another process, the
# mail link caught by a stand-in xdg-open, and where things are on screen read
# over the accessibility bus, as a screen reader reads them.
set -euo pipefail

program=$1
address=$2
here=$(cd "$(dirname "$0")" && pwd)

# The session bus lives exactly as long as the rest of this script.
if [ -z "${TERVAIN_OWN_SESSION_BUS:-}" ]; then
    TERVAIN_OWN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

source "$here/own_x_server.sh"
source "$here/own_atspi_bus.sh"
logs+=("program:program.log")

checks=0
failures=0
check() { # name expected actual
    checks=$((checks + 1))
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    fi
}

start_x_server
start_atspi_bus
export QT_QPA_PLATFORM=xcb

start() { # PATH for the program
    PATH=$1 "$program" > "$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    window=$(timeout 20 xdotool search --sync --name '^Tervain v1\.0$' | head -n 1)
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
    status_line_click "$window"
}

mkdir "$work/bin" "$work/failing"
cat > "$work/bin/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$@" > "$work/mail"
STUB
# Found, but no mail program is configured: it says so by its exit status.
cat > "$work/failing/xdg-open" <<STUB
#!/bin/sh
exit 1
STUB
chmod +x "$work/bin/xdg-open" "$work/failing/xdg-open"

start "$work/bin:$PATH"
check "status line copies ShowItem before any selection" "ShowItem" "$(copied)"

xdotool windowfocus --sync "$window"
xdotool key End Right Down Down Down
sleep 0.3
check "board opened, its name member copied without its type" "B.name" "$(copied)"

clipboard() { xclip -o -selection clipboard 2> /dev/null || true; }
# Typing a row's first letters goes to it, as in any tree view; a pause
# longer than the view's typing interval starts a new search.
for row in signals vias drill; do
    sleep 0.6
    xdotool type --delay 50 "$row"
    [ "$row" = drill ] || xdotool key Right
done
xdotool key ctrl+c
sleep 0.3
check "Ctrl+C copies the path" "B.signals.vias.drill" "$(clipboard)"
xdotool key ctrl+shift+c
sleep 0.3
check "Ctrl+Shift+C copies the loops that reach the member" "$(printf '%s\n' \
    'board(B) {' '  B.signals(S) {' '    S.vias(V) {' \
    '      printf("%f mm\n", u2mm(V.drill));' '    }' '  }' '}')" "$(clipboard)"

xdotool key ctrl+f
sleep 0.3
xdotool type --delay 30 magenta
xdotool key Return
sleep 0.3
check "Ctrl+F, magenta, Enter: the found value's path is copied" "L.layers.color" "$(copied)"

xdotool key ctrl+f
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 30 vias.drill
xdotool key Return
sleep 0.3
check "Ctrl+F, vias.drill, Enter: the via's drill is copied" "B.signals.vias.drill" "$(copied)"

xdotool key alt+Left
sleep 0.3
check "Alt+Left goes back to the value found before" "L.layers.color" "$(copied)"
xdotool key alt+Left
sleep 0.3
check "Alt+Left again goes back to what was selected before the finds" "B.signals.vias.drill" "$(copied)"
xdotool key alt+Right alt+Right
sleep 0.3
check "Alt+Right twice comes forward to the last find" "B.signals.vias.drill" "$(copied)"
xdotool key alt+Left
sleep 0.3
check "and Alt+Left once more to the value" "L.layers.color" "$(copied)"

xdotool mousemove --window "$window" 200 150 click 3
sleep 0.5
xdotool key Down Down Return
for _ in $(seq 50); do [ -s "$work/mail" ] && break; sleep 0.1; done
check "mail item hands the link to the desktop" \
    "mailto:$address?subject=Tervain-Response&body=Hi%20Dovric,%20this%20is%20my%20comment:" \
    "$(cat "$work/mail" 2> /dev/null)"

for case in "no launcher at all|$work" "xdg-open fails|$work/failing:$PATH"; do
    stop
    start "${case#*|}"
    xdotool mousemove --window "$window" 200 150 click 3
    sleep 0.5
    xdotool key Down Down Return
    sleep 1
    check "without a mail program a message names the address (${case%%|*})" "2" \
        "$(xdotool search --onlyvisible --name '^Tervain v1\.0$' | wc -l)"
done

# Where things land on screen, read as a screen reader reads them (Debian's
# own Python: pyatspi comes as a Debian package, not for any other).
places() { timeout 30 /usr/bin/python3 "$here/atspi_places.py" "$1"; }
inside() { # name left width outer_left outer_width
    if [ "$2" -ge "$4" ] && [ "$2" -lt $(($4 + $5)) ]; then
        echo yes
    else
        echo "no: $1 at $2, outer $4..$(($4 + $5))"
    fi
}
stop
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start "$PATH"
xdotool windowfocus --sync "$window"
xdotool key End asterisk
sleep 0.5
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 30 "no swap"
xdotool key Return
sleep 0.5
read -r row_x row_width tree_x tree_width < <(places row)
check "after End, *: the found row no swap starts inside the tree's view" yes \
    "$(inside row "$row_x" "$row_width" "$tree_x" "$tree_width")"

xdotool windowmove --sync "$window" 0 196
xdotool windowsize --sync "$window" 900 243
sleep 0.5
read -r panel_x panel_width bar_x bar_width < <(places status)
# Only the size grip and a few pixels of margin lie beyond the panel.
check "at 900 pixels the status panel spans the bar" yes \
    "$([ "$bar_width" -eq 900 ] && [ $((bar_x + bar_width - panel_x - panel_width)) -le 30 ] \
        && echo yes || echo "no: panel $panel_x+$panel_width, bar $bar_x+$bar_width")"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
