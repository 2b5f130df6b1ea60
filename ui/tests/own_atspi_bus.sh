# Sourced after own_x_server.sh by the tests that read the program from
# outside as a screen reader does. They run under a session bus of their own
# (dbus-run-session); this starts the accessibility bus on it, to end with
# the test.
start_atspi_bus() {
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    logs+=("accessibility bus:bus.log")
    # Started here rather than on demand, so that it ends with the test.
    /usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/bus.log" 2>&1 &
    pids+=($!)
    local _
    for _ in $(seq 100); do atspi_bus_up && return; sleep 0.1; done
    echo "FAIL the accessibility bus did not start"
    exit 1
}

atspi_bus_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
