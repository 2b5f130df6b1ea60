#!/usr/bin/env bash
# The command line's speed, each beside its baseline measured in the same run:
# `--code` and `--find` as whole processes against a bare program that makes
# a QCoreApplication and prints one line; `--check` of a 20,000-line program
# against `--code` (the same start-up) and `--check` of an empty file (the
# start-up and no reading), so that what is left is the one reading; and a path handed to a running
# window, from the second process's start to the path painted on the
# window's status line, against a cold start of the window to its first
# frame, on a private Xvfb as the start-up benchmark runs.
set -euo pipefail

tervain=$1 bare=$2 first_frame=$3 status=$4 runs=${5:-21}
work=$(mktemp -d)
trap 'kill $window $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
window=

now() { date +%s%N; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
whole() { # name command...: microseconds of one whole run
    local name=$1 start
    shift
    start=$(now)
    "$@" > /dev/null 2>&1 || true
    echo $((($(now) - start) / 1000)) >> "$work/$name"
}

# The program program_bench reads: a block of loops, 20 lines, again and again.
{
    printf '#usage "A long program"\nint count, limit, small, total, sum;\nboard(B) {\n'
    for _ in $(seq 999); do
        cat <<'BLOCK'
  // signals with their vias and wires
  B.signals(S) {
    printf("%s has /* no comment */ %d\n", S.name, count);
    S.vias(V) {
      if (V.drill > limit)
        printf("via %f %f\n", u2mm(V.x), u2mm(V.y));
      else
        small++;
    }
    S.wires(W) W.pieces(P) total += P.width;
  }
  /* elements and their pads */
  B.elements(E) {
    string name = E.name;
    E.package.contacts(C)
      if (C.pad) printf("'%s' %d\n", C.name, C.pad.drill);
    E.texts(T) { sum += T.size; }
  }
  B.grid.unit;

BLOCK
    done
    printf '  B.signals(S) { S.'
} > "$work/long.ulp"
: > "$work/empty.ulp"

(
    unset DISPLAY WAYLAND_DISPLAY
    whole warmup "$bare"; whole warmup "$tervain" --code B.signals.vias.drill
    for _ in $(seq "$runs"); do
        whole bare "$bare"
        whole code "$tervain" --code B.signals.vias.drill
        whole bare "$bare"
        whole find "$tervain" --find drill
        whole check "$tervain" --check "$work/long.ulp"
        whole checkempty "$tervain" --check "$work/empty.ulp"
    done
)

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

cold() {
    local start out frame
    start=$(now)
    out=$(LD_PRELOAD=$first_frame "$tervain" 2>&1 >/dev/null | grep first_frame_ns)
    frame=${out#first_frame_ns=}; frame=${frame%% *}
    echo $(((frame - start) / 1000)) >> "$work/cold"
}

# Started after the cold starts, so that none of them finds it serving.
cold; for _ in $(seq "$runs"); do cold; done

LD_PRELOAD=$status "$tervain" 2> "$work/window.log" > /dev/null &
window=$!
for _ in $(seq 100); do ls "$XDG_RUNTIME_DIR" | grep -qv lock && break; sleep 0.1; done
sleep 1
handed() { # path
    local start lines=$(wc -l < "$work/window.log") line
    start=$(now)
    "$tervain" "$1"
    for _ in $(seq 500); do
        line=$(tail -n +$((lines + 1)) "$work/window.log" | grep -m1 "^status_ns=[0-9]* $1 " || true)
        [ -n "$line" ] && break
        sleep 0.01
    done
    line=${line#status_ns=}
    echo $(((${line%% *} - start) / 1000)) >> "$work/handed"
}
handed L.layers.color; : > "$work/handed"
for _ in $(seq "$runs"); do
    handed B.signals.vias.drill
    handed L.layers.color
done

m() { median < "$work/$1"; }
awk -v runs="$runs" -v bare="$(m bare)" -v code="$(m code)" -v find="$(m find)" \
    -v check="$(m check)" -v checkempty="$(m checkempty)" -v lines="$(wc -l < "$work/long.ulp")" \
    -v cold="$(m cold)" -v handed="$(m handed)" 'BEGIN {
    print "whole process with no display, median of " runs " runs each:"
    printf "  --code B.signals.vias.drill %8.1f ms   bare QCoreApplication %8.1f ms   ratio %.3f\n", code / 1000, bare / 1000, code / bare
    printf "  --find drill                %8.1f ms   bare QCoreApplication %8.1f ms   ratio %.3f\n", find / 1000, bare / 1000, find / bare
    printf "  --check of %d lines       %8.1f ms   --code %8.1f ms   ratio %.3f\n", lines + 1, check / 1000, code / 1000, check / code
    printf "  --check of an empty file    %8.1f ms   so the reading and its lines cost %.1f ms\n", checkempty / 1000, (check - checkempty) / 1000
    print "a path handed to the running window, to its status line painted, median of " 2 * runs " (xcb on Xvfb):"
    printf "  tervain PATH                %8.1f ms   cold start to first frame %8.1f ms   ratio %.3f\n", handed / 1000, cold / 1000, handed / cold
}'
