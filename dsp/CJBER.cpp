/*
 * Counts symbol errors by comparing received and reference symbols pair by pair, with a test
 * chosen by symbol type. Most types compare components against the limit from DecisionThreshold,
 * while 8-PSK compares angle sectors and needs no threshold.
 */
#include "dsp/CJBER.h"

#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJSymbol.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegreesPerRadian = 57.2957795131;

// 8-PSK sector of a symbol: its angle in units of 45 degrees, to the nearest integer (-4 .. 4).
int Sector(const CJComplex& z) { return RoundToInt(z.Phase() * kDegreesPerRadian / 45.0); }

template <class IsError>
std::int64_t Count(std::span<const CJComplex> received, std::span<const CJComplex> reference, IsError isError) {
  const std::size_t n = std::min(received.size(), reference.size());
  std::int64_t errors = 0;
  for (std::size_t k = 0; k < n; ++k) errors += isError(received[k], reference[k]) ? 1 : 0;
  return errors;
}

}  // namespace

float CJBER::DecisionThreshold(int type) {
  switch (type) {
    case SYMBOL_BPSK: return 1.0F;
    // The QPSK levels are +-0.7071, so they lie 1.4142 apart and half of that is the limit.
    case SYMBOL_QPSK: return 0.7071068F;
    // The 16-QAM levels are +-0.33385 and +-1.00155, 0.6677 apart.
    case SYMBOL_16QAM: return 0.33385F;
    // At unit average power the levels are +-1, +-3, +-5 and +-7 times 1/sqrt(42). Neighbours are
    // 2/sqrt(42) apart, which gives a limit of about 0.1543.
    case SYMBOL_64QAM: return static_cast<float>(1.0 / std::sqrt(42.0));
    case SYMBOL_256QAM: return static_cast<float>(1.0 / std::sqrt(170.0));
    default: return 0.0F;
  }
}

std::int64_t CJBER::CalcNumSymbolErrors(int type, std::span<const CJComplex> received,
                                        std::span<const CJComplex> reference) {
  // This comes before the type is looked at, so an unsupported type does not throw when there is
  // nothing to compare.
  if (received.empty() || reference.empty()) return 0;
  const float threshold = DecisionThreshold(type);
  switch (type) {
    case SYMBOL_BPSK:
      // Only I carries the bit; Q is not compared.
      return Count(received, reference, [threshold](const CJComplex& r, const CJComplex& t) {
        return std::fabs(r.re - t.re) > threshold;
      });
    case SYMBOL_QPSK:
    case SYMBOL_16QAM:
    case SYMBOL_64QAM:
    case SYMBOL_256QAM:
      return Count(received, reference, [threshold](const CJComplex& r, const CJComplex& t) {
        return std::fabs(r.re - t.re) > threshold || std::fabs(r.im - t.im) > threshold;
      });
    case SYMBOL_8PSK:
      // Sectors -4 and 4 both hold 180 degrees.
      return Count(received, reference, [](const CJComplex& r, const CJComplex& t) {
        const int e = std::abs(Sector(r) - Sector(t));
        // Differences run from 0 to 8. Angles of 170 and -170 degrees give sectors 4 and -4, a
        // difference of 8 but the same ideal point, so no error; 135 against 180 degrees gives 3
        // and 4, an error.
        return e >= 1 && e <= 7;
      });
    default:
      throw CJError("Unsupported BER symbol type.", "CJBER::CalcNumSymbolErrors");
  }
}
