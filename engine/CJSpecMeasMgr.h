#pragma once

#include <memory>

#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"

class CJFArrayFD;
class CJTDMeasurements;
class CJVSAAvgSpectrum;

// The spectrum measurements of every block: time-domain power statistics and an averaged spectrum
// with channel power and occupied bandwidth over the block's band. It has no settings of its own
// that are saved: the engine sets its configuration before every block.
class CJSpecMeasMgr : public CJRcvrStepMachine {
 public:
  CJSpecMeasMgr();
  ~CJSpecMeasMgr();

  // Configuration. A change of the two measurement switches should be followed by MarkChanged, so
  // that the next computation starts from its set-up; the method and the time-domain switch need
  // not be.
  bool timeDomainOn = false;      // peak and average power of the block
  bool measurementsOn = false;    // channel power and occupied bandwidth
  float occupiedBWPercent = 95.0F;
  int bwMethod = 2;               // CJVSAAvgSpectrum::kBWMethod...
  void MarkChanged() { Restart(); }

  // Outputs of the last computation, valid until the next.
  [[nodiscard]] const CJFArrayFD& GetAvgSpectrum() const { return *avgSpectrum_; }
  [[nodiscard]] const CJSpectrumMeasResults& GetSpectrumResults() const { return spectrumResults_; }
  [[nodiscard]] const CJTDMeasResults& GetTDResults() const { return tdResults_; }

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);

  std::unique_ptr<CJFArrayFD> avgSpectrum_;
  CJSpectrumMeasResults spectrumResults_;
  CJTDMeasResults tdResults_;
  std::unique_ptr<CJVSAAvgSpectrum> spectrum_;
  std::unique_ptr<CJTDMeasurements> tdMeasurements_;
};
