#!/usr/bin/env bash
# Reads the real program from outside as a screen reader does: on a session
# bus, accessibility bus and X server of its own, keys typed through xdotool,
# and Debian's pyatspi asking the program over AT-SPI (atspi_reader.py).
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)

# The session bus lives exactly as long as the rest of this script.
if [ -z "${TERVAIN_OWN_SESSION_BUS:-}" ]; then
    TERVAIN_OWN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- X server log"; cat "$work/xvfb.log" 2>/dev/null
        echo "--- accessibility bus log"; cat "$work/bus.log" 2>/dev/null
        echo "--- program log"; cat "$work/program.log" 2>/dev/null
    fi
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL the X server did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# Started here rather than on demand, so that it ends with the test.
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/bus.log" 2>&1 &
pids+=($!)
bus_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
for _ in $(seq 100); do bus_up && break; sleep 0.1; done
bus_up || { echo "FAIL the accessibility bus did not start"; exit 1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" > "$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^Tervain v1\.0$' | head -n 1)
[ -n "$window" ] || { echo "FAIL the window did not appear"; exit 1; }

# Debian's own Python: pyatspi comes as a Debian package, not for any other.
timeout 60 /usr/bin/python3 "$here/atspi_reader.py" "$window"
