#pragma once

#include <cstdint>

#include "engine/CJCorrRcvrMgr.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/CJManagedReceiver.h"

inline constexpr char kCorrInputTooShortMessage[] =
    "The input number of samples is <= the number of samples in the correlating receiver waveform "
    "file.\nPlease increase the number of input samples.";

// The correlating receiver: the reference waveform of data-manager slot 1 read whole when a run is
// prepared (one of MAX_BLOCK_SAMPLES or more is refused unread with kCorrInputTooShortMessage), then
// every block searched for it and the correlation shown.
class CJCorrReceiver : public CJManagedReceiver<CJCorrRcvrMgr, CJCorrRcvrMgrSettings> {
 public:
  void Prepare(CJEnginePublisher& publisher, CWUIThread* dataManager) override;
  // A block no longer than the reference fails with kCorrInputTooShortMessage.
  void Run(const CJSnapshot<CJCArrayTD>& block) override;
  bool Publish(CJEnginePublisher& publisher, bool countBitErrors) override;

 private:
  std::int64_t refSampleCount_ = 0;  // samples of the reference waveform
};
