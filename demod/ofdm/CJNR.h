#pragma once

#include "demod/ofdm/CJDMRSSettings.h"

// Frame structure of the 5G NR signal under test, as the NR receiver and its transforms and
// reference generators read it. Every length counts Tc = 1/1.96608e9 s, the basic time unit of NR,
// so it is also a sample count at the receiver's fixed rate of 1.96608e9 samples per second.
//
// Initialize fills the numerology from four codes (NumerologyCodes.h). The public fields (those of
// CJDMRSSettings and the two below Initialize) are the owner's to set afterwards; everything behind
// a getter belongs to Initialize and SetNumResourceBlocks. Used on one thread; nothing locks it.
class CJNR : public CJDMRSSettings {
 public:
  static constexpr double kSampleRateHz = 1.96608e9;
  static constexpr int kMinNumResourceBlocks = 24;

  // Every field zero or false except the sample rate and sample period.
  CJNR() = default;

  // Checks, in order: signal type 1..2 "Unknown signal type.", spacing type 1..5 "Unknown
  // subcarrier spacing type.", CP type 1..2 "Unknown cyclic prefix (CP) type.", modulation
  // type 1..6 "Unknown modulation type.". Then stores the codes with the spacing's FFT length,
  // subcarrier spacing, symbols per slot and resource-block defaults; an extended prefix at a
  // spacing other than 60 kHz throws "Extended cyclic prefix is not allowed for <n>kHz subcarrier
  // spacing." at that point, the record then unusable until a later Initialize succeeds. Otherwise
  // sets the prefix, symbol and slot lengths and the subcarrier counts. Trail "CJNR::Initialize".
  void Initialize(int signalType, int subcarrierSpacingType, int cpType, int modulationType);
  // Clamps n to [24, GetMaxNumResourceBlocks()] and makes it the resource-block count of both
  // signal types, with 12 subcarriers per block.
  void SetNumResourceBlocks(int n);
  // 24, or 275 (138 at 240 kHz); both throw "Unknown subcarrier spacing type." before a valid
  // Initialize.
  [[nodiscard]] int GetMinNumResourceBlocks() const;
  [[nodiscard]] int GetMaxNumResourceBlocks() const;

  // ---- Set by the owner after Initialize --------------------------------------------------------
  bool precoderOn = false;  // transform precoding (DFT-s-OFDM): the receiver de-precodes
  double pointAHz = 0.0;    // subcarrier 0 relative to the centre of the input block, Hz

  // ---- Numerology ------------------------------------------------------------------------------
  // Symbol index, counted from the start of a half subframe, that again carries the long prefix
  // (7 x 2^mu); not changed by an extended-prefix Initialize.
  [[nodiscard]] int GetSecondLongCPSymbol() const { return secondLongCPSymbol_; }
  // Allocated subcarriers of the configured signal type, M_sc = 12 x its resource blocks.
  [[nodiscard]] int GetNumSubcarriers() const { return numSubcarriers_; }
  [[nodiscard]] int GetFFTLength() const { return fftLength_; }                  // N_u, Tc
  [[nodiscard]] int GetFirstCPLength() const { return firstCPLength_; }          // Tc
  [[nodiscard]] int GetOtherCPLength() const { return otherCPLength_; }          // Tc
  [[nodiscard]] int GetFirstSymbolLength() const { return firstSymbolLength_; }  // CP + N_u, Tc
  [[nodiscard]] int GetOtherSymbolLength() const { return otherSymbolLength_; }  // CP + N_u, Tc
  // Tc of a slot that holds a long-prefix symbol.
  [[nodiscard]] int GetSlotLength() const { return slotLength_; }
  [[nodiscard]] int GetSymbolsPerSlot() const { return symbolsPerSlot_; }  // 14, or 12 extended
  [[nodiscard]] int GetNumPUSCHSubcarriers() const { return numPUSCHSubcarriers_; }
  [[nodiscard]] int GetNumPDSCHSubcarriers() const { return numPDSCHSubcarriers_; }
  [[nodiscard]] int GetNumPUSCHResourceBlocks() const { return numPUSCHResourceBlocks_; }
  [[nodiscard]] int GetNumPDSCHResourceBlocks() const { return numPDSCHResourceBlocks_; }
  [[nodiscard]] double GetSampleRate() const { return kSampleRateHz; }                // Hz
  [[nodiscard]] double GetSamplePeriod() const { return 1.0 / kSampleRateHz; }        // Tc, s
  [[nodiscard]] double GetSubcarrierSpacing() const { return subcarrierSpacingHz_; }  // Hz
  // The codes last given to Initialize.
  [[nodiscard]] int GetSignalType() const { return signalType_; }
  [[nodiscard]] int GetSubcarrierSpacingType() const { return subcarrierSpacingType_; }
  [[nodiscard]] int GetCPType() const { return cpType_; }
  [[nodiscard]] int GetModulationType() const { return modulationType_; }
  // The count last given to SetNumResourceBlocks, after clamping; 0 before the first.
  [[nodiscard]] int GetNumResourceBlocks() const { return numResourceBlocks_; }

 private:
  int secondLongCPSymbol_ = 0;
  int numSubcarriers_ = 0;
  int fftLength_ = 0;
  int firstCPLength_ = 0;
  int otherCPLength_ = 0;
  int firstSymbolLength_ = 0;
  int otherSymbolLength_ = 0;
  int slotLength_ = 0;
  int symbolsPerSlot_ = 0;
  int numPUSCHSubcarriers_ = 0;
  int numPDSCHSubcarriers_ = 0;
  int numPUSCHResourceBlocks_ = 0;
  int numPDSCHResourceBlocks_ = 0;
  double subcarrierSpacingHz_ = 0.0;
  int signalType_ = 0;
  int subcarrierSpacingType_ = 0;
  int cpType_ = 0;
  int modulationType_ = 0;
  int numResourceBlocks_ = 0;
};
