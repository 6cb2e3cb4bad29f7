/*
 * Steps an instrument's centre frequency across a range and publishes the sweep gathered so far.
 * Prepare takes the limits from mgr_, then PlanAcquisitions sets the span and first centre, so it
 * must run second. After each block AdvanceAcquisition moves the centre or ends the sweep.
 */
#include "engine/CJStepSpecAnReceiver.h"

#include <memory>

#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArray.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "engine/CJEnginePublisher.h"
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

void CJStepSpecAnReceiver::Prepare(CJEnginePublisher& publisher, CWUIThread* /*dataManager*/) {
  startHz_ = mgr_.GetStartFreq();
  stopHz_ = mgr_.GetStopFreq();
  // Both limits are checked before ClearResults, so a refused range leaves the earlier sweep in
  // place. Equal limits pass.
  if (startHz_ < 0.0) throw CJError(kInvalidSweepStartMessage);
  if (startHz_ > stopHz_) throw CJError(kInvalidSweepStopMessage);
  mgr_.ClearResults();
  publisher.Set(WindowId::InputSweptSpectrum, startHz_, SWEPT_PARAM_START_FREQ);
  publisher.Set(WindowId::InputSweptSpectrum, stopHz_, SWEPT_PARAM_STOP_FREQ);
}

bool CJStepSpecAnReceiver::Publish(CJEnginePublisher& publisher, bool /*countBitErrors*/) {
  publisher.Set(WindowId::InputSweptSpectrum, SealSweep(mgr_.GetSweep()), SWEPT_PARAM_DATA);
  return false;
}

void CJStepSpecAnReceiver::PlanAcquisitions(CWUIThread& instrument) {
  int rateCode = 0;
  instrument.GetParam(rateCode, IIO_PARAM_RATE_CODE);
  spanHz_ = CJInstrADI::GetRcvrSpan(rateCode);
  stepHz_ = spanHz_;
  centreHz_ = startHz_ + spanHz_ / 2.0;
  mgr_.SetAcquisitionSpan(spanHz_);
}

bool CJStepSpecAnReceiver::AdvanceAcquisition(bool lastIteration) {
  // With a 100 MHz start, 200 MHz stop and 20 MHz span, the centres run 110, 130, 150, 170 and 190
  // MHz. At 190 the upper edge is 200, so the sweep ends. The tolerance keeps rounding from adding
  // another step.
  if (centreHz_ + spanHz_ / 2.0 + kSweepEdgeToleranceHz < stopHz_) {
    centreHz_ += stepHz_;
    return true;
  }
  // The run's last sweep stays in mgr_.
  if (!lastIteration) {
    centreHz_ = startHz_ + spanHz_ / 2.0;
    mgr_.ClearResults();
  }
  return false;
}
