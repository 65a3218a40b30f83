#!/usr/bin/env python3
"""Checks a 540x960 screenshot of the menu on a first start (the daily gift's card up): the
pictures painted in code are on screen, not blank stand-ins. The card is carved dark wood and
the balance plate above it polished brass (both under the card's veil).

Usage: check_menu_pictures.py FILE.png
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import read_png  # noqa: E402


def mean(rows, x0, y0, x1, y1):
    n, acc = 0, [0, 0, 0]
    for y in range(y0, y1):
        row = rows[y]
        for x in range(x0, x1):
            for c in range(3):
                acc[c] += row[x * 3 + c]
            n += 1
    return [a / n for a in acc]


def main():
    width, height, rows = read_png(sys.argv[1])
    problems = []
    if (width, height) != (540, 960):
        problems.append(f"size {width}x{height}, expected 540x960")
    else:
        # The card's face between the row of days and the TAKE button.
        r, g, b = mean(rows, 110, 575, 430, 610)
        if not (40 < r < 150 and r > g > b and r - b > 25):
            problems.append(f"the gift card is not dark wood: mean colour {r:.0f},{g:.0f},{b:.0f}")
        # The balance plate's face, left of its number.
        r, g, b = mean(rows, 90, 40, 200, 50)
        if not (r > 70 and r > g > b and r - b > 40):
            problems.append(f"the balance plate is not brass: mean colour {r:.0f},{g:.0f},{b:.0f}")
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
