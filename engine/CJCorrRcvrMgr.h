#pragma once

#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "engine/CJCorrRcvrMgrSettings.h"

class CJCInterpolate;
class CJCorrelate;
class CJCorrelateTimeFreq;

// The correlating receiver: looks for a known waveform, the signal to find, in every block, by a
// normalised correlation over every lag or by a joint search over lag and a grid of frequency
// offsets, optionally interpolating the correlation output. The coefficients read as a match
// quality: magnitude 1 where a scaled copy of the signal lies.
class CJCorrRcvrMgr : private CJRcvrStepMachine {
 public:
  CJCorrRcvrMgr();
  ~CJCorrRcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  using CJRcvrStepMachine::ComputeAll;
  using CJRcvrStepMachine::ComputeIncremental;
  using CJRcvrStepMachine::GetState;
  using CJRcvrStepMachine::SetStopFlag;

  // Copy-in: the three frequencies within 1.0 Hz are no change.
  void SetSettings(const CJCorrRcvrMgrSettings& settings);
  [[nodiscard]] const CJCorrRcvrMgrSettings& GetSettings() const { return settings_; }
  // The engine switches interpolation off when it prepares a measurement; true when it was on.
  bool SwitchInterpolationOff();

  // The block to search, shared: nothing is copied.
  void SetInputData(CJSnapshot<CJCArrayTD> block) { input_ = std::move(block); }
  // The signal to find, with its sample rate; the engine reads it from its reference file.
  void SetSignalToFind(std::unique_ptr<CJCArrayTD> signal) { signal_ = std::move(signal); }

  // The correlation coefficients of the last computation, one per lag, at the block's sample rate
  // from time 0; after the joint search its centre frequency is the winning offset.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  // Errors: the rates of block and signal differ by more than 1.0 Hz.
  void CheckSampleRates() const;

  CJCorrRcvrMgrSettings settings_;
  CJSnapshot<CJCArrayTD> input_;
  std::unique_ptr<CJCArrayTD> signal_;
  CJCArrayTD output_;
  std::unique_ptr<CJCInterpolate> interpolator_;
  std::unique_ptr<CJCorrelate> correlator_;
  std::unique_ptr<CJCorrelateTimeFreq> jtfCorrelator_;
};
