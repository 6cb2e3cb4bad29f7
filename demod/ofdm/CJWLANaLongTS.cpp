#include "demod/ofdm/CJWLANaLongTS.h"

#include <array>

#include "core/CJError.h"

namespace {

const CJComplex kP(1.0f, 0.0f);
const CJComplex kM(-1.0f, 0.0f);
const CJComplex kZ;

// Subcarriers -26 .. +26.
const std::array<CJComplex, WLANaTrainingSequence::kNumSubcarriers> kSubcarriers = {
    kP, kP, kM, kM, kP, kP, kM, kP, kM, kP, kP, kP, kP, kP, kP, kM, kM, kP,
    kP, kM, kP, kM, kP, kP, kP, kP, kZ, kP, kM, kM, kP, kP, kM, kP, kM, kP,
    kM, kM, kM, kM, kM, kP, kP, kM, kM, kP, kM, kP, kM, kP, kP, kP, kP};

// The guard interval repeats the second half of the period.
constexpr int kFirstIndex = 32;

}  // namespace

void CJWLANaLongTS::Compute() {
  try {
    Build(kSubcarriers, kFirstIndex);
  }
  CJ_RETHROW_WITH("CJWLANaLongTS::Compute")
}
