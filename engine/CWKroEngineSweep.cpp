// The engine's part of the stepped spectrum analyser: the sweep's plan, each acquisition's analysis
// and the centre frequency moved on between acquisitions.
#include <memory>

#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArray.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "engine/CWKroEngine.h"
#include "instruments/CJInstrADI.h"

namespace {

// The sweep is done once an acquisition's upper edge is within this of the stop frequency.
constexpr double kSweepEdgeToleranceHz = 0.5;

// A sealed copy of the sweep so far; parts that are still empty stay empty in the copy.
CJSnapshot<CJFAndDArray> SealSweep(const CJFAndDArray& sweep) {
  auto copy = std::make_unique<CJFAndDArray>();
  if (const CJFArray* values = sweep.GetValues(); values != nullptr && values->GetNumPoints() > 0) {
    copy->EnsureValues().Set(values);
  }
  if (const CJDArray* axis = sweep.GetAxis(); axis != nullptr && axis->GetNumPoints() > 0) {
    copy->EnsureAxis().Set(axis);
  }
  copy->SetResolutionBW(sweep.GetResolutionBW());
  return MakeSnapshot(std::move(copy));
}

}  // namespace

void CWKroEngine::PrepareSweep() {
  sweepStartHz_ = stepSpecAnMgr_.GetStartFreq();
  sweepStopHz_ = stepSpecAnMgr_.GetStopFreq();
  if (sweepStartHz_ < 0.0) throw CJError(kInvalidSweepStartMessage);
  if (sweepStartHz_ > sweepStopHz_) throw CJError(kInvalidSweepStopMessage);
  stepSpecAnMgr_.ClearResults();
  SetWindow(WindowId::InputSweptSpectrum, sweepStartHz_, SWEPT_PARAM_START_FREQ);
  SetWindow(WindowId::InputSweptSpectrum, sweepStopHz_, SWEPT_PARAM_STOP_FREQ);
}

void CWKroEngine::PlanSweep(CWUIThread& manager) {
  int rateCode = 0;
  manager.GetParam(rateCode, IIO_PARAM_RATE_CODE);
  acquisitionSpanHz_ = CJInstrADI::GetRcvrSpan(rateCode);
  sweepStepHz_ = acquisitionSpanHz_;
  sweepCentreHz_ = sweepStartHz_ + acquisitionSpanHz_ / 2.0;
  stepSpecAnMgr_.SetAcquisitionSpan(acquisitionSpanHz_);
}

void CWKroEngine::RunStepSpecAn() {
  stepSpecAnMgr_.SetInputData(block_);
  stepSpecAnMgr_.ComputeAll();
  SetWindow(WindowId::InputSweptSpectrum, SealSweep(stepSpecAnMgr_.GetSweep()), SWEPT_PARAM_DATA);
}

bool CWKroEngine::AdvanceSweep() {
  if (sweepCentreHz_ + acquisitionSpanHz_ / 2.0 + kSweepEdgeToleranceHz < sweepStopHz_) {
    sweepCentreHz_ += sweepStepHz_;
    step_ = ENGINE_STEP_INSTR_INPUT;
    return true;
  }
  const bool lastSweep =
      (repeatType_ == REPEAT_TYPE_SINGLE && iterationCount_ >= 1) ||
      ((repeatType_ == REPEAT_TYPE_FIXED || repeatType_ == REPEAT_TYPE_TIMED_FIXED) &&
       iterationCount_ == repeatNumber_);
  if (!lastSweep) {
    sweepCentreHz_ = sweepStartHz_ + acquisitionSpanHz_ / 2.0;
    stepSpecAnMgr_.ClearResults();
  }
  return false;
}
