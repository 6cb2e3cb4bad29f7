#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "core/CJCArray.h"
#include "core/CJComplex.h"
#include "core/CJFArray.h"
#include "demod/ofdm/CJWLANa.h"

class CJCArrayTD;
class CJFFT;

// Demodulates one 802.11a frame from a burst that the synchroniser has corrected and aligned at
// 20 MS/s (sample 0 = first sample of the short training sequence): reads the SIGNAL field or
// takes the rate and length from the settings, removes each DATA symbol's common phase with its
// pilots, optionally equalises every subcarrier, decides the constellation points and measures
// the error vector magnitude against the decisions. The coded bits of the rate-1/2 rates can be
// turned back into (still scrambled) user bits. Engine thread only; every error leaves with
// "CJWLANaRcvr::<Method>" on its trail.
class CJWLANaRcvr {
 public:
  static constexpr int kMinNumPoints = 400;  // preamble and SIGNAL symbol
  static constexpr int kSignalStart = 320;

  CJWLANaRcvr();
  ~CJWLANaRcvr();
  CJWLANaRcvr(const CJWLANaRcvr&) = delete;
  CJWLANaRcvr& operator=(const CJWLANaRcvr&) = delete;

  // Input fields, set before each Compute.
  // The aligned burst, not owned.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // On: rate and length come from the SIGNAL symbol; off: from the settings, without a SIGNAL
  // symbol in the frame.
  void SetAutoDetectSignal(bool on) { autoDetectSignal_ = on; }
  [[nodiscard]] bool GetAutoDetectSignal() const { return autoDetectSignal_; }
  void SetEqualizationOn(bool on) { equalizationOn_ = on; }
  [[nodiscard]] bool GetEqualizationOn() const { return equalizationOn_; }
  void SetDecodeUserBits(bool on) { decodeUserBits_ = on; }
  [[nodiscard]] bool GetDecodeUserBits() const { return decodeUserBits_; }
  // WLANaBitRate; replaced by the detected rate when auto-detect is on.
  void SetBitRate(int rateCode) { bitRate_ = rateCode; }
  [[nodiscard]] int GetBitRate() const { return bitRate_; }
  // Used when auto-detect is off.
  void SetNumSymbolsPerFrame(int numSymbols) { numSymbolsPerFrame_ = numSymbols; }
  [[nodiscard]] int GetNumSymbolsPerFrame() const { return numSymbolsPerFrame_; }
  // Kept for the settings; every type equalises the same way.
  void SetEqualizerType(int type) { equalizerType_ = type; }
  [[nodiscard]] int GetEqualizerType() const { return equalizerType_; }

  // True when a frame was demodulated and every output is valid; false for a burst too short for
  // its frame or an unacceptable SIGNAL field, leaving the earlier frame's outputs except the
  // average EVM and Es/No (0). "Null pointer to input data.", "No input data to process.",
  // "Invalid input sample rate.", "Invalid number of symbols per frame.", "Invalid bit rate.",
  // "The frame is too large to demodulate.", "Decoding of coded bits, to user bits, is only
  // available for 6, 12 and 24 Mbps." (after the EVM results are complete).
  bool Compute();

  // Least-mean-squares estimate of the 48 subcarrier gains that take actual to ideal over whole
  // OFDM symbols, with a falling step size; fewer than 48 values give 1 + 0j. A subcarrier value
  // without magnitude adds nothing to the estimate. "Null pointer to input data.", "Null pointer
  // to output equalization data.".
  static void ComputeFrameEq(const CJComplex* ideal, const CJComplex* actual, int numValues,
                             CJComplex* equalizer);
  // output[48 i + k] = input[48 i + k] x equalizer[k]; input and output may be the same buffer.
  // "Null pointer to input symbols.", "Invalid number of input symbols.", "Null pointer to
  // equalization.", "The number of input symbols does not represent whole OFDM symbols.".
  static void ApplyEq(const CJComplex* equalizer, const CJComplex* input, CJComplex* output,
                      int numValues);

