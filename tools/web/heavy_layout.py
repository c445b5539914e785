#!/usr/bin/env python3
"""Writes the benchmarks' heavy world as a data file on stdout: 999 ovals on a grid,
each with a train of 10 cars (the render benchmark's heavy scene, without its items)."""
BASE = 1000000000
out = ["version", "  0.34", ""]
for i in range(1, 1000):
    out += [f"# Track {i}: {i}", "track", f"  {i}", f"  {BASE + (i % 40) * 20000}  # X",
            f"  {BASE + (i // 40) * 20000}  # Y", "  0", "  256", "  f L*16 f*8 L*16 f*7c", "trackend", ""]
for i in range(1, 999):
    out += [f"# Train {i}", "Train", f"  Heavy {i}", f"  {i}", "  10", "  2", "  0", "  150", "  0", ""]
print("\r\n".join(out), end="\r\n")
