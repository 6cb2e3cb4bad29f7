#pragma once

#include <memory>

#include "core/CJFArrayTD.h"

class CJZoomDFT;
class CJFFT;

// The Bluetooth symbol clock: the strongest line of the squared frequency signal between 0.95 and
// 1.05 MHz, refined with a 201-point zoom (CJZoomDFT). There is no acceptance threshold: any signal
// with power yields a clock.
class CJBTClockDetect {
 public:
  // The band searched, Hz; the input's sample rate must lie above twice the upper end.
  static constexpr double kMinRateHz = 950e3;
  static constexpr double kMaxRateHz = 1.05e6;
  // Hz: the input is limited to +-this, beyond the largest GFSK deviation (low energy's, 275 kHz)
  // on the largest carrier offset a transmitter may have (150 kHz).
  static constexpr float kMaxFrequencyHz = 425e3F;

  CJBTClockDetect();
  ~CJBTClockDetect();
  CJBTClockDetect(const CJBTClockDetect&) = delete;
  CJBTClockDetect& operator=(const CJBTClockDetect&) = delete;

  // Copies the frequency signal (Hz), limited to +-kMaxFrequencyHz. Errors: "Null pointer to
  // input data." and those of CJFArrayTD::Set, with "CJBTClockDetect::SetInput".
  void SetInput(const CJFArrayTD* signal);
  // Finds the clock. Errors in this order: "Null pointer to input data.", "Invalid number of input
  // points.", "Invalid sample rate." (not above 2 x 1.05 MHz); with "CJBTClockDetect::Compute". An
  // all-zero signal gives no clock (found false).
  void Compute();

  // A clock was found by the last Compute.
  [[nodiscard]] bool IsFound() const { return found_; }
  // Hz; 0 when none was found.
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }
  // s, as CJFSKClockDetect::GetTimingOffset.
  [[nodiscard]] double GetTimingOffset() const { return timingOffsetSec_; }

 private:
  bool found_ = false;
  double symbolRateHz_ = 0.0;
  double timingOffsetSec_ = 0.0;
  CJFArrayTD input_;
  std::unique_ptr<CJZoomDFT> zoom_;  // made on first use
  std::unique_ptr<CJFFT> fft_;   // made on first use
};
