#!/usr/bin/env bash
# Start-up to the first painted frame, and peak resident memory, of the
# browser against a bare Qt window, on a private Xvfb, in turn, several times.
set -euo pipefail

tervain=$1 bare=$2 probe=$3 runs=${4:-15}
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb

measure() { # program name
    local start out
    start=$(date +%s%N)
    out=$(LD_PRELOAD=$probe "$1" 2>&1 >/dev/null | grep first_frame_ns)
    local frame=${out#first_frame_ns=}; frame=${frame%% *}
    echo "$2 $(( (frame - start) / 1000 )) ${out##*peak_rss_kib=}" >> "$work/samples"
}

measure "$bare" warmup > /dev/null; measure "$tervain" warmup > /dev/null
for _ in $(seq "$runs"); do
    measure "$tervain" tervain
    measure "$bare" bare
done

median() { grep "^$1 " "$work/samples" | awk -v c="$2" '{print $c}' | sort -n |
           awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
t_start=$(median tervain 2) b_start=$(median bare 2)
t_rss=$(median tervain 3) b_rss=$(median bare 3)
awk -v runs="$runs" -v ts="$t_start" -v bs="$b_start" -v tr="$t_rss" -v br="$b_rss" 'BEGIN {
    print "start-up to the first painted frame, median of " runs " runs each (xcb on Xvfb):"
    printf "  tervain %8.1f ms   bare window %8.1f ms   ratio %.3f\n", ts / 1000, bs / 1000, ts / bs
    print "peak resident memory at the first frame, median:"
    printf "  tervain %8d KiB  bare window %8d KiB  ratio %.3f\n", tr, br, tr / br
}'
