/*
 * Filters a block in three stages: check the settings, design the taps if needed, then run the
 * circular filter. The setters only store values and clear tapsValid_, so several changes in a row
 * cost one design, made by the next Compute that really filters. fir_ holds the design and
 * overlapSave_ a prepared form of the same taps, so the two must be renewed together.
 */
#include "dsp/CJRecvFilter.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"

namespace {

constexpr double kAlphaTolerance = 0.001;
constexpr double kSymbolRateToleranceHz = 1.0;

bool IsKnownType(int type) {
  return type >= CJRecvFilter::kFilterNone && type <= CJRecvFilter::kFilterRootRaisedCosine;
}

}  // namespace

void CJRecvFilter::SetFilterType(int type) {
  if (type == filterType_) return;
  filterType_ = type;
  tapsValid_ = false;
}

bool CJRecvFilter::SetAlpha(float alpha) {
  // The comparison is with the stored value, not the last one passed, so small steps add up: with
  // 0.2200 stored, 0.2205 is ignored, but 0.2212 is then taken.
  if (IsApproxEqual(alpha, alpha_, kAlphaTolerance)) return true;
  alpha_ = alpha;
  tapsValid_ = false;
  return false;
}

void CJRecvFilter::SetOversampleRate(int samplesPerSymbol) {
  if (samplesPerSymbol == oversampleRate_) return;
  oversampleRate_ = samplesPerSymbol;
  tapsValid_ = false;
}

bool CJRecvFilter::SetSymbolRate(double symbolRateHz) {
  if (IsApproxEqual(symbolRateHz, symbolRateHz_, kSymbolRateToleranceHz)) return true;
  symbolRateHz_ = symbolRateHz;
  tapsValid_ = false;
  return false;
}

int CJRecvFilter::CalcNumTaps(int type, float alpha, int oversampleRate) {
  try {
    if (!IsKnownType(type)) throw CJError("Unknown filter type.");
    // Tested before type none returns, so a rate of 0 fails for every type.
    if (oversampleRate <= 0) throw CJError("Invalid oversample rate.");
    if (type == kFilterNone) return 0;
    // Written as a negated comparison so that NaN fails too. Type none has already returned, so
    // its default roll-off of 0 is accepted.
    if (!(alpha > 0.0f)) throw CJError("Invalid filter parameter.");
    return type == kFilterRaisedCosine ? CJFIR::CalcNumTapsRaisedCosine(alpha, oversampleRate)
                                       : CJFIR::CalcNumTapsRootRaisedCosine(alpha, oversampleRate);
  }
  CJ_RETHROW_WITH("CJRecvFilter::CalcNumTaps")
}

const CJComplex* CJRecvFilter::CopyOfOwnOutput(int count) {
  CJArrayMath::CopyArray(output_->GetData(), aliasCopy_.Obtain(count), count);
  return aliasCopy_.Data();
}

void CJRecvFilter::Compute() {
  try {
    if (input_ == nullptr || input_->GetNumPoints() < 1)
      throw CJError("Null pointer to input data.");
    const int count = input_->GetNumPoints();
    const double fs = input_->GetSampleRate();
    if (!(fs > 0.0)) throw CJError("Invalid sample rate for the input data.");
    if (!IsKnownType(filterType_)) throw CJError("Unknown filter type.");
    int samplesPerSymbol = oversampleRate_;
    double symbolRate = fs / oversampleRate_;
    if (oversampleRate_ < 1) {
      if (!(symbolRateHz_ > 0.0)) throw CJError("Invalid symbol rate.");
      symbolRate = symbolRateHz_;
      // Only the tap count uses the rounded ratio; the design gets the exact symbol rate. At 48
      // kHz and 10 kHz the ratio 4.8 counts as 5 samples per symbol.
      samplesPerSymbol = RoundToInt(fs / symbolRate);
    }
    if (filterType_ != kFilterNone && !(alpha_ > 0.0f)) throw CJError("Invalid filter parameter.");

    // Every path below fills the whole output, description included, so it is reused as it is.
    if (!output_) output_ = std::make_unique<CJCArrayTD>();
    const int numTaps = CalcNumTaps(filterType_, alpha_, samplesPerSymbol);
    // Without a filter, or with a block too short to hold one, the block passes whole. The design
    // waits for a block that uses it.
    if (filterType_ == kFilterNone || count < numTaps) {
      output_->Set(input_);
      return;
    }
    // The count is compared as well because a new block rate can change the derived samples per
    // symbol without any setter being called.
    if (numTaps != fir_.GetNumTaps() || !tapsValid_) {
      // Cleared first, so that if the design or SetTaps throws, the next filtering Compute designs
      // again instead of using fir_ and overlapSave_ out of step.
      tapsValid_ = false;
      if (filterType_ == kFilterRaisedCosine) {
        fir_.MakeRaisedCosineTaps(fs, symbolRate, alpha_, numTaps);
      } else {
        fir_.MakeRootRaisedCosineTaps(fs, symbolRate, alpha_, numTaps);
      }
      overlapSave_.SetTaps(fir_.GetTaps());
      tapsValid_ = true;
    }
    // The description is read before the output may overwrite it.
    const double timeOrigin = input_->GetTimeOrigin();
    const double centerFreq = input_->GetCenterFreq();
    const double bandwidth = input_->GetBandwidth();
    const CJComplex* samples = input_->GetData();
    // Filter must not read and write the same points, which would happen when the caller feeds
    // this object's output back as its input.
    if (input_ == output_.get()) samples = CopyOfOwnOutput(count);
    overlapSave_.Filter(samples, count, output_->SetSizeForOverwrite(count));
    output_->SetIsComplex(true);
    output_->SetSampleRate(fs);
    output_->SetTimeOrigin(timeOrigin);
    output_->SetCenterFreq(centerFreq);
    output_->SetBandwidth(bandwidth);
  }
  CJ_RETHROW_WITH("CJRecvFilter::Compute")
}
