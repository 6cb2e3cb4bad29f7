#include "demod/ofdm/CJWLANaShortTS.h"

#include <array>

#include "core/CJError.h"

namespace {

// sqrt(13/6): the 12 used subcarriers carry the power of 52.
constexpr float kA = 1.4719601f;
const CJComplex kP(kA, kA);
const CJComplex kM(-kA, -kA);
const CJComplex kZ;

// Subcarriers -26 .. +26.
const std::array<CJComplex, WLANaTrainingSequence::kNumSubcarriers> kSubcarriers = {
    kZ, kZ, kP, kZ, kZ, kZ, kM, kZ, kZ, kZ, kP, kZ, kZ, kZ, kM, kZ, kZ, kZ,
    kM, kZ, kZ, kZ, kP, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kM, kZ, kZ, kZ, kM, kZ,
    kZ, kZ, kP, kZ, kZ, kZ, kP, kZ, kZ, kZ, kP, kZ, kZ, kZ, kP, kZ, kZ};

}  // namespace

void CJWLANaShortTS::Compute() {
  try {
    Build(kSubcarriers, 0);
  }
  CJ_RETHROW_WITH("CJWLANaShortTS::Compute")
}
