#pragma once

#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJStopFlag.h"

// A block whose rate is too low for the receiver's rate.
inline constexpr char kOFDMRateTooLowMessage[] = "Invalid input sample rate.";

// Brings a block to the fixed sample rate of an OFDM receiver: 20 MS/s for 802.11a, 30.72 MS/s for
// LTE, 1.96608 GS/s for NR. The plan of each receiver is worked out from the block's rate alone, so
// it can be read (and tested) apart from the samples. The tools live for one change only: their
// set-ups are sized by the block (the resampler's transforms of NR's block take 130 MB), and held
// on they would add to everything the receiver and the next block's input processing hold.
class CJOFDMRateChanger {
 public:
  static constexpr double kWLANaRateHz = 20.0e6;
  static constexpr double kLTERateHz = 30.72e6;
  static constexpr double kNRRateHz = 1.96608e9;

  // What happens to a block, in this order: interpolation, then the resampling and the decimation
  // (resampling first unless resampleAfterDecimation).
  struct Plan {
    int interpolation = 1;         // by CJCInterpolate when above 1
    double resampleHz = 0.0;       // by CJCResampleCZT to this rate; 0 for none
    int decimation = 1;            // by CJCDecimate when above 1, unless halfBand
    bool halfBand = false;         // decimation by 2 with the 802.11a half-band filter
    bool resampleAfterDecimation = false;

    // True when the block is at the receiver's rate already.
    [[nodiscard]] bool ChangesNothing() const {
      return interpolation == 1 && resampleHz <= 0.0 && decimation == 1 && !halfBand;
    }

    friend bool operator==(const Plan&, const Plan&) = default;
  };

  // 20 MS/s as it is; otherwise b, the smallest valid decimation rate not below fs / 20 MS/s:
  // resampled to b x 20 MS/s unless already there (40 MS/s), then the half-band filter for b = 2
  // or decimation by b.
  static Plan ForWLANa(double sampleRateHz);
  // 30.72 MS/s as it is; otherwise resampled to a x 30.72 MS/s (a the smallest valid decimation
  // rate not below fs / 30.72 MS/s) unless already there, then decimated by a.
  static Plan ForLTE(double sampleRateHz);
  // Interpolated by int(1.96608 GS/s / fs) (a rate the interpolator refuses falls to the largest
  // valid one below it), decimated by the smallest valid rate not below fs / 1.96608 GS/s, then
  // resampled to 1.96608 GS/s unless within 1 Hz of it.
  static Plan ForNR(double sampleRateHz);

  // The block at the plan's rate: the input itself when the plan changes nothing, otherwise the
  // last tool's output, which this object keeps until the next call. Errors of the tools pass
  // through.
  const CJCArrayTD& Change(const Plan& plan, const CJCArrayTD& input);
  // The same from no more of the block's first samples than give maxOutputPoints at targetHz, the
  // plan's end rate: a receiver that takes at most that many is not handed a block that grew to
  // many times its size first (one sample less when resampled, whose count rounds). The cut is
  // kept by this object as well. A block whose rate turns even one sample into more than
  // maxOutputPoints is refused with kOFDMRateTooLowMessage.
  const CJCArrayTD& ChangeAtMost(const Plan& plan, const CJCArrayTD& input, double targetHz,
                                 int maxOutputPoints);
  // The flag that Change looks at between two of its tools, throwing CJStopped once it is raised
  // (not owned; null, the default: none).
  void SetStopFlag(const CJStopFlag* flag) { stopFlag_ = flag; }

 private:
  struct Tools;

  std::unique_ptr<CJCArrayTD> changed_;  // the last change's block, when it changed the block
  CJCArrayTD cut_;  // the first samples of a block that ChangeAtMost takes
  const CJStopFlag* stopFlag_ = nullptr;
};
