#pragma once

#include <memory>

#include "core/CJCArrayFD.h"
#include "core/CJFArrayTD.h"

class CJZoomDFT;
class CJFFT;

// Finds the symbol clock of an FSK or GSM frequency signal: its square dips at every symbol
// change, so its spectrum carries a line at the symbol rate whose phase marks the symbol middles.
// The line is accepted only when it stands 10 times above its smoothed neighbourhood; of strong
// lines the lowest (the fundamental, not a harmonic) wins, refined with a 201-point zoom (CJZoomDFT).
class CJFSKClockDetect {
 public:
  CJFSKClockDetect();
  ~CJFSKClockDetect();
  CJFSKClockDetect(const CJFSKClockDetect&) = delete;
  CJFSKClockDetect& operator=(const CJFSKClockDetect&) = delete;

  // Search only between the minimum and maximum frequency (default false).
  void SetUseConstraints(bool useConstraints) { useConstraints_ = useConstraints; }
  [[nodiscard]] bool GetUseConstraints() const { return useConstraints_; }
  // Search limits, Hz (default 0, 0).
  void SetMinFrequency(double minFrequencyHz) { minFrequencyHz_ = minFrequencyHz; }
  void SetMaxFrequency(double maxFrequencyHz) { maxFrequencyHz_ = maxFrequencyHz; }

  // Copies the frequency signal (Hz). Errors: "Null pointer to input data." and those of
  // CJFArrayTD::Set, with "CJFSKClockDetect::SetInput".
  void SetInput(const CJFArrayTD* signal);
  // Searches the clock line. Errors in this order: "Invalid frequency constraints for FSK clock
  // detection." (constrained with minimum < 0, maximum <= 0 or minimum >= maximum), "Null pointer
  // to input data.", "Invalid number of input points.", "Invalid sample rate.", "Invalid number of
  // input points." (no bin to search: the minimum at or above fs / 2, or a one-point signal); with
  // "CJFSKClockDetect::Compute". A line that is not accepted is no error: found stays false.
  void Compute();

  // A clock line was accepted by the last Compute.
  [[nodiscard]] bool IsFound() const { return found_; }
  // Hz, frequency of the clock line; 0 when none was found.
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }
  // s, phase of the line / (2 pi) / symbol rate: as a resampling delay it puts sample 0 on the
  // middle of a symbol.
  [[nodiscard]] double GetTimingOffset() const { return timingOffsetSec_; }
  // Spectrum of the squared frequency signal scaled to mean 1, DC to fs / 2.
  [[nodiscard]] const CJCArrayFD& GetClockSpectrum() const { return clockSpectrum_; }

 private:
  bool useConstraints_ = false;
  bool found_ = false;
  double minFrequencyHz_ = 0.0;
  double maxFrequencyHz_ = 0.0;
  double symbolRateHz_ = 0.0;
  double timingOffsetSec_ = 0.0;
  CJFArrayTD input_;
  CJCArrayFD clockSpectrum_;
  std::unique_ptr<CJZoomDFT> zoom_;  // made on first use
  std::unique_ptr<CJFFT> fft_;   // made on first use
};
