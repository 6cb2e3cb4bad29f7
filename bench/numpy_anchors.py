#!/usr/bin/python3
"""Times numpy and scipy anchors of the benchmarks on random complex64 data of the benchmark's size.

Usage: numpy_anchors.py CASE SIZE... where CASE is one of
  resample N NUM     scipy.signal.resample of N points to NUM points
  correlate N M      scipy.signal.correlate of N points with M points, mode "valid", by FFT
  logmag N           10 log10(|x|^2)
  magnitude N        |x|
  phase N            numpy.angle(x)
  multiply N         x * y
Prints the best time of one call in seconds (the fastest of many single calls, as the benchmarks
keep their fastest pass), alone on the last line. Import time and data generation are not counted.
"""
import sys
import timeit

import numpy as np
from scipy import signal


def random_complex(rng, n):
    return (rng.standard_normal(n) + 1j * rng.standard_normal(n)).astype(np.complex64)


def main():
    case, sizes = sys.argv[1], [int(v) for v in sys.argv[2:]]
    rng = np.random.default_rng(1)
    x = random_complex(rng, sizes[0])
    if case == "resample":
        call = lambda: signal.resample(x, sizes[1])
    elif case == "correlate":
        r = random_complex(rng, sizes[1])
        call = lambda: signal.correlate(x, r, mode="valid", method="fft")
    elif case == "logmag":
        call = lambda: 10 * np.log10(np.abs(x) ** 2)
    elif case == "magnitude":
        call = lambda: np.abs(x)
    elif case == "phase":
        call = lambda: np.angle(x)
    elif case == "multiply":
        y = random_complex(rng, sizes[0])
        call = lambda: x * y
    else:
        sys.exit("unknown case " + case)
    # Single calls for about half a second (at least five), the fastest.
    repeat = max(5, min(100000, int(0.5 / max(timeit.timeit(call, number=1), 1e-7))))
    print(min(timeit.repeat(call, number=1, repeat=repeat)))


if __name__ == "__main__":
    main()
