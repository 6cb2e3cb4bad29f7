#pragma once

#include <limits>
#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"

class CJBTClockDetect;
class CJBTDecodeHeader;
class CJBTDemodHeader;
class CJBTFindFrame;
class CJCDecimate;
class CJCResampleCZT;
class CJFSKConvertToFrequency;
class CJFSKResample;
class CJFrequencyShift;
class CJVSAAvgSpectrum;

// Measures one Bluetooth packet (basic rate, enhanced data rate or LE 1M) in a block: cuts the
// burst out, finds its 1 MHz channel, moves it to baseband at 8 samples per symbol, filters it,
// turns its GFSK part into instantaneous frequency, recovers the 1 MHz symbol clock, decides the
// header symbols and decodes preamble, sync word or access address and packet type.
//
// A step machine (see CJRcvrStepMachine): SetInputData, then ComputeAll, then read the outputs.
// Errors carry "CJBTRcvr::ComputeIncremental" and "CJBTRcvr::ComputeAll". A block without a burst
// of at least 68 us ends the run early with only the carrier frequency (and, once the channel was
// measured, the channel and spectrum figures) filled.
class CJBTRcvr : public CJRcvrStepMachine {
 public:
  static constexpr double kSymbolRateHz = 1e6;
  // The shortest packet, an ID packet of 68 bits.
  static constexpr double kShortestPacketSec = 6.8e-5;

  CJBTRcvr();
  ~CJBTRcvr();

  // Hz: the channel frequency found for the burst (whole MHz), and the burst's centre frequency
  // less it, the shift applied.
  [[nodiscard]] double GetCarrierFrequency() const { return carrierFreqHz_; }
  [[nodiscard]] double GetChannelOffset() const { return channelOffsetHz_; }
  // Samples per symbol after resampling.
  [[nodiscard]] int GetOversample() const { return oversample_; }
  // The most samples the burst's resampling may make (it resamples to a whole multiple of the 8 MHz
  // rate first); a longer burst is measured from its start. Default: no bound.
  void SetMaxResampledPoints(int maxPoints) { maxResampledPoints_ = maxPoints; }
  // Between blocks: lets go of the block, the burst's blocks and traces and the processing blocks,
  // which the next run makes again; the settings and the last results stay.
  void DropBlockWork();

  // The GFSK part of the burst after the receive filter, at 8 MHz on its channel.
  [[nodiscard]] const CJCArrayTD& GetFilteredBurst() const { return filteredBurst_; }
  // The whole burst on its channel at 8 MHz.
  [[nodiscard]] const CJCArrayTD& GetResampledBurst() const { return resampledBurst_; }
  // Decided levels (+-1) and normalised frequencies of the GFSK symbols, one per symbol.
  [[nodiscard]] const CJCArrayTD& GetHeaderDecisions() const { return headerDecisions_; }
  [[nodiscard]] const CJCArrayTD& GetHeaderSymbols() const { return headerSymbols_; }
  // Averaged spectra of the burst as cut out and after resampling; empty until measured.
  [[nodiscard]] const CJFArrayFD& GetBurstSpectrum() const { return burstSpectrum_; }
  [[nodiscard]] const CJFArrayFD& GetResampledSpectrum() const { return resampledSpectrum_; }
  [[nodiscard]] const CJSpectrumMeasResults& GetSpectrumResults() const { return spectrumResults_; }
  [[nodiscard]] const CJBTMeasResults& GetBTResults() const { return btResults_; }

 private:
  // Stage numbers; they run in the order input, burst, channel, shift, resample, spectrum, filter,
  // frequency, clock, resample to symbols, header, decode.
  enum Stage : int {
    kInput = 1,
    kChannel = 2,
    kBurst = 3,
    kShift = 4,
    kResample = 5,
    kFilter = 6,
    kSpectrum = 7,
    kFrequency = 8,
    kClock = 9,
    kSymbolResample = 10,
    kHeader = 11,
    kDecode = 12,
    kFinish = 13,
  };

  void SetUp();
  // Empties the burst and every block and trace made from it.
  void ClearBlocks();
  int RunStage(int stage);
  int FindBurst();
  int MeasureChannel();
  int ShiftToChannel();
  int ResampleBurst();
  int MeasureResampledSpectrum();
  int ConvertToFrequency();
  int DetectClock();
  int ResampleToSymbols();
  int DecideHeader();
  int DecodeHeader();

  double carrierFreqHz_ = 0.0;
  double channelOffsetHz_ = 0.0;
  int oversample_ = 8;
  int maxResampledPoints_ = std::numeric_limits<int>::max();
  CJCArrayTD working_;
  CJCArrayTD filteredBurst_;
  CJCArrayTD resampledBurst_;
  CJCArrayTD headerDecisions_;
  CJCArrayTD headerSymbols_;
  CJFArrayTD frequency_;
  CJFArrayFD burstSpectrum_;
  CJFArrayFD resampledSpectrum_;
  CJSpectrumMeasResults spectrumResults_;
  CJBTMeasResults btResults_;
  // Processing blocks, made by the first set-up.
  std::unique_ptr<CJBTFindFrame> findFrame_;
  std::unique_ptr<CJVSAAvgSpectrum> spectrum_;
  std::unique_ptr<CJCResampleCZT> resampler_;
  std::unique_ptr<CJFrequencyShift> shifter_;
  std::unique_ptr<CJCDecimate> decimator_;
  std::unique_ptr<CJFSKConvertToFrequency> toFrequency_;
  std::unique_ptr<CJBTClockDetect> clockDetect_;
  std::unique_ptr<CJFSKResample> symbolResampler_;
  std::unique_ptr<CJBTDemodHeader> demodHeader_;
  std::unique_ptr<CJBTDecodeHeader> decodeHeader_;
};
