#!/usr/bin/env bash
# Hears Tervain as a blind user does: Debian's Orca reads the program over
# AT-SPI while xdotool walks it through a fixed scenario, and after each step
# this prints what Orca spoke, read from Orca's debug log. Orca, the speech
# server and the program run on an X server, session bus, accessibility bus
# and (where allowed) process namespace of their own, so a desktop's own
# screen reader is neither disturbed nor heard. Speech goes to a null sound
# device. Not a test: what is said is for a person to judge.
#
#   scripts/orca-check.sh [program]      default: build/default/app/tervain
#
# ORCA_CHECK_KEEP=DIR   copies Orca's debug log and the other logs to DIR
# ORCA_CHECK_DEFAULTS=1 keeps Orca's default settings; otherwise "speak
#                       object's position" is on, so positions are heard
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
stage=${TERVAIN_ORCA_CHECK_STAGE:-start}

# Pauses, in seconds: a step ends once Orca's log has been quiet for QUIET,
# but never before PAUSE nor after LONGEST; '*' on the schematic gets
# STAR_WAIT, the Down after it ECHO_WAIT.
PAUSE=2 QUIET=1.5 LONGEST=15 STAR_WAIT=30 ECHO_WAIT=15

install_missing() {
    local packages=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
                    xvfb xdotool dbus-daemon dbus-bin at-spi2-core python3-pyatspi)
    local missing=() package status
    for package in "${packages[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [ "$status" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

if [ "$stage" = start ]; then
    program=$(realpath "${1:-$root/build/default/app/tervain}")
    [ -x "$program" ] || { echo "no program at $program (build it first)"; exit 1; }
    install_missing
    # Orca refuses to start beside another Orca of the same user. In a
    # process namespace of its own it sees none, and everything started
    # here ends with the namespace, whatever way this script ends.
    if [ "$(id -u)" -eq 0 ] && unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
        TERVAIN_ORCA_CHECK_STAGE=bus exec timeout --kill-after=10 600 \
            unshare --pid --fork --mount-proc --kill-child "$0" "$program"
    fi
    if pgrep -x orca > /dev/null; then
        echo "Another Orca is running, and Orca runs only once per user; stop it first."
        exit 1
    fi
    TERVAIN_ORCA_CHECK_STAGE=bus exec timeout --kill-after=10 600 "$0" "$program"
fi

if [ "$stage" = bus ]; then
    # The session bus lives exactly as long as the rest of this script. Its
    # chatter is dropped; the script gets its own error output back on 3.
    exec 3>&2
    TERVAIN_ORCA_CHECK_STAGE=run exec dbus-run-session -- "$0" "$@" 2>/dev/null
fi
exec 2>&3 3>&-

program=$1
# shellcheck source=ui/tests/own_x_server.sh
source "$root/ui/tests/own_x_server.sh"
logs+=("accessibility bus:bus.log" "speech server:speechd.out" "Orca:orca.out" "program:program.log")

