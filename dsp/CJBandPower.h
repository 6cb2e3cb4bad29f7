#pragma once

#include <cstdint>
#include <memory>

class CJFArrayFD;

// The averaged power spectrum (watts per bin) that the power-in-band and ACPR measurements integrate
// over, kept as a copy with the noise bandwidth of the window it was measured with.
class CJBandPower {
 public:
  CJBandPower();
  ~CJBandPower();
  CJBandPower(const CJBandPower&) = delete;
  CJBandPower& operator=(const CJBandPower&) = delete;

  // Noise bandwidth of the spectrum's window, Hz.
  void SetNoiseBW(double noiseBWHz) { noiseBWHz_ = noiseBWHz; }
  // Copies the spectrum; null keeps the previous copy, an empty spectrum leaves none.
  void SetInputData(const CJFArrayFD* spectrum);
  // Throws unless there is a spectrum to measure: "Null pointer to input data.", "Invalid number of
  // input points.", "Programming error: SetNoiseBW() must be called before Compute()." (0 Hz).
  void CheckReady() const;
  // The checked spectrum copy.
  [[nodiscard]] const CJFArrayFD& GetSpectrum() const { return *spectrum_; }
  // Power in watts of the band of bandwidthHz around centerHz: the bins it covers, clamped to the
  // spectrum and at least one, summed and scaled by bin spacing / noise bandwidth. A band wholly below
  // the spectrum covers its first two bins, one wholly above its last bin.
  [[nodiscard]] float MeasureW(double centerHz, double bandwidthHz) const;

  // Running averages: stores factor 1 for a factor below 1 and returns the new count, at most the factor.
  static std::int32_t AdvanceAverageCount(std::int32_t& count, std::int32_t& factor);
  // The running average after the count-th value; the first value stands alone.
  static float Average(float previous, float value, std::int32_t count);

 private:
  double noiseBWHz_ = 0.0;
  std::unique_ptr<CJFArrayFD> spectrum_;
};
