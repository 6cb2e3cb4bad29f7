#pragma once

#include <vector>

#include "core/CJComplex.h"

class CJNR;

// Test-side 5G NR PUSCH captures at the record's rate of 1.96608e9 samples per second.

// One transmitted slot: the DMRS over the whole allocation in symbol 0, random QPSK in the others,
// every symbol with the prefix its index carries, after leadSamples zeros and followed by
// tailSamples zeros. With cutSamples > 0 the slot stops that many samples early.
std::vector<CJComplex> BuildNRPUSCHSlot(const CJNR& nr, int leadSamples, int tailSamples,
                                        int cutSamples = 0);
