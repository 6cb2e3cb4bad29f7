#pragma once

#include "engine/CJManagedReceiver.h"
#include "engine/CJStepSpecAnMgr.h"
#include "engine/CJStepSpecAnMgrSettings.h"

inline constexpr char kInvalidSweepStartMessage[] = "Invalid sweep start frequency value.";
inline constexpr char kInvalidSweepStopMessage[] = "Invalid sweep stop frequency value.";

// The stepped spectrum analyser: the sweep planned from the analyser's settings and the instrument's
// span, each acquisition analysed and the sweep so far shown, and the centre moved on after each.
class CJStepSpecAnReceiver : public CJManagedReceiver<CJStepSpecAnMgr, CJStepSpecAnMgrSettings> {
 public:
  // The sweep's limits from the settings, to "Input Swept Spectrum"; a start below 0 or above the
  // stop fails.
  void Prepare(CJEnginePublisher& publisher, CWUIThread* dataManager) override;
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;
  // One acquisition's span per step, the first centred half a span above the start.
  void PlanAcquisitions(CWUIThread& instrument) override;
  [[nodiscard]] double AcquisitionCentreHz() const override { return centreHz_; }
  // The next centre while the sweep has not reached its stop; else the sweep starts again (unless it
  // was the run's last) and false.
  bool AdvanceAcquisition(bool lastIteration) override;

 private:
  double startHz_ = 1.5e9;
  double stopHz_ = 3e9;
  double stepHz_ = 0.0;
  double centreHz_ = 0.0;
  double spanHz_ = 0.0;  // of one acquisition
};