keep_logs() {
    [ -n "${ORCA_CHECK_KEEP:-}" ] || return 0
    mkdir -p "$ORCA_CHECK_KEEP"
    cp "$work"/*.log "$work"/*.out "$ORCA_CHECK_KEEP"/ 2>/dev/null || true
    cp "$work"/speech/*.log "$ORCA_CHECK_KEEP"/ 2>/dev/null || true
}
running() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}
# Orca may take its time to shut down, or never do: whatever has not ended
# a few seconds after being asked is killed, so the cleanup never waits long.
stop_all() {
    local i pid alive
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for _ in $(seq 50); do
        alive=
        for pid in "${pids[@]}"; do running "$pid" && alive=1; done
        [ -n "$alive" ] || return 0
        sleep 0.1
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}
finish() {
    local status=$?
    stop_all
    keep_logs
    (exit "$status")
    cleanup
}
trap finish EXIT

# Nothing of the user's own desktop: settings, caches and sockets start empty.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_x_server

/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/bus.log" 2>&1 &
pids+=($!)
bus_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
for _ in $(seq 100); do bus_up && break; sleep 0.1; done
bus_up || { echo "FAIL the accessibility bus did not start"; exit 1; }

# The speech server speaks through espeak-ng into ALSA's null device, which
# needs no sound card; its socket is where Orca's client looks first.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"
cp -r /etc/speech-dispatcher "$work/speechd-conf"
cat >> "$work/speechd-conf/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
export SPEECHD_ADDRESS=unix_socket:$socket
mkdir -p "$work/speech"
speech-dispatcher --run-single --timeout 0 --config-dir "$work/speechd-conf" \
    --log-dir "$work/speech" --log-level 3 \
    --communication-method unix_socket --socket-path "$socket" > "$work/speechd.out" 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || { echo "FAIL the speech server did not start"; exit 1; }

# Orca starts from its default settings, without braille (no display is
# attached) and, unless asked not to, with "speak object's position" on.
orca_options=(--disable braille)
[ -n "${ORCA_CHECK_DEFAULTS:-}" ] || orca_options+=(--enable position-speaking)
orca_log=$work/orca.log
mkdir -p "$work/orca-prefs"
# Orca writes its debug log through a buffer it never flushes; opened line
# by line, the log shows each step's speech as soon as it is spoken.
/usr/bin/python3 -c '
import builtins, runpy, sys
plain_open = builtins.open
log = sys.argv[-1]
def line_by_line(file, mode="r", buffering=-1, *rest, **named):
    if file == log and "w" in mode:
        buffering = 1
    return plain_open(file, mode, buffering, *rest, **named)
builtins.open = line_by_line
sys.argv[0] = "/usr/bin/orca"
runpy.run_path(sys.argv[0], run_name="__main__")
' "${orca_options[@]}" --user-prefs "$work/orca-prefs" --debug-file "$orca_log" \
    > "$work/orca.out" 2>&1 &
pids+=($!)
# Killed at the end when busy; the shell need not report that.
disown $!
orca_ready() { grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$orca_log" 2>/dev/null; }
for _ in $(seq 600); do orca_ready && break; sleep 0.1; done
orca_ready || { echo "FAIL Orca did not start"; exit 1; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$program" > "$work/program.log" 2>&1 &
program_pid=$!
pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^Tervain v1\.0$' | head -n 1)
[ -n "$window" ] || { echo "FAIL the window did not appear"; exit 1; }
sleep 2

log_size() { stat -c %s "$orca_log"; }
# Seconds since midnight, as Orca's log stamps its lines.
clock() { date +%H:%M:%S.%N | awk -F: '{ printf "%.3f", $1 * 3600 + $2 * 60 + $3 }'; }
later_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# What Orca spoke after byte offset $1 of its log: the second it spoke and
# the text, tab-separated, one utterance a line.
spoken_since() {
    tail -c +"$(($1 + 1))" "$orca_log" | awk '
        /^[0-9:.]+ - SPEECH OUTPUT: '\''/ {
            split($1, t, ":")
            text = substr($0, index($0, "SPEECH OUTPUT: '\''") + 16)
            sub(/'\''(\{.*\}| \{.*\}| voice=.*)?$/, "", text)
            printf "%.3f\t%s\n", t[1] * 3600 + t[2] * 60 + t[3], text
        }'
}

# Waits until Orca's log has been quiet for QUIET seconds, at least PAUSE
# and at most $1 (LONGEST) seconds after the keys.
settle() {
    local longest=${1:-$LONGEST} start last size since
    start=$(clock)
    sleep "$PAUSE"
    last=$(log_size) since=$(clock)
    while :; do
        sleep 0.2
        size=$(log_size)
        if [ "$size" != "$last" ]; then
            last=$size since=$(clock)
        elif later_than "$(clock)" "$(awk -v a="$since" -v q="$QUIET" 'BEGIN { print a + q }')"; then
            return 0
        fi
        if later_than "$(clock)" "$(awk -v a="$start" -v m="$longest" 'BEGIN { print a + m }')"; then
            return 1
        fi
    done
}

step_number=0
# Prints the step's label and what Orca spoke since offset $1, at most $3
# lines of it (the first and the last ones); "$4" tells when Orca was still
# speaking at the end.
report() {
    local from=$1 label=$2 most=${3:-40} busy=${4:-} lines count
    step_number=$((step_number + 1))
    printf '%2d. %s\n' "$step_number" "$label"
    mapfile -t lines < <(spoken_since "$from" | cut -f2)
    count=${#lines[@]}
    if [ "$count" -eq 0 ]; then
        echo "      (nothing)"
    elif [ "$count" -le "$most" ]; then
        printf '      "%s"\n' "${lines[@]}"
    else
        printf '      "%s"\n' "${lines[@]:0:$((most / 2))}"
        echo "      ... $((count - most)) more ..."
        printf '      "%s"\n' "${lines[@]:$((count - most / 2))}"
    fi
    [ -z "$busy" ] || echo "      (Orca still busy after ${LONGEST}s: $count utterances so far)"
}

program_alive() {
    running "$program_pid" || { echo "FAIL the program has ended"; exit 1; }
}

# One step: the keys for xdotool, then what Orca said.
step() {
    local label=$1 from busy=
    shift
    program_alive
    from=$(log_size)
    timeout 20 xdotool key --delay 80 "$@"
    settle || busy=1
    report "$from" "$label" 40 "$busy"
}

# The current row's name, read over AT-SPI as a screen reader reads it.
current_row() {
    timeout 30 /usr/bin/python3 "$root/ui/tests/atspi_places.py" name 2>/dev/null || true
}

# Seconds from $1 to the first utterance after offset $2 that holds $3.
first_heard() {
    spoken_since "$2" | awk -F '\t' -v t0="$1" -v text="$3" \
        'index($2, text) { printf "%.2f", $1 - t0; exit }'
}
last_heard() {
    spoken_since "$2" | awk -F '\t' -v t0="$1" -v text="$3" \
        'index($2, text) { at = $1 - t0 } END { if (at != "") printf "%.2f", at }'
}

echo "Orca $(orca --version 2>/dev/null | head -n 1 | awk '{ print $NF }') reading $program"
if [ -z "${ORCA_CHECK_DEFAULTS:-}" ]; then
    echo "(Orca's default settings, with \"speak object's position\" on)"
fi
echo

from=$(log_size)
timeout 20 xdotool windowfocus --sync "$window"
settle || true
report "$from" "Focus the window"
step "Ctrl+Shift+C (no row selected yet)" ctrl+shift+c
step "Home" Home
step "Down" Down
step "Right" Right
step "Down (1 of 3)" Down
step "Down (2 of 3)" Down
step "Down (3 of 3)" Down
step "Left" Left
step "Alt+3" alt+3
step "Alt+4" alt+4
step "Ctrl+C" ctrl+c
step "Ctrl+Shift+C" ctrl+shift+c
step "Alt+Left (nowhere to go back to)" alt+Left
step "Alt+Right (nowhere to go forward to)" alt+Right
step "Shift+F10" shift+F10
step "Up (the last item, Forward, disabled)" Up
step "Up" Up
step "Escape" Escape
step "Down" Down
step "Where am I (keypad Enter)" KP_Enter
step "*" asterisk
step "Ctrl+F" ctrl+f
# Typed as a moderate typist does, 0.6 s a key.
type_slowly() {
    local label=$1 text=$2 from busy=
    program_alive
    from=$(log_size)
    timeout 30 xdotool type --delay 600 "$text"
    settle || busy=1
    report "$from" "$label" 40 "$busy"
}
type_slowly 'Type "drill", 0.6 s a key' drill
step "Up (on the first result)" Up
step "Down" Down
step "End" End
step "Down (on the last result)" Down
step "Home" Home
step "Enter" Return
step "Escape" Escape
step "Ctrl+F (the last query comes back selected)" ctrl+f
step "Escape" Escape

echo
echo "-- back after a jump and some moves"
step "Ctrl+F" ctrl+f
type_slowly 'Type "L.layers.color"' L.layers.color
step "Enter" Return
step "Down" Down
step "Down" Down
step "Alt+Left (back where the last jump started)" alt+Left
step "Alt+Right (forward to the row moved on to)" alt+Right

echo
echo "-- a path from the command line, handed over to the running window"
from=$(log_size)
QT_QPA_PLATFORM=xcb timeout 20 "$program" S.shee.nets > "$work/handover.log" 2>&1 || true
settle || true
report "$from" "tervain S.shee.nets (names no member: the find box)"
step "Escape" Escape

echo
echo "-- to the schematic, closed, with both boxes clear"
step "Home" Home
step "Left (closes library if open)" Left
step "Down" Down
step "Left (closes schematic if open)" Left
step "Alt+4 (unticks Eagle 4 only)" alt+4

# Events that reached Orca after offset $1 of its log, those it kept for
# presenting, and those it has presented; the last two differ by how far it
# has fallen behind.
backlog() {
    tail -c +"$(($1 + 1))" "$orca_log" | awk '
        / - EVENT MANAGER: [a-z:-]+ for / { received++ }
        / - EVENT MANAGER: Queueing / { queued++ }
        / - EVENT MANAGER: Dequeued / { handled++ }
        END { printf "%d events reached Orca, it kept %d and presented %d", received, queued, handled }'
}

# How soon the current row was heard after the key at $1 (from offset $2).
heard() {
    local t0=$1 from=$2 row=$3 first last
    first=$(first_heard "$t0" "$from" "${row:-?}")
    last=$(last_heard "$t0" "$from" "${row:-?}")
    if [ -n "$first" ]; then
        echo "      -> \"$row\" spoken ${first}s after the key (last time ${last}s)"
    else
        echo "      -> \"$row\" not spoken within the wait"
    fi
    echo "      -> $(spoken_since "$from" | wc -l) utterances; $(backlog "$from")"
}

# A step timed until Orca speaks the row it leads to: the key, how long to
# wait for Orca, and the label, in which ROW stands for that row's name.
timed_step() {
    local key=$1 wait=$2 label=$3 from t0 row busy=
    from=$(log_size)
    t0=$(clock)
    timeout 20 xdotool key "$key"
    settle "$wait" || busy=1
    row=$(current_row)
    LONGEST=$wait report "$from" "${label//ROW/$row}" 20 "$busy"
    heard "$t0" "$from" "$row"
}

timed_step asterisk "$STAR_WAIT" '* (the current row is now "ROW")'
timed_step Down "$ECHO_WAIT" 'Down (to "ROW")'

echo
echo "-- every place of the schematic in the find box (17,198 with both boxes clear)"
step "Ctrl+F" ctrl+f
type_slowly 'Type "S."' S.
from=$(log_size)
t0=$(clock)
timeout 20 xdotool key Down
settle || true
report "$from" "Down (to the second result)"
heard "$t0" "$from" "S.grid [UL_GRID], 2 of"
step "Escape" Escape
