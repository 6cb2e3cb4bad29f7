#include "demod/ofdm/CJWLANaShortTS.h"

#include <array>

#include "core/CJError.h"

namespace {

// Subcarriers -26 .. +26: zero, or plus or minus sqrt(13/6) (1 + j), so that the 12 used
// subcarriers carry the power of 52.
const std::array<CJComplex, WLANaTrainingSequence::kNumSubcarriers> kShortSubcarriers = [] {
  constexpr float a = 1.4719601f;
  const CJComplex p(a, a);
  const CJComplex m(-a, -a);
  const CJComplex z;
  return std::array<CJComplex, WLANaTrainingSequence::kNumSubcarriers>{
      z, z, p, z, z, z, m, z, z, z, p, z, z, z, m, z, z, z, m, z, z, z, p, z, z, z, z,
      z, z, z, m, z, z, z, m, z, z, z, p, z, z, z, p, z, z, z, p, z, z, z, p, z, z};
}();

}  // namespace

void CJWLANaShortTS::Compute() {
  try {
    Build(kShortSubcarriers, 0);
  }
  CJ_RETHROW_WITH("CJWLANaShortTS::Compute")
}
