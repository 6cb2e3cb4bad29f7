#include "dsp/CJCLowPassFIR.h"

#include <span>

#include "core/CJError.h"
#include "dsp/FilterTables.h"

void CJCLowPassFIR::SetFilterType(int type) {
  if (type == filterType_) return;
  filterType_ = type;
  tapsChanged_ = true;
}

void CJCLowPassFIR::Compute() {
  try {
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    // The odd types above 20 have no table of their own; filtering them with whatever taps were
    // loaded before would silently apply another type's response.
    const std::span<const float> table = LowPassTaps(filterType_);
    if (table.empty()) throw CJError("Unknown filter type.");
    if (input_ == nullptr) throw CJError("Null pointer to input data.");
    if (tapsChanged_) {
      filter_.SetTaps(table.data(), static_cast<int>(table.size()));
      tapsChanged_ = false;
    }
    filter_.Apply(input_->GetData(), input_->GetNumPoints());
    output_->Set(filter_.GetOutputData(), filter_.GetNumOutputPoints(), input_->GetSampleRate(),
                 0.0);
    output_->SetTimeOrigin(input_->GetTimeOrigin());
    output_->SetCenterFreq(input_->GetCenterFreq());
    output_->SetBandwidth(input_->GetBandwidth());
  }
  CJ_RETHROW_WITH("CJCLowPassFIR::Compute")
}
