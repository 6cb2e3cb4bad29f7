#pragma once

#include <memory>

#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJDocsisRcvrMgrSettings.h"

class CJDocsisNoiseFilter;
class CJSingleCarrierChain;

// The DOCSIS downstream receiver (J.83 Annex B): the modulation fixes the symbol rate and the
// root-raised-cosine roll-off; the block is decimated towards two samples per symbol, resampled to
// three, has its carrier taken off (found on its start behind the noise filter), is cleaned by the
// DOCSIS noise filter, and then runs the single-carrier chain without burst search or equaliser,
// following the carrier along the block after its line estimate so that a short block measures
// what a long one does. No clock line is not an error: the results stay invalid.
class CJDocsisRcvrMgr : public CJRcvrStepMachine {
 public:
  CJDocsisRcvrMgr();
  ~CJDocsisRcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  // Copy-in: the five values compare exactly; a real change restarts the next computation from its
  // set-up.
  void SetSettings(const CJDocsisRcvrMgrSettings& settings);
  [[nodiscard]] const CJDocsisRcvrMgrSettings& GetSettings() const { return settings_; }

  // Outputs of the last computation, valid until the next.
  [[nodiscard]] const CJCArrayTD& GetSymbols() const;
  [[nodiscard]] const CJPSKMeasResults& GetResults() const { return results_; }
  // How the last block was brought to the noise filter: the decimation rate (1: none), the rate
  // the filter ran at and the samples it filtered; and the samples per symbol of the clock stage.
  [[nodiscard]] int GetDecimationRate() const { return decimationRate_; }
  [[nodiscard]] double GetNoiseFilterRateHz() const { return noiseFilterRateHz_; }
  [[nodiscard]] int GetNoiseFilterNumPoints() const { return noiseFilterNumPoints_; }
  [[nodiscard]] int GetSamplesPerSymbol() const;

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  // Decimates and resamples the working block to three samples per symbol.
  void BringToThreeSamplesPerSymbol();
  // Takes the carrier off the working block, found on its start behind the noise filter.
  void CentreCarrier();
  void FilterNoise();

  CJDocsisRcvrMgrSettings settings_;
  double symbolRateSps_ = 0.0;
  CJPSKMeasResults results_;
  double inputSampleRateHz_ = 0.0;
  int decimationRate_ = 1;
  double noiseFilterRateHz_ = 0.0;
  int noiseFilterNumPoints_ = 0;
  std::unique_ptr<CJSingleCarrierChain> chain_;
  std::unique_ptr<CJDocsisNoiseFilter> noiseFilter_;
  std::unique_ptr<CJDocsisNoiseFilter> centringFilter_;  // the stretch CentreCarrier looks at
};
