#pragma once

#include <cstdint>
#include <vector>

#include "core/CJComplex.h"

class CJLTE;

// Test-side LTE captures at 30.72e6 samples per second, written from the definition of the signal
// (SynthesiseSymbol) rather than from the receivers' transforms. Symbol i of a slot lies behind
// the first prefix for i = 0 and the other prefix for the rest; subcarriers on the centred
// half-subcarrier grid of the record.

// The single-carrier symbol type of SymbolMapper for an LTEModulationType.
int MapperTypeOf(int lteModulationType);

// The PUSCH demodulation reference signal of slot n_s (0..19) for the record's cell, cyclic shifts
// and subcarriers (at least 36) with group and sequence hopping off, written from TS 36.211 5.5.1
// and 5.5.2.1.1 (the Gold sequence of 7.2) apart from the receivers' generators: u = f_ss, v = 0,
// n_cs = (cyclic shifts + n_PN(n_s)) mod 12, n_PN(n_s) = sum c(8 N_symb n_s + i) 2^i with c_init =
// 32 floor(N_ID / 30) + f_ss.
std::vector<CJComplex> LTEPUSCHDemodRef(const CJLTE& lte, int slot);

// numSlots back-to-back PUSCH slots numbered from firstSlot (modulo the 20 slots of a frame): each
// slot's own DMRS (LTEPUSCHDemodRef) in the record's DMRS symbol, each other symbol the unitary DFT
// of random points of the record's modulation (a fresh draw per symbol from seed), those
// subcarriers multiplied by dataGain.
std::vector<CJComplex> BuildLTEPUSCHSlots(const CJLTE& lte, int numSlots, std::uint32_t seed,
                                          CJComplex dataGain = {1.0f, 0.0f}, int firstSlot = 0);


// One PDSCH slot: random points of the record's modulation on every subcarrier of every symbol.
std::vector<CJComplex> BuildLTEPDSCHSlot(const CJLTE& lte, std::uint32_t seed);
// The PSS OFDM symbol behind the other prefix: the 62 PSS values (TS 36.211 6.11.1.1, root 25, from
// its formula) on subcarriers M/2 - 31 .. M/2 + 30, the others 0.
std::vector<CJComplex> BuildLTEPSSSymbol(const CJLTE& lte);
