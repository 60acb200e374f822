#!/usr/bin/env python3
"""Compares two screenshots of the same moment pixel by pixel: tools/png_diff.py A.png B.png
[--tol N]. Prints the largest channel difference, how many pixels differ by more than N (2 by
default) and their share; exits 1 when the sizes differ. Standard library only."""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from strip import read_png  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--tol", type=int, default=2)
    args = ap.parse_args()
    wa, ha, ra = read_png(args.a)
    wb, hb, rb = read_png(args.b)
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
        return 1
    worst, over = 0, 0
    for row_a, row_b in zip(ra, rb):
        for x in range(0, len(row_a), 4):
            d = max(abs(row_a[x + c] - row_b[x + c]) for c in range(3))
            worst = max(worst, d)
            over += d > args.tol
    print(f"{wa}x{ha}: largest difference {worst}, {over} pixels over {args.tol} "
          f"({100.0 * over / (wa * ha):.3f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
