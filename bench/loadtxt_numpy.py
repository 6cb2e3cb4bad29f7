#!/usr/bin/python3
"""Times numpy.loadtxt on a text file of number columns, for TextReadBench.

Usage: loadtxt_numpy.py TEXT_FILE REPEATS
Prints the best time of one call in seconds. Import time is not counted.
"""
import sys
import time

import numpy as np


def main():
    path, repeats = sys.argv[1], int(sys.argv[2])
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        np.loadtxt(path, dtype=np.float64)
        best = min(best, time.perf_counter() - start)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
