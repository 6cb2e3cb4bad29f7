#pragma once

#include "demod/ofdm/CJDMRSSettings.h"

// Frame structure of the LTE signal under test, as the LTE receivers and their transforms and
// reference generators read it. Lengths are samples at the receivers' fixed rate of 30.72e6 samples
// per second, the 2048-point grid of LTE (Ts = 1 / 30.72e6 s).
//
// Initialize fills the numerology from four codes (NumerologyCodes.h). The reference signal's cell
// settings (CJDMRSSettings) are the owner's to set afterwards; everything behind a getter belongs
// to Initialize. Used on one thread; nothing locks it.
class CJLTE : public CJDMRSSettings {
 public:
  static constexpr double kSampleRateHz = 30.72e6;
  static constexpr double kSubcarrierSpacingHz = 15000.0;

  // Every field zero or false except the sample rate and sample period.
  CJLTE() = default;

  // Checks, in order: signal type 1..2 "Unknown signal type.", bandwidth type 1..6 "Unknown
  // bandwidth type.", CP type 1..2 "Unknown cyclic prefix (CP) type.", modulation type 2..4
  // "Invalid modulation for the type of signal."; nothing changes unless all pass. Then stores the
  // codes and fills the numerology. Trail "CJLTE::Initialize".
  void Initialize(int signalType, int bandwidthType, int cpType, int modulationType);

  // ---- Numerology ------------------------------------------------------------------------------
  [[nodiscard]] int GetNumSubcarriers() const { return numSubcarriers_; }  // 12 x resource blocks
  // Sample rate x 66.67 us, rounded: 2048.
  [[nodiscard]] int GetFFTLength() const { return fftLength_; }
  // Prefixes in samples of the 30.72e6 grid, whatever the sample rate: 160 / 144 normal, 512 / 512
  // extended.
  [[nodiscard]] int GetFirstCPLength() const { return firstCPLength_; }
  [[nodiscard]] int GetOtherCPLength() const { return otherCPLength_; }
  [[nodiscard]] int GetSlotLength() const { return slotLength_; }    // 0.5 ms: 15360
  [[nodiscard]] int GetFrameLength() const { return frameLength_; }  // 10 ms: 307200
  // Position of the PUSCH demodulation reference symbol in the slot: 3 normal, 2 extended.
  [[nodiscard]] int GetDMRSSymbolIndex() const { return dmrsSymbolIndex_; }
  [[nodiscard]] int GetSubcarriersPerResourceBlock() const { return subcarriersPerResourceBlock_; }
  // 6, 15, 25, 50, 75, 100 for bandwidth types 1 to 6.
  [[nodiscard]] int GetNumResourceBlocks() const { return numResourceBlocks_; }
  [[nodiscard]] int GetSymbolsPerSlot() const { return symbolsPerSlot_; }       // 7, or 6 extended
  [[nodiscard]] double GetSampleRate() const { return kSampleRateHz; }          // Hz
  [[nodiscard]] double GetSamplePeriod() const { return 1.0 / kSampleRateHz; }  // Ts, s
  // The codes last given to Initialize.
  [[nodiscard]] int GetSignalType() const { return signalType_; }
  [[nodiscard]] int GetBandwidthType() const { return bandwidthType_; }
  [[nodiscard]] int GetCPType() const { return cpType_; }
  [[nodiscard]] int GetModulationType() const { return modulationType_; }

 private:
  int numSubcarriers_ = 0;
  int fftLength_ = 0;
  int firstCPLength_ = 0;
  int otherCPLength_ = 0;
  int slotLength_ = 0;
  int frameLength_ = 0;
  int dmrsSymbolIndex_ = 0;
  int subcarriersPerResourceBlock_ = 0;
  int numResourceBlocks_ = 0;
  int symbolsPerSlot_ = 0;
  int signalType_ = 0;
  int bandwidthType_ = 0;
  int cpType_ = 0;
  int modulationType_ = 0;
};
