# Sourced by the tests that drive the real program on an X server of their
# own. Gives them a scratch folder ($work), ends what they started ($pids)
# last first, and shows the logs of a failed run.

work=$(mktemp -d)
pids=()
logs=("X server:xvfb.log")
cleanup() {
    local status=$? i
    if [ "$status" -ne 0 ]; then
        for log in "${logs[@]}"; do
            echo "--- ${log%%:*} log"; cat "$work/${log#*:}" 2>/dev/null
        done
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# -noreset: the server stays up between clients, so none is ever refused.
start_x_server() {
    exec 3> "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "FAIL the X server did not start"; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
}

# Clicks the status line of the window and prints what that put on the
# clipboard. The click is only served once the window has caught up with the
# keys before it, which takes a while in a slow (sanitizer) build, so this
# waits for the clipboard to change from a mark set just before.
status_line_click() {
    local mark="(nothing copied yet)" text=
    printf '%s' "$mark" | xclip -i -selection clipboard
    xdotool mousemove --window "$1" 100 231 click 1
    for _ in $(seq 150); do
        text=$(xclip -o -selection clipboard 2> /dev/null || true)
        [ "$text" != "$mark" ] && break
        sleep 0.1
    done
    printf '%s\n' "$text"
}
