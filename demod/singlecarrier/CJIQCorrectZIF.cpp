/*
 * Compute checks the inputs, then builds two results from the received symbols: their error
 * against the decisions, and a corrected copy. The copy is corrected in place, first for DC offset
 * and then for gain and skew, so the imbalance is measured on symbols already freed of their
 * offset. The error is fixed before either step and is not updated by them.
 */
#include "demod/singlecarrier/CJIQCorrectZIF.h"

#include <algorithm>
#include <cmath>

#include "core/CJError.h"
#include "demod/singlecarrier/IQImbalanceSums.h"
#include "dsp/CJDSPWindow.h"
#include "dsp/CJSymbol.h"

namespace {

// Gaussian window with -50 dB sidelobes.
constexpr int kOffsetWindowShape = DSP_WINDOW_GAUSSIAN_50;

bool IsCorrected(int symbolType) {
  return symbolType >= SYMBOL_BPSK && symbolType <= SYMBOL_256QAM && symbolType != SYMBOL_DQPSK &&
         symbolType != SYMBOL_D8PSK;
}

}  // namespace

void CJIQCorrectZIF::Compute() {
  try {
    // The inner try empties both results on failure, so that no earlier block's symbols remain
    // readable; the outer one adds the method to the error's trail.
    try {
      if (symbols_ == nullptr || idealSymbols_ == nullptr || symbols_->GetData() == nullptr ||
          idealSymbols_->GetData() == nullptr) {
        throw CJError("Null pointer to input data.");
      }
      const int n = std::min(symbols_->GetNumPoints(), idealSymbols_->GetNumPoints());
      if (n < 1) throw CJError("Invalid nummber of input points for the symbols.");
      const double symbolRate = symbols_->GetSampleRate();
      if (symbolRate <= 0.0) throw CJError("Invalid symbol rate for the input data.");
      // The type is checked even with the imbalance correction off, whereas the window length
      // matters only to the offset step.
      if (!IsCorrected(symbolType_)) throw CJError("Unknown symbol type.");
      if (offsetCorrectionOn_ && movingAveragePoints_ < 1) {
        throw CJError("Invalid number of moving average points for DC offset measurement.");
      }

      const std::span<const CJComplex> s = symbols_->GetSpan().first(static_cast<std::size_t>(n));
      const std::span<const CJComplex> d =
          idealSymbols_->GetSpan().first(static_cast<std::size_t>(n));
      const double origin = symbols_->GetTimeOrigin();
      error_.Set(s.data(), n, symbolRate, origin);
      CJArrayMath::ArrayDiff(error_.GetData(), d.data(), n);
      output_.Set(s.data(), n, symbolRate, origin);
      if (offsetCorrectionOn_) RemoveOffset(error_.GetSpan(), output_.GetSpan());
      if (imbalanceCorrectionOn_) CorrectImbalance(d, output_.GetSpan());
    } catch (...) {
      error_.Clear();
      output_.Clear();
      throw;
    }
  }
  CJ_RETHROW_WITH("CJIQCorrectZIF::Compute")
}

void CJIQCorrectZIF::RemoveOffset(std::span<const CJComplex> error, std::span<CJComplex> output) {
  const int numPoints =
      movingAveragePoints_ % 2 == 0 ? movingAveragePoints_ + 1 : movingAveragePoints_;
  // The shape is constant, so the length alone tells whether the kept weights still fit.
  if (weights_.size() != static_cast<std::size_t>(numPoints)) {
    CJDSPWindow window;
    window.SetShape(kOffsetWindowShape);
    window.SetNumPoints(numPoints);
    window.Make();
    weights_.resize(static_cast<std::size_t>(numPoints));
    for (int i = 0; i < numPoints; ++i) weights_[i] = window.GetValue(i);
  }
  const int n = static_cast<int>(output.size());
  // With 101 points reach is 51: in a block of 1000, symbol 500 averages errors 450 to 550, all
  // 101, and symbol 0 only errors 0 to 50. The count never exceeds numPoints, which keeps the
  // weight index in range.
  const int reach = numPoints / 2 + 1;
  for (int k = 0; k < n; ++k) {
    // The errors around k meet the window from its first weight on, so near the ends of the block
    // they are weighted by its rising edge.
    const int lo = std::max(0, k - reach + 1);
    const int hi = std::min(n, k + reach);
    double sumRe = 0.0;
    double sumIm = 0.0;
    for (int j = 0; j < hi - lo; ++j) {
      sumRe += static_cast<double>(error[lo + j].re) * weights_[j];
      sumIm += static_cast<double>(error[lo + j].im) * weights_[j];
    }
    const double count = hi - lo;
    output[k].re = static_cast<float>(output[k].re - sumRe / count);
    output[k].im = static_cast<float>(output[k].im - sumIm / count);
  }
}

void CJIQCorrectZIF::CorrectImbalance(std::span<const CJComplex> ideal,
                                      std::span<CJComplex> output) const {
  // BPSK points lie on one line, which gives no separate reference for two gains and a skew.
  if (symbolType_ == SYMBOL_BPSK) return;
  const IQImbalanceSums sums = IQImbalanceSums::Accumulate(symbolType_, output, ideal);
  // A sum without contributions falls back to gain 1 or skew 0, which leaves the symbols unchanged
  // in that respect.
  const double gainI = sums.countI != 0 ? sums.gainI / sums.countI : 1.0;
  const double gainQ = sums.countQ != 0 ? sums.gainQ / sums.countQ : 1.0;
  const double halfSkew = sums.countSkew != 0 ? 0.5 * sums.skewRad / sums.countSkew : 0.0;
  const double c = std::cos(halfSkew);
  const double sn = std::sin(halfSkew);
  // This equals the cosine of the full skew: 0.1 rad gives about 0.995.
  const double det = c * c - sn * sn;
  for (CJComplex& v : output) {
    const double i = v.re / gainI;
    const double q = v.im / gainQ;
    v.Set((c * i - sn * q) / det, (c * q - sn * i) / det);
  }
}
