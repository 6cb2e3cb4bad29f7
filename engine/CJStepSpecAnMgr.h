#pragma once

#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJDArray.h"
#include "core/CJFAndDArray.h"
#include "core/CJSnapshot.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "engine/CJStepSpecAnMgrSettings.h"

class CJAvgSpectrum;

// The stepped spectrum analyser: builds a spectrum wider than one acquisition. The engine tunes the
// instrument from the start frequency upwards in steps of one acquisition span and hands over each
// acquisition; the manager measures its averaged spectrum over the span and appends values and
// frequencies to one growing sweep, which the engine clears when a sweep starts again.
class CJStepSpecAnMgr : private CJRcvrStepMachine {
 public:
  CJStepSpecAnMgr();
  ~CJStepSpecAnMgr();

  using CJRcvrStepMachine::ComputeAll;
  using CJRcvrStepMachine::ComputeIncremental;
  using CJRcvrStepMachine::GetState;
  using CJRcvrStepMachine::SetStopFlag;

  // Copies the sweep group and the analysis group of the record, each when it is valid.
  void SetSettings(const CJStepSpecAnMgrSettings& settings);
  // The copy-out record, both groups valid.
  [[nodiscard]] const CJStepSpecAnMgrSettings& GetSettings();
  // Hz; 0 until settings arrive.
  [[nodiscard]] double GetStartFreq() const { return settings_.startFreqHz; }
  [[nodiscard]] double GetStopFreq() const { return settings_.stopFreqHz; }
  // Hz, the instrument's receive span: each acquisition is analysed over it.
  void SetAcquisitionSpan(double spanHz) { spanHz_ = spanHz; }

  // The acquisition to analyse next, shared: nothing is copied. A missing or empty block leaves the
  // sweep as it is.
  void SetInputData(CJSnapshot<CJCArrayTD> block) { input_ = std::move(block); }
  // Empties the sweep.
  void ClearResults();
  // Power in W per frequency in Hz, with the RBW used in its resolution bandwidth.
  [[nodiscard]] const CJFAndDArray& GetSweep() const { return sweep_; }

 private:
  int RunStage(int stage);
  void CheckSweep() const;
  void AnalyseAcquisition();
  void AppendSpectrum();

  CJStepSpecAnMgrSettings settings_;
  double spanHz_ = 0.0;
  CJSnapshot<CJCArrayTD> input_;
  CJDArray axis_;  // the frequencies of one acquisition's spectrum
  CJFAndDArray sweep_;
  std::unique_ptr<CJAvgSpectrum> spectrum_;
};
