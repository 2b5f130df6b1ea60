#!/usr/bin/env python3
"""`tervain --lsp` from its start to the initialize answer read back, against
a bare QCoreApplication program from its start to its one line read back,
in turn, with no display; the medians and their ratio."""
import os
import statistics
import subprocess
import sys
import time

tervain, bare = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 21
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


def frame(body):
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


INITIALIZE = frame(b'{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}')
EXIT = frame(b'{"jsonrpc":"2.0","method":"exit"}')


def served():
    start = time.perf_counter_ns()
    server = subprocess.Popen([tervain, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=env)
    server.stdin.write(INITIALIZE)
    server.stdin.flush()
    length = 0
    while True:
        line = server.stdout.readline()
        if line in (b"\r\n", b""):
            break
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    answer = server.stdout.read(length)
    elapsed = time.perf_counter_ns() - start
    if b'"capabilities"' not in answer:
        sys.exit("no initialize answer: %r" % answer)
    server.stdin.write(EXIT)
    server.stdin.close()
    server.wait()
    return elapsed


def baseline():
    start = time.perf_counter_ns()
    program = subprocess.Popen([bare], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    program.stdout.readline()
    elapsed = time.perf_counter_ns() - start
    program.wait()
    return elapsed


served(), baseline()
lsp, bare_times = [], []
for _ in range(runs):
    bare_times.append(baseline())
    lsp.append(served())
a, b = statistics.median(lsp) / 1e6, statistics.median(bare_times) / 1e6
print("start to the first answer, no display, median of %d runs each:" % runs)
print("  tervain --lsp to initialize  %8.1f ms   bare QCoreApplication to its line %8.1f ms   ratio %.3f   (goal: at most 1.3)"
      % (a, b, a / b))
