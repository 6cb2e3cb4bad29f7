#include "demod/ofdm/CJNRTransformPrecoder.h"

#include "core/CJError.h"
#include "demod/ofdm/CJNR.h"

namespace {

// Grids whose time steps agree within a tenth of a step are the same grid.
constexpr double kTimeTolerance = 0.1;

}  // namespace

void CJNRTransformPrecoder::Decode(const CJComplex* values, int count) {
  try {
    if (nr_ == nullptr) throw CJError("Null pointer to NR configuration object.");
    DecodeBlocks(values, count, nr_->GetNumSubcarriers(), nr_->GetSubcarrierSpacing(),
                 kTimeTolerance);
  }
  CJ_RETHROW_WITH("CJNRTransformPrecoder::Decode")
}
