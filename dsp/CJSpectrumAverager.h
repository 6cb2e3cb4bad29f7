#pragma once

#include "dsp/CJGrowBuffer.h"
#include "dsp/CJDSPWindow.h"
#include "dsp/CJSegmentTransform.h"
#include "dsp/CJSpectrumSettings.h"

class CJCArrayTD;
class CJFArrayFD;

// The power averaging under the averaged and the VSA spectrum: the mean of |X|^2 / 100 W over the
// segments of a block (and, when asked, the per-point maximum), with the window of shape 8. The
// window, the transform's set-up and the work buffers persist between blocks.
class CJSpectrumAverager {
 public:
  // Gaussian, -100 dB sidelobes.
  static constexpr int kWindowShape = DSP_WINDOW_GAUSSIAN_100;

  CJSpectrumAverager();
  ~CJSpectrumAverager();
  CJSpectrumAverager(const CJSpectrumAverager&) = delete;
  CJSpectrumAverager& operator=(const CJSpectrumAverager&) = delete;

  // Averages the segments of input that settings and segmentation (from
  // CJSpectrumSettings::Resolve) describe into average, in W per point on the absolute axis fc +
  // startFreq in steps of freqStep, with resolution bandwidth windowRBW and the window's noise
  // bandwidth; with maxHold not null also the per-point maximum over the segments, on the same
  // axis. Returns the noise bandwidth in Hz. Errors of the window, the transform and the arrays
  // pass on.
  double Compute(const CJCArrayTD& input, const CJSpectrumSettings& settings,
                 CJSpectrumSettings::Segmentation segmentation, CJFArrayFD& average,
                 CJFArrayFD* maxHold);

 private:
  CJSegmentTransform transform_;
  CJGrowBuffer<float> sumPower_;
  CJGrowBuffer<float> maxPower_;
};
