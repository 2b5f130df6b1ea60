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

source "$here/own_x_server.sh"
source "$here/own_atspi_bus.sh"
logs+=("program:program.log")

start_x_server
start_atspi_bus

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" > "$work/program.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^Tervain v1\.0$' | head -n 1)
[ -n "$window" ] || { echo "FAIL the window did not appear"; exit 1; }

# Debian's own Python: pyatspi comes as a Debian package, not for any other.
timeout 150 /usr/bin/python3 "$here/atspi_reader.py" "$window" "$program"
