/*
 * Turns a fixed bit field into a shaped complex waveform: bits become symbols, symbols become
 * impulses on a zero-filled grid, and the real and imaginary parts pass separately through the
 * same filter and resampler before being joined. The mapper, filter and resampler are local to
 * Compute, so only the output outlives a call.
 */
#include "demod/singlecarrier/CJDvbSFrameSOFGen.h"

#include <array>
#include <vector>

#include "core/CJError.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/CJDvbIdealSymbolsFromBits.h"
#include "dsp/CJFIR.h"
#include "dsp/CJResampleCZT.h"
#include "dsp/CJSymbol.h"

namespace {

constexpr int kSamplesPerSymbol = 4;
constexpr int kNumSamples = kSamplesPerSymbol * CJDvbSFrameSOFGen::kStartOfFrameSymbols;
constexpr int kNumTaps = 103;

}  // namespace

void CJDvbSFrameSOFGen::Compute() {
  try {
    if (!(symbolRateHz_ > 0.0)) throw CJError("Invalid symbol rate.");
    const double rollOff = CJDvb::RollOffOfCode(rollOffCode_);
    // A roll-off of 0 is how a code outside the valid range shows up here.
    if (rollOff == 0.0) throw CJError("Invalid filter parameter.");

    std::array<std::uint8_t, kStartOfFrameSymbols> bits{};
    // The first bit sent is the highest: k = 0 shifts by 25, k = 25 by 0.
    for (int k = 0; k < kStartOfFrameSymbols; ++k)
      bits[static_cast<std::size_t>(k)] = (kStartOfFrameBits >> (kStartOfFrameSymbols - 1 - k)) & 1U;
    CJDvbIdealSymbolsFromBits mapper;
    mapper.SetSymbolType(SYMBOL_PI2_BPSK);
    mapper.SetBits(bits.data(), kStartOfFrameSymbols);
    // This mapping carries one bit per symbol, so the bit rate equals the symbol rate.
    mapper.SetBitRate(symbolRateHz_);
    mapper.Compute();
    const CJComplex* symbols = mapper.GetOutput()->GetData();

    std::vector<float> i(kNumSamples, 0.0f);
    std::vector<float> q(kNumSamples, 0.0f);
    // Symbol k goes to sample 4k, so the last one is on sample 100 of 104.
    for (int k = 0; k < kStartOfFrameSymbols; ++k) {
      i[static_cast<std::size_t>(k * kSamplesPerSymbol)] = symbols[k].re;
      q[static_cast<std::size_t>(k * kSamplesPerSymbol)] = symbols[k].im;
    }

    const double shapingRateHz = kSamplesPerSymbol * symbolRateHz_;
    CJFIR filter;
    filter.MakeRootRaisedCosineTaps(shapingRateHz, symbolRateHz_, rollOff, kNumTaps);
    CJResampleCZT resampler;
    resampler.SetInputParameters(shapingRateHz, kNumSamples);
    resampler.SetOutputParameters(outputSampleRateHz_, 0.0);
    resampler.Initialize();
    const int numOut = resampler.GetNumOutputPoints();
    // Returns a copy because the filter and resampler are reused for the second component, whose
    // run replaces their output.
    const auto shape = [&](const std::vector<float>& component) {
      filter.Apply(component.data(), kNumSamples);
      resampler.Compute(filter.GetOutputData());
      return std::vector<float>(resampler.GetOutputData(), resampler.GetOutputData() + numOut);
    };
    const std::vector<float> shapedI = shape(i);
    const std::vector<float> shapedQ = shape(q);
    output_.Set(shapedI.data(), shapedQ.data(), numOut, outputSampleRateHz_, 0.0);
  }
  CJ_RETHROW_WITH("CJDvbSFrameSOFGen::Compute")
}
