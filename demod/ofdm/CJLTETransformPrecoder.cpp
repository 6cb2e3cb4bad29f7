#include "demod/ofdm/CJLTETransformPrecoder.h"

#include "core/CJError.h"
#include "demod/ofdm/CJLTE.h"

void CJLTETransformPrecoder::Decode(const CJComplex* values, int count) {
  try {
    if (lte_ == nullptr) throw CJError("Null pointer to LTE Info object.");
    // Grids whose time steps agree within a thousandth of a sample are the same grid.
    const int numSubcarriers = lte_->GetNumSubcarriers();
    const double timeTolerance =
        numSubcarriers * CJLTE::kSubcarrierSpacingHz * 0.001 / lte_->GetSampleRate();
    DecodeBlocks(values, count, numSubcarriers, CJLTE::kSubcarrierSpacingHz, timeTolerance);
  }
  CJ_RETHROW_WITH("CJLTETransformPrecoder::Decode")
}