  // Outputs of the last successful Compute.
  [[nodiscard]] int GetModulation() const { return modulation_; }  // WLANaModulation
  // RMS error vector of all data values, % of the unit-power constellation.
  [[nodiscard]] float GetAverageEVM() const { return averageEVM_; }
  // 10 log10(ideal power / error power): +infinity for a frame without error.
  [[nodiscard]] float GetEsNodB() const { return esNodB_; }
  [[nodiscard]] int GetNumDataValues() const { return raw_.GetNumPoints(); }  // symbols x 48
  // After the pilot phase correction, or after equalisation when it is on.
  [[nodiscard]] const CJCArray& GetCorrectedSymbols() const { return corrected_; }
  [[nodiscard]] const CJCArray& GetActualSymbols() const { return actual_; }
  [[nodiscard]] const CJCArray& GetIdealSymbols() const { return ideal_; }
  [[nodiscard]] const CJCArray& GetErrorVectors() const { return error_; }
  // Four per whole 80-sample symbol behind the SIGNAL start (+7, +21, -21, -7).
  [[nodiscard]] const CJCArray& GetPilots() const { return pilots_; }
  // The 48 gains, null until equalisation has first been on.
  [[nodiscard]] const CJCArray* GetEqualizer() const { return equalizer_.get(); }
  // Every gain back to 1 + 0j, so a new measurement does not start from the last one's channel;
  // nothing before the first equalisation.
  void ResetEqualizer();
  // Per data subcarrier, %; empty until the first frame.
  [[nodiscard]] const CJFArray& GetMaxEVMPerSubcarrier() const { return maxEVM_; }
  [[nodiscard]] const CJFArray& GetMinEVMPerSubcarrier() const { return minEVM_; }
  [[nodiscard]] const CJFArray& GetAvgEVMPerSubcarrier() const { return avgEVM_; }
  // Demapped bits in subcarrier order, before deinterleaving.
  [[nodiscard]] std::span<const unsigned char> GetCodedBits() const { return codedBits_; }
  // Decoded, still scrambled DATA-field bits (with decode user bits on).
  [[nodiscard]] std::span<const unsigned char> GetUserBits() const { return userBits_; }

 private:
  // Reads the SIGNAL symbol: false when it is not acceptable or announces no data.
  bool ReadSignal(const CJComplex* samples, int& dataLengthBits);
  // Fills the EVM statistics from the ideal and error values of numSymbols symbols.
  void MeasureEVM(int numSymbols);
  // Deinterleaves every symbol and decodes the whole DATA field in one run.
  void DecodeUserBits(int numSymbols, const WLANaRateParams& params);

  const CJCArrayTD* input_ = nullptr;
  bool autoDetectSignal_ = true;
  bool equalizationOn_ = false;
  bool decodeUserBits_ = false;
  int bitRate_ = 1;
  int numSymbolsPerFrame_ = 1;
  int equalizerType_ = 0;

  int modulation_ = 0;
  float averageEVM_ = 0.0f;
  float esNodB_ = 0.0f;
  CJCArray raw_;
  CJCArray corrected_;
  CJCArray actual_;
  CJCArray ideal_;
  CJCArray error_;
  CJCArray pilots_;
  std::unique_ptr<CJCArray> equalizer_;
  CJFArray maxEVM_;
  CJFArray minEVM_;
  CJFArray avgEVM_;
  std::vector<unsigned char> codedBits_;
  std::vector<unsigned char> deinterleavedBits_;
  std::vector<unsigned char> userBits_;
  std::array<CJComplex, CJWLANa::kNumDataSubcarriers> signalValues_{};
  std::array<CJComplex, CJWLANa::kNumDataSubcarriers> signalActual_{};
  std::array<CJComplex, CJWLANa::kNumDataSubcarriers> signalIdeal_{};
  std::array<unsigned char, 48> signalCodedBits_{};
  std::array<unsigned char, 48> signalDeinterleaved_{};
  std::array<unsigned char, 24> signalBits_{};
  std::unique_ptr<CJFFT> fft_;
};
