#!/usr/bin/python3
"""Times scipy.signal.decimate's FIR path on a block of complex64 samples, for DecimationBench.

Usage: decimate_scipy.py BLOCK_FILE FACTOR REPEATS
Prints the best time of one call in seconds. Import time is not counted.
"""
import sys
import time

import numpy as np
from scipy import signal


def main():
    block = np.fromfile(sys.argv[1], dtype=np.complex64)
    factor, repeats = int(sys.argv[2]), int(sys.argv[3])
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        signal.decimate(block, factor, ftype="fir")
        best = min(best, time.perf_counter() - start)
    print("%.9f" % best)


if __name__ == "__main__":
    main()
