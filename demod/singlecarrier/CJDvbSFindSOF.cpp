#include "demod/singlecarrier/CJDvbSFindSOF.h"

#include <algorithm>
#include <cstdint>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/SymbolAngle.h"

namespace {

constexpr double kSOFRateToleranceHz = 1.0;

// Symbols of a real frame beyond its data slots: the header slot and the pilot blocks, one after
// every 16 data slots but the last ones.
int SymbolsBeyondDataSlots(int dataSlots) {
  return CJDvb::kSlotSymbols +
         CJDvb::kPilotBlockSymbols * ((dataSlots - 1) / CJDvb::kSlotsPerPilotBlock);
}

}  // namespace

void CJDvbSFindSOF::Compute() {
  try {
    found_ = false;
    frameStart_ = 0;
    if (input_ == nullptr) throw CJError("Null pointer to input data.");
    if (input_->GetNumPoints() == 0) return;
    const double sampleRateHz = input_->GetSampleRate();
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid input sample rate.");
    if (!(symbolRateHz_ > 0.0)) throw CJError("Invalid symbol rate.");
    if (!CJDvb::IsDvbConstellation(symbolType_)) throw CJError("Unsupported symbol type.");
    if (frameLength_ < DVB_FRAME_NORMAL || frameLength_ > DVB_FRAME_MEDIUM)
      throw CJError("Unsupported frame length.");

    // A block that cannot hold the start of frame has none to find; and at a symbol rate far below
    // the block's rate its reference would outgrow any block, so it is not made.
    const double samplesPerSymbol = sampleRateHz / symbolRateHz_;
    if (CJDvbSFrameSOFGen::kStartOfFrameSymbols * samplesPerSymbol > input_->GetNumPoints()) {
      throw CJError(kBlockShorterThanSOFMessage);
    }
    UpdateReference(sampleRateHz);
    const int dataSlots = CJDvb::DvbsNumSlotsPerFrame(frameLength_, symbolType_);
    const int window = RoundToInt(dataSlots * CJDvb::kSlotSymbols * samplesPerSymbol);
    const int extension = RoundToInt(SymbolsBeyondDataSlots(dataSlots) * samplesPerSymbol);

    const int n = input_->GetNumPoints();
    const int r = reference_.GetNumPoints();
    const int numLags = CJCorrelate::DefaultNumLags(n, r);
    if (numLags < 1) throw CJError("Invalid number of input points.", "CJArrayMath::FindMax");
    correlator_.SetNormalizationType(CJCorrelate::Normalization::Coefficient);
    correlator_.ComputeDefaultLags(input_->GetData(), n, reference_.GetData(), r);
    const CJComplex* coefficients = correlator_.GetCoefficients();
    correlation_.Set(coefficients, numLags, sampleRateHz, input_->GetTimeOrigin());
    correlation_.SetCenterFreq(input_->GetCenterFreq());
    magnitude_.Obtain(numLags);
    CJArrayMath::Magnitude(coefficients, magnitude_.Data(), numLags);

    // The data slots alone are one header slot and its pilot blocks short of a frame period; a
    // start among those last positions is searched only when the window holds none.
    const int windowEnd = std::min(numLags, window);
    int peak = FindPeak(0, windowEnd);
    if (peak < 0 && windowEnd < numLags) {
      const auto extendedEnd = std::min<std::int64_t>(numLags, std::int64_t{window} + extension);
      peak = FindPeak(windowEnd, static_cast<int>(extendedEnd));
    }
    if (peak < 0) return;
    found_ = true;
    frameStart_ = peak;
    phaseDeg_ = SymbolAngleDeg(coefficients[peak]);
  }
  CJ_RETHROW_WITH("CJDvbSFindSOF::Compute")
}

void CJDvbSFindSOF::UpdateReference(double sampleRateHz) {
  const bool current = reference_.GetNumPoints() > 0 && rollOffCode_ == referenceRollOffCode_ &&
                       IsApproxEqual(sampleRateHz, referenceSampleRateHz_, kSOFRateToleranceHz) &&
                       IsApproxEqual(symbolRateHz_, referenceSymbolRateHz_, kSOFRateToleranceHz);
  if (current) return;
  generator_.SetSymbolRate(symbolRateHz_);
  generator_.SetOutputSampleRate(sampleRateHz);
  generator_.SetRollOffCode(rollOffCode_);
  generator_.Compute();
  reference_.Set(&generator_.GetOutput());
  referenceSymbolRateHz_ = symbolRateHz_;
  referenceSampleRateHz_ = sampleRateHz;
  referenceRollOffCode_ = rollOffCode_;
}

int CJDvbSFindSOF::FindPeak(int first, int last) const {
  if (last <= first) return -1;
  int index = 0;
  const float largest = CJArrayMath::FindMax(magnitude_.Data() + first, last - first, &index);
  return largest < kFoundThreshold ? -1 : first + index;
}
