#!/usr/bin/env python3
"""`tervain --lsp` from its start to the initialize answer read back, against
a bare QCoreApplication program from its start to its one line read back,
in turn, with no display; the medians and their ratio. Then the server's
resident memory before and after it opens a 20,000-line program."""
import json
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


def start():
    return subprocess.Popen([tervain, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env)


def answer(server):
    length = 0
    while True:
        line = server.stdout.readline()
        if line in (b"\r\n", b""):
            break
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    return server.stdout.read(length)


def served():
    begun = time.perf_counter_ns()
    server = start()
    server.stdin.write(INITIALIZE)
    server.stdin.flush()
    reply = answer(server)
    elapsed = time.perf_counter_ns() - begun
    if b'"capabilities"' not in reply:
        sys.exit("no initialize answer: %r" % reply)
    server.stdin.write(EXIT)
    server.stdin.close()
    server.wait()
    return elapsed


def baseline():
    begun = time.perf_counter_ns()
    program = subprocess.Popen([bare], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    program.stdout.readline()
    elapsed = time.perf_counter_ns() - begun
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


def resident(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


# The same kind of program as lsp_bench reads: ten lines a block.
BLOCK = ("board(B) {\n  // every via's drill, signal by signal\n  B.signals(S) {\n    S.vias(V) {\n"
         "      printf(\"%s: %f mm\\n\", S.name, u2mm(V.drill)); /* { */\n    }\n"
         "    S.wires(W) { if (W.width > 10) printf(\"%d\\n\", W.layer); }\n  }\n  B.grid.unit;\n}\n")
text = BLOCK * 2000
server = start()
server.stdin.write(INITIALIZE)
server.stdin.flush()
answer(server)
idle = resident(server.pid)
server.stdin.write(frame(json.dumps({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
    "uri": "file:///bench.ulp", "languageId": "ulp", "version": 1, "text": text}}}).encode()))
server.stdin.flush()
answer(server)  # the diagnostics: the program is read
holding = resident(server.pid)
server.stdin.write(EXIT)
server.stdin.close()
server.wait()
print("resident memory of tervain --lsp, a %d-line program of %.1f KiB open:" % (text.count("\n"), len(text) / 1024))
print("  initialized %8.1f MiB   holding the program %8.1f MiB   difference %.1f MiB"
      % (idle / 1024, holding / 1024, (holding - idle) / 1024))
