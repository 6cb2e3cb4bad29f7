#pragma once

#include <complex>
#include <span>
#include <vector>

#include "core/CJComplex.h"

// Test-side synthesis of OFDM symbols, written from the definition of the signal rather than from
// the transforms under test: sample n of a symbol whose subcarrier k carries X[k] at frequency
// startFreqHz + k freqStepHz is
//     x[n] = sum_k X[k] e^(j 2 pi f_k (n - prefixSamples) / sampleRateHz),   n < numSamples,
// so the useful part begins after prefixSamples samples, and the prefix repeats its end. Double
// precision throughout.
std::vector<std::complex<double>> SynthesiseSymbol(std::span<const CJComplex> values,
                                                   double startFreqHz, double freqStepHz,
                                                   double sampleRateHz, int prefixSamples,
                                                   int numSamples);

// Values in double precision, to compare with.
std::vector<std::complex<double>> Wide(std::span<const CJComplex> values);
// samples x e^(j 2 pi offsetHz n / sampleRateHz): a carrier offset, phase 0 at the first sample.
void ShiftFrequency(std::vector<CJComplex>& samples, double offsetHz, double sampleRateHz);
// The samples as CJComplex, to feed the receive side.
std::vector<CJComplex> ToSamples(std::span<const std::complex<double>> samples);
