#pragma once

// Python (numpy) definitions of the 3GPP sequences, written from TS 38.211 5.2.1 and TS 36.211
// 5.5.1, 5.5.2.1 and 6.11.1.1, for PythonReference snippets to compare the generators with. The
// snippet that includes them defines what it emits.
inline constexpr const char* kStandardSequences = R"PY(
from fractions import Fraction
import functools
import math

def gold(c_init, length):
    """c(n) of TS 38.211 5.2.1: Nc = 1600, x1 from 1, 0, ..., x2 from the bits of c_init."""
    nc = 1600
    x1 = [0] * (nc + length + 31)
    x2 = [0] * (nc + length + 31)
    x1[0] = 1
    for i in range(31):
        x2[i] = (int(c_init) >> i) & 1
    for n in range(nc + length):
        x1[n + 31] = (x1[n + 3] + x1[n]) % 2
        x2[n + 31] = (x2[n + 3] + x2[n + 2] + x2[n + 1] + x2[n]) % 2
    return np.array([(x1[n + nc] + x2[n + nc]) % 2 for n in range(length)])

@functools.lru_cache(maxsize=None)
def largest_prime_below(m):
    return max(p for p in range(2, m) if all(p % d for d in range(2, int(math.isqrt(p)) + 1)))

def base_sequence(u, v, m):
    """r-bar(n) of TS 36.211 5.5.1.1 for M_sc = m >= 36: x_q(n mod N_ZC)."""
    n_zc = largest_prime_below(m)
    q_bar = Fraction(n_zc * (u + 1), 31)
    q = math.floor(q_bar + Fraction(1, 2)) + v * (-1) ** math.floor(2 * q_bar)
    k = np.arange(n_zc, dtype=np.int64)
    x_q = np.exp(-1j * np.pi * ((q * k * (k + 1)) % (2 * n_zc)) / n_zc)
    return x_q[np.arange(m) % n_zc], n_zc

def demod_ref(u, v, n_cs, m):
    """r(n) = e^(j alpha n) r-bar(n), alpha = 2 pi n_cs / 12 (TS 36.211 5.5.1, 5.5.2.1.1)."""
    base, _ = base_sequence(u, v, m)
    n = np.arange(m)
    return np.exp(1j * 2 * np.pi * ((n_cs * n) % 12) / 12) * base

def pss(u):
    """d_u(n) of TS 36.211 6.11.1.1."""
    n = np.arange(62)
    k = np.where(n <= 30, n, n + 1)
    return np.exp(-1j * np.pi * u * k * (k + 1) / 63)
)PY";
