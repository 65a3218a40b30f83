#!/usr/bin/env python3
"""Checks that two screenshots of the same moment show the same picture: every colour channel
of every pixel within TOLERANCE (default 3) of the other's, rounding aside.

Usage: check_same_picture.py A.png B.png [TOLERANCE]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import read_png  # noqa: E402


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    tolerance = int(sys.argv[3]) if len(sys.argv) == 4 else 3
    wa, ha, a = read_png(sys.argv[1])
    wb, hb, b = read_png(sys.argv[2])
    if (wa, ha) != (wb, hb):
        print(f"FAIL: the pictures differ in size: {wa}x{ha} and {wb}x{hb}")
        return 1
    worst, where, differing = 0, None, 0
    for y in range(ha):
        ra, rb = a[y], b[y]
        for i in range(wa * 3):
            d = abs(ra[i] - rb[i])
            if d > tolerance:
                differing += 1
            if d > worst:
                worst, where = d, (i // 3, y)
    if differing:
        print(f"FAIL: {differing} colour channels differ by more than {tolerance}; the most, {worst}, at {where}")
        return 1
    print(f"the same picture (largest difference {worst})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
