#pragma once

#include <cstdint>
#include <vector>

#include "core/CJComplex.h"

// The pieces of the PUSCH demodulation reference signal, written from TS 36.211 5.5.1 and 7.2
// (TS 38.211 5.2.1) apart from the receivers' generators, for the test transmitters of LTE and NR.

// c(n), n < length, of the Gold sequence: N_c = 1600, x1 from 1, 0, ..., x2 from the bits of cInit.
std::vector<int> GoldSequence(std::uint32_t cInit, int length);
// c(first) + 2 c(first + 1) + ... + 128 c(first + 7).
int GoldByte(const std::vector<int>& c, int first);
// r(n) = e^(j 2 pi ncs n / 12) x_q(n mod N_ZC), n < m (at least 36), of group u and base sequence 0:
// N_ZC the largest prime below m, q = floor(N_ZC (u + 1) / 31 + 1/2), x_q(n) = e^(-j pi q n (n + 1)
// / N_ZC).
std::vector<CJComplex> ZadoffChuReference(int m, int u, int ncs);
