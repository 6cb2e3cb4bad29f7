#pragma once

#include <span>

#include "core/CJComplex.h"

// The carrier frequency error of a slot of OFDM or SC-FDMA symbols, from their cyclic prefixes, and
// its removal. A prefix holds the end of its symbol one FFT length N later, turned by 2 pi f_k N /
// sample rate on subcarrier k: by the same angle on every subcarrier (whole turns apart), which a
// frequency error f adds 2 pi f N / sample rate to; so the estimate reads errors within half a
// subcarrier spacing either side, noise and data alike averaged out over all prefixes of the slot. The EVM of a slot is measured after the error is removed: left in, it
// turns the symbols the further they lie from the reference symbol (1 kHz: 48 % EVM on an LTE slot).
class CJCyclicPrefixFrequency {
 public:
  // Hz: the angle of the sum over the symbols whose useful parts begin at usefulStarts (samples
  // into slot) of conj(x[u - prefixLength + n]) x[u - prefixLength + n + fftLength], n <
  // prefixLength, less the angle of subcarrierHz (the frequency of any one subcarrier: a grid off
  // whole multiples of the spacing, such as LTE's uplink half-subcarrier grid, turns its prefixes
  // too), over 2 pi fftLength / sampleRateHz; 0 for silence. Every useful part must lie within the
  // slot.
  [[nodiscard]] static double EstimateHz(const CJComplex* slot, std::span<const int> usefulStarts,
                                         int prefixLength, int fftLength, double sampleRateHz,
                                         double subcarrierHz);
  // out[n] = in[n] e^(-j 2 pi offsetHz (n - zeroPhaseSample) / sampleRateHz), n < count; in and out
  // may be the same array.
  static void Remove(const CJComplex* in, CJComplex* out, int count, double offsetHz,
                     double sampleRateHz, int zeroPhaseSample);
};
