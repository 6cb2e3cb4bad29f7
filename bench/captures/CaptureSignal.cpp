#include "captures/CaptureSignal.h"

#include <cmath>
#include <stdexcept>

#include "support/ShapedWaveform.h"

namespace {

// Symbols carried over each end of the period: beyond the reach of ShapedWaveform's pulse (16), and
// even, so that they make whole samples at 1.5 samples a symbol too.
constexpr int kWrapSymbols = 18;

// value as a whole number; std::invalid_argument when it is not one.
int WholeSamples(double value, const char* what) {
  const double rounded = std::round(value);
  if (std::fabs(value - rounded) > 1e-9) throw std::invalid_argument(std::string(what) + " is not whole samples");
  return static_cast<int>(rounded);
}

}  // namespace

double MeanPower(std::span<const CJComplex> samples) {
  double sum = 0.0;
  for (const CJComplex& v : samples) sum += static_cast<double>(v.MagSqr());
  return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

std::vector<CJComplex> CyclicRootRaisedCosine(const std::vector<CJComplex>& symbols, double samplesPerSymbol,
                                              double rollOff) {
  const int n = static_cast<int>(symbols.size());
  if (n < kWrapSymbols) throw std::invalid_argument("too few symbols for a cyclic pattern");
  const int periodSamples = WholeSamples(n * samplesPerSymbol, "the symbols' period");
  const int firstSample = WholeSamples(kWrapSymbols * samplesPerSymbol, "the pulse's reach");
  // The period with its last symbols before it and its first after it: inside, every sample sees
  // the neighbours the endless repetition gives it.
  std::vector<CJComplex> wrapped(symbols.end() - kWrapSymbols, symbols.end());
  wrapped.insert(wrapped.end(), symbols.begin(), symbols.end());
  wrapped.insert(wrapped.end(), symbols.begin(), symbols.begin() + kWrapSymbols);
  WaveformSettings settings;
  settings.symbolRateHz = 1.0;
  settings.samplesPerSymbol = samplesPerSymbol;
  settings.rollOff = rollOff;
  const ShapedWaveform shaped(settings, std::move(wrapped));
  const CJComplex* first = shaped.block.GetData() + firstSample;
  return {first, first + periodSamples};
}

std::int32_t ModSymbolCode(int symbolType) {
  CJModFileInfo record;
  for (std::int32_t code = 1; code < 64; ++code) {
    record.Set(CJModFileInfo::kSymbolCode, code);
    if (record.GetSymbolType() == symbolType) return code;
  }
  throw std::invalid_argument("no modulation record code for symbol type " + std::to_string(symbolType));
}
