"""Times scipy.signal.welch on the averaged-spectrum benchmark's block: 4M complex64 noise points,
segments of 4096 points with a hop of 2048 (2047 segments), both sides of the spectrum, no detrend.
Prints the best time of a few runs in seconds, alone on the last line."""
import sys
import time

import numpy as np
from scipy.signal import welch

NUM_POINTS = 4 * 1024 * 1024
SEGMENT = 4096
HOP = 2048


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    rng = np.random.default_rng(1)
    x = (rng.standard_normal(NUM_POINTS) + 1j * rng.standard_normal(NUM_POINTS)).astype(np.complex64)
    window = np.hanning(SEGMENT).astype(np.float32)
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        welch(x, fs=1e6, window=window, nperseg=SEGMENT, noverlap=SEGMENT - HOP,
              return_onesided=False, detrend=False, scaling="spectrum")
        best = min(best, time.perf_counter() - start)
    print(best)


if __name__ == "__main__":
    main()
