#pragma once

#include <cstdint>
#include <limits>
#include <memory>

class CJCArrayTD;
class CJLTERcvrMgrSettings;
class CJNRRcvrMgrSettings;
class WLANaBurstGenerator;

// Captures of the OFDM signals for the receiver managers and the engine, at the receivers' own
// rates or, through scipy's resample_poly, at another.

// The burst behind and before 500 samples of silence, at gain 0.3 with a 40 degree phase and a
// 20 kHz carrier offset, noise for a finite snrdB, at 20 MS/s; another rate is reached by
// resample_poly. Centre frequency 2.412 GHz.
std::unique_ptr<CJCArrayTD> WLANaCapture(const WLANaBurstGenerator& tx, double sampleRateHz,
                                         double snrdB = std::numeric_limits<double>::infinity());
// n samples of white noise of power 0.01 at the rate.
std::unique_ptr<CJCArrayTD> NoiseCapture(int n, double sampleRateHz, std::uint32_t seed = 5);
// numSlots PUSCH slots of the record's numerology at 30.72 MS/s (signal treated as PUSCH), or at a
// multiple of it by resample_poly.
std::unique_ptr<CJCArrayTD> LTECapture(const CJLTERcvrMgrSettings& s, int numSlots, int upsampling = 1);
// One PUSCH slot of the record (point A centred) between silences at 30.72 MS/s: every 64th sample
// of the slot at 1.96608 GS/s, which is the same signal sampled more slowly.
std::unique_ptr<CJCArrayTD> NRCapture(const CJNRRcvrMgrSettings& s);
