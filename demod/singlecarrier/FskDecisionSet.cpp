/*
 * Keeps the result of one decision run and picks one sample per symbol from a resampled signal.
 * CountSymbols does the input checks and gives the limit for SymbolValues, which checks nothing
 * itself.
 */
#include "demod/singlecarrier/FskDecisionSet.h"

#include "core/CJError.h"
#include "core/CJFArrayTD.h"

void FskDecisionSet::ResetDecisions() {
  valid_ = false;
  fit_ = FskLevelFit{};
  symbols_.Clear();
  idealSymbols_.Clear();
}

int FskDecisionSet::CountSymbols(const CJFArrayTD& signal, int oversample) {
  if (signal.GetData() == nullptr) throw CJError("Null pointer to input data.");
  const int n = signal.GetNumPoints();
  if (n < 1) throw CJError("Invalid number of input points.");
  if (signal.GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");
  if (oversample < 1) throw CJError("Invalid symbol oversample rate.");
  // Rounds down: 1003 samples at 8 per symbol give 125 symbols, and the last 3 samples are
  // ignored.
  return n / oversample;
}

std::vector<float> FskDecisionSet::SymbolValues(const CJFArrayTD& signal, int oversample, int first,
                                                int count) {
  std::vector<float> values(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    // Widening before the multiplication keeps the index from overflowing int. first + count must
    // not exceed CountSymbols.
    values[k] = signal.GetData()[static_cast<std::size_t>(first + k) * oversample];
  }
  return values;
}

void FskDecisionSet::StoreDecisions(std::span<const float> values, std::span<const float> decisions,
                                    double symbolRateHz) {
  // The length comes from values alone, so decisions must hold at least as many.
  const auto count = static_cast<int>(values.size());
  symbols_.Set(values.data(), count, symbolRateHz, 0.0);
  idealSymbols_.Set(decisions.data(), count, symbolRateHz, 0.0);
}
