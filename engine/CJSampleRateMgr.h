#pragma once

#include <memory>

#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "engine/CJSampleRateMgrSettings.h"

class CJCDecimate;
class CJCInterpolate;
class CJCLowPassFIR;
class CJCResampleCZT;
class CJFrequencyShift;
class CJTimeShiftCircular;

// The optional input processing of every block: interpolation, decimation, arbitrary resampling,
// frequency shift, time shift, phase rotation, low-pass filter, gain, added noise and a sample-count
// limit, each switched on separately, in that order, or with the frequency shift moved to the front.
// A block that a stage would grow past MAX_BLOCKS_PER_READ x MAX_BLOCK_SAMPLES samples is refused
// before any stage runs (CJSampleRateMgrSettings::CheckBlockGrowth).
class CJSampleRateMgr : public CJRcvrStepMachine {
 public:
  CJSampleRateMgr();
  ~CJSampleRateMgr();

  // Copy-in with the tolerances of the receiver managers; a real change restarts the next
  // computation from its set-up. A rate that its stage cannot run is refused
  // (CJSampleRateMgrSettings::CheckRates) and the previous settings stay.
  void SetSettings(const CJSampleRateMgrSettings& settings);
  // The working settings (a limit switched off for a negative maximum reads off).
  [[nodiscard]] const CJSampleRateMgrSettings& GetSettings() const { return settings_; }
  // The engine switches the frequency shift to the front at every set-up.
  void SetFreqShiftFirst(bool first);

  // The processed block of the last computation; moved out, so the next computation makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput();

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  // Replaces the working block by a tool's output.
  void Replace(const CJCArrayTD* output);

  CJSampleRateMgrSettings settings_;
  std::unique_ptr<CJCArrayTD> working_;
  std::unique_ptr<CJCInterpolate> interpolate_;
  std::unique_ptr<CJCDecimate> decimate_;
  std::unique_ptr<CJCResampleCZT> resample_;
  std::unique_ptr<CJFrequencyShift> freqShift_;
  std::unique_ptr<CJTimeShiftCircular> timeShift_;
  std::unique_ptr<CJCLowPassFIR> lowPass_;
};
