/*
 * Measures each block in stages that feed one another: the mean error is estimated first,
 * subtracted into a scratch buffer, and the corrected points then supply the error power, the
 * phase error and the imbalance sums. Results are zeroed before the inputs are checked, so a
 * rejected or empty block leaves zeros rather than the previous block's figures. The getters
 * report whatever the last call to Compute left behind.
 */
#include "demod/singlecarrier/CJSymbolMeas.h"

#include <algorithm>
#include <cmath>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/IQImbalanceSums.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "dsp/CJSymbol.h"

namespace {

// Mean power of the ideal constellations that are not normalised to power 1.
constexpr double k16APSKPower = 0.78516;
constexpr double kDvbAPSKPower = 0.63657;

double EVMReferencePower(int symbolType) {
  switch (symbolType) {
    case SYMBOL_16APSK:
      return k16APSKPower;
    case SYMBOL_32APSK:
    case SYMBOL_64APSK:
    case SYMBOL_256APSK:
      return kDvbAPSKPower;
    default:
      return 1.0;
  }
}

double Power(double re, double im) { return re * re + im * im; }

}  // namespace

void CJSymbolMeas::Compute() {
  try {
    phaseErrorDeg_ = merPercent_ = evmPercent_ = evmdB_ = snrdB_ = 0.0f;
    iqOffsetdB_ = iqImbalancedB_ = quadratureErrorDeg_ = 0.0f;
    if (symbols_ == nullptr || idealSymbols_ == nullptr || symbols_->GetData() == nullptr ||
        idealSymbols_->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    const int n = std::min(symbols_->GetNumPoints(), idealSymbols_->GetNumPoints());
    // An empty block ends here without an error and before the type check, so an unknown symbol
    // type goes unreported for it.
    if (n <= 0) return;
    if (corrected_.size() < static_cast<std::size_t>(n))
      corrected_.resize(static_cast<std::size_t>(n));
    if (symbolType_ == SYMBOL_D8PSK || symbolType_ < SYMBOL_BPSK || symbolType_ > SYMBOL_256QAM) {
      throw CJError("Unknown symbol type.");
    }
    const std::span<const CJComplex> s = symbols_->GetSpan().first(static_cast<std::size_t>(n));
    const std::span<const CJComplex> d =
        idealSymbols_->GetSpan().first(static_cast<std::size_t>(n));
    // The view is cut to n because the buffer never shrinks and may still hold points of a longer
    // earlier block.
    const std::span<CJComplex> c(corrected_.data(), static_cast<std::size_t>(n));

    double offsetRe = 0.0;
    double offsetIm = 0.0;
    for (int k = 0; k < n; ++k) {
      offsetRe += static_cast<double>(s[k].re) - d[k].re;
      offsetIm += static_cast<double>(s[k].im) - d[k].im;
    }
    const CJComplex offset(static_cast<float>(offsetRe / n), static_cast<float>(offsetIm / n));
    for (int k = 0; k < n; ++k) c[k] = s[k] - offset;

    double idealPower = 0.0;
    double errorPower = 0.0;
    double phaseErrorSqr = 0.0;
    for (int k = 0; k < n; ++k) {
      idealPower += Power(d[k].re, d[k].im);
      errorPower +=
          Power(static_cast<double>(c[k].re) - d[k].re, static_cast<double>(c[k].im) - d[k].im);
      double deltaDeg = SymbolAngleDeg(c[k]) - SymbolAngleDeg(d[k]);
      // Brings the difference back to the short way round: 179 against -179 degrees gives 358,
      // which becomes -2. Without this, a tiny error across the wrap would dominate the RMS.
      if (deltaDeg > 180.0) {
        deltaDeg -= 360.0;
      } else if (deltaDeg < -180.0) {
        deltaDeg += 360.0;
      }
      phaseErrorSqr += deltaDeg * deltaDeg;
    }
    idealPower /= n;
    errorPower /= n;

    // An all-zero ideal block (the slicer's answer to a block without signal) has no scale to
    // relate the error and the offset to.
    const double offsetMag = Power(offset.re, offset.im);
    // Both are powers, hence 10 log10: an offset of (0.1, 0) against ideal power 1 gives 0.01, or
    // -20 dB. A zero offset would send the logarithm to minus infinity.
    if (offsetMag != 0.0 && idealPower > 0.0) {
      iqOffsetdB_ = static_cast<float>(10.0 * std::log10(offsetMag / idealPower));
    }
    phaseErrorDeg_ = static_cast<float>(std::sqrt(phaseErrorSqr / n));
    if (idealPower > 0.0)
      merPercent_ = static_cast<float>(100.0 * std::sqrt(errorPower / idealPower));
    // Unlike MER, this divides by a constant of the type, so the mix of rings in a short block
    // does not shift it. For 16-APSK an error power of 0.0078516 gives 10 %.
    evmPercent_ =
        static_cast<float>(100.0 * std::sqrt(errorPower / EVMReferencePower(symbolType_)));
    evmdB_ = CJSymbol::EVMdBFromPercent(evmPercent_);
    // If both powers are zero the quotient is NaN, the comparison fails and the result stays 0.
    if (idealPower / errorPower > 0.0)
      snrdB_ = static_cast<float>(10.0 * std::log10(idealPower / errorPower));

    if (!imbalanceOn_) return;
    const IQImbalanceSums sums = IQImbalanceSums::Accumulate(symbolType_, c, d);
    const double gainI = sums.countI != 0 ? sums.gainI / sums.countI : sums.gainI;
    const double gainQ = sums.countQ != 0 ? sums.gainQ / sums.countQ : sums.gainQ;
    // Gains of opposite sign or a zero gain have no logarithm and leave 0 dB; gains of 1.1 and 1.0
    // give about 0.83 dB.
    if (gainQ != 0.0 && gainI / gainQ > 0.0)
      iqImbalancedB_ = static_cast<float>(20.0 * std::log10(gainI / gainQ));
    if (sums.countSkew != 0) {
      quadratureErrorDeg_ = static_cast<float>(-(sums.skewRad / sums.countSkew) * kDegPerRad);
    }
  }
  CJ_RETHROW_WITH("CJSymbolMeas::Compute")
}
