#pragma once

#include <vector>

#include "core/CJComplex.h"

class CJNR;

// Test-side 5G NR PUSCH captures at the record's rate of 1.96608e9 samples per second, written from
// the definition of the signal (SynthesiseSymbol, PUSCHReferenceSignals) rather than from the
// receivers' transforms and generators.

// The DMRS of the receivers' first slot for the record's cell with hopping off: the Zadoff-Chu
// reference of group f_ss over the record's subcarriers with cyclic shift (the record's two terms +
// n_PN) mod 12, n_PN = c(0) + ... + 128 c(7) from c_init = floor(N_ID / 30).
std::vector<CJComplex> NRPUSCHDemodRef(const CJNR& nr);

// One transmitted slot on subcarriers point A + k x spacing: the DMRS over the whole allocation in
// symbol 0, random QPSK in the others (CP-OFDM), every symbol with the prefix its index carries,
// after leadSamples zeros and followed by tailSamples zeros. With cutSamples > 0 the slot stops
// that many samples early.
std::vector<CJComplex> BuildNRPUSCHSlot(const CJNR& nr, int leadSamples, int tailSamples,
                                        int cutSamples = 0);
