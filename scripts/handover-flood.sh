#!/usr/bin/env bash
# Floods a running window's hand-over socket with hostile clients (garbage,
# idle, half requests, oversize writes, bursts of connections, and real
# requests), in ROUNDS floods of SECONDS each, and prints the window's
# resident memory before, at its highest during, and after each flood.
# Afterwards `tervain PATH` must still be served. On an Xvfb of its own.
#
#   scripts/handover-flood.sh build/default/app/tervain [ROUNDS [SECONDS]]
set -euo pipefail

program=$(readlink -f "$1") rounds=${2:-5} seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../ui/tests/own_x_server.sh"
start_x_server
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/tervain.${DISPLAY//:/%3A}."

"$program" > "$work/window.log" 2>&1 &
window=$!
pids+=("$window")
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || { echo "the window did not start serving"; exit 1; }
# The flood's real requests open these places (and the find box for
# "magenta"): they are opened once before, so that what is measured is what
# the flood itself leaves.
for path in B.signals.vias.drill L.layers.color B.name magenta S.sheets.nets.segments.wires.width; do
    "$program" "$path"
done
sleep 1

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$window/status"; }

cat > "$work/flood.py" <<'PY'
import multiprocessing, os, random, socket, sys, time
name, seconds = sys.argv[1], float(sys.argv[2])
paths = [b"B.signals.vias.drill", b"L.layers.color", b"B.name", b"magenta", b"S.sheets.nets.segments.wires.width"]
def line(path):
    return b"tervain-request-1 eagle4-only " + path + b"\n"
def worker(seed, counts):
    random.seed(seed)
    held, end, made = [], time.time() + seconds, 0
    while time.time() < end:
        kind = random.choice(["garbage", "idle", "half", "oversize", "requests", "burst"])
        try:
            if kind == "burst":
                for _ in range(100):
                    client = socket.socket(socket.AF_UNIX)
                    client.setblocking(False)
                    try:
                        client.connect(name)
                        made += 1
                    except OSError:
                        pass
                    held.append(client)
                continue
            client = socket.socket(socket.AF_UNIX)
            client.settimeout(0.5)
            client.connect(name)
            made += 1
            if kind == "garbage":
                client.sendall(os.urandom(random.randrange(1, 4000)) + b"\n")
            elif kind == "idle":
                held.append(client)
            elif kind == "half":
                client.sendall(b"tervain-request-1 eagle4-only B.sig")
                held.append(client)
            elif kind == "oversize":
                client.sendall(b"x" * 300000)
            else:
                client.sendall(b"".join(line(random.choice(paths)) for _ in range(random.randrange(1, 20))))
                client.recv(64)
        except OSError:
            pass
        while len(held) > 300:
            held.pop(0).close()
    counts.put(made)
if __name__ == "__main__":
    counts = multiprocessing.Queue()
    workers = [multiprocessing.Process(target=worker, args=(i, counts)) for i in range(4)]
    for w in workers: w.start()
    for w in workers: w.join()
    print(sum(counts.get() for _ in workers))
PY

printf '%-6s %12s %12s %12s %12s\n' flood "before KiB" "highest KiB" "after KiB" connections
first=$(rss)
for round in $(seq "$rounds"); do
    before=$(rss)
    /usr/bin/python3 "$work/flood.py" "$socket" "$seconds" > "$work/made" &
    flood=$!
    highest=$before
    while kill -0 "$flood" 2> /dev/null; do
        now=$(rss); [ "$now" -gt "$highest" ] && highest=$now
        sleep 0.2
    done
    wait "$flood"
    sleep 2
    printf '%-6s %12d %12d %12d %12d\n' "$round" "$before" "$highest" "$(rss)" "$(cat "$work/made")"
done
last=$(rss)
echo "from $first KiB before the first flood to $last KiB after the last: $(((last - first) / 1024)) MiB more"

status=0
timeout 5 "$program" B.signals.vias.drill 2> "$work/caller.err" || status=$?
echo "tervain B.signals.vias.drill afterwards: exit $status $(cat "$work/caller.err")"
[ "$status" -eq 0 ] && kill -0 "$window"
