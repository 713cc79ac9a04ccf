#!/usr/bin/python3
# A fake engine that floods: FLOOD_LINES lines of 200 bytes (a number, then padding) as fast
# as the pipe takes them, then waits for its input to end.
import os, sys

count = int(os.environ.get("FLOOD_LINES", "200000"))
pad = "x" * 191
out = sys.stdout.buffer
batch = []
for n in range(count):
    batch.append(b"%08d %s\n" % (n, pad.encode()))
    if len(batch) == 1000:
        out.write(b"".join(batch))
        batch = []
out.write(b"".join(batch))
out.flush()
sys.stdin.buffer.read()
