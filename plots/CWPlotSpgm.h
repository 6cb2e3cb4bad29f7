#pragma once

#include <memory>

#include "dsp/CJAltTDSpgm.h"
#include "plots/CWBitmap.h"
#include "plots/CWColorMap.h"

class CJCArrayTD;

// What the owner of a spectrogram image chooses before each computation. Frequencies are Hz
// relative to the block's centre frequency; with the automatic flags the computation overwrites
// the limits and the RBW with the ones it used.
struct CWPlotSpgmSettings {
  bool autoFreqLimits = true;  // limits from the block's bandwidth or sample rate
  bool autoRBW = true;         // RBW = sample rate / 400
  bool oneSampleStep = true;   // rows one sample apart, else spread over timeRangeSec
  float powerScaleMindBm = -50.0F;  // shown with colour index 0
  float powerScaleMaxdBm = 10.0F;   // shown with colour index 255
  double timeRangeSec = 0.0001;     // what the rows are to span without oneSampleStep
  double startFreqHz = 0.0;
  double stopFreqHz = 0.0;
  double rbwHz = 10000.0;
  int windowShape = 7;  // DSP window shape code (1 rectangular; 6, 7, 8 Gaussian)
};

// Turns one block of IQ samples into the coloured spectrogram image: the time-domain spectrogram
// computes a grid of spectra (rows are times, columns frequencies) and each row, in dBm, is painted
// through the colour map into the bitmap, which is frequency points wide and time points high with
// row 0, the earliest time, at the bottom. Holds no window resource. Errors leave with
// "CWPlotSpgm::<Method>" on their trail.
//
// Cycle: SetNumPoints (when the image size changed), SetInputData, settings, ComputeSpgm, DrawSpgm.
class CWPlotSpgm {
 public:
  // Powers below this are painted as this, so silence stays finite.
  static constexpr float kPowerFloordBm = -200.0F;

  CWPlotSpgm();
  ~CWPlotSpgm();
  CWPlotSpgm(const CWPlotSpgm&) = delete;
  CWPlotSpgm& operator=(const CWPlotSpgm&) = delete;

  // Resizes the result grid and the bitmap (blackened) and forgets the result; nothing when both
  // counts are unchanged. "Invalid number of time points.", "Invalid number of frequency points."
  // for 0 or less; a grid above CJAltTDSpgmArray::kMaxNumCells is refused with code 1. A refusal
  // leaves everything as it was.
  void SetNumPoints(int numTimePoints, int numFreqPoints);
  // Copies the samples and the description of the block. Code 3 without a block.
  void SetInputData(const CJCArrayTD* block);
  // Computes the grid from the copy and the settings, and lets go of the copy; nothing without a
  // copy holding samples. A failure of the spectrogram passes on and leaves the computed flag as it
  // was.
  void ComputeSpgm();
  // Paints the computed grid into the bitmap; nothing before a computation. Checks: "Invalid number
  // of time domain points.", "Invalid number of frequency domain points.", "Bitmap width is not
  // equal to the number of frequency points.", then the grid's row error for rows it lacks (the
  // rows before are painted). A sized grid always holds its cells, so it needs no check of its own.
  void DrawSpgm();

  [[nodiscard]] CWPlotSpgmSettings& Settings() { return settings_; }
  [[nodiscard]] const CWPlotSpgmSettings& Settings() const { return settings_; }
  [[nodiscard]] int GetNumTimePoints() const { return numTimePoints_; }
  [[nodiscard]] int GetNumFreqPoints() const { return numFreqPoints_; }
  [[nodiscard]] bool IsComputed() const { return computed_; }
  // Set by the first drawing and kept: the image stays valid while a new block is computed.
  [[nodiscard]] bool IsDrawn() const { return drawn_; }
  // Centre frequency of the last block, Hz.
  [[nodiscard]] double GetCenterFreq() const { return centerFreqHz_; }
  // Times in s of the centres of the first and last window, and their difference.
  [[nodiscard]] double GetStartTime() const { return startTimeSec_; }
  [[nodiscard]] double GetStopTime() const { return stopTimeSec_; }
  [[nodiscard]] double GetTimeSpan() const { return stopTimeSec_ - startTimeSec_; }

  [[nodiscard]] const CWBitmap& GetBitmap() const { return bitmap_; }
  [[nodiscard]] CWBitmap& GetBitmap() { return bitmap_; }
  [[nodiscard]] const CWColorMap& GetColorMap() const { return colorMap_; }
  [[nodiscard]] CWColorMap& GetColorMap() { return colorMap_; }
  [[nodiscard]] const CJAltTDSpgm& GetSpgm() const { return spgm_; }

 private:
  // The automatic limits of step 2 of the computation, from the block's bandwidth or rate.
  void SetAutoFreqLimits(const CJCArrayTD& block);
  // The checks of DrawSpgm before any row is painted.
  void CheckResult() const;

  CWPlotSpgmSettings settings_;
  bool computed_ = false;
  bool drawn_ = false;
  int numTimePoints_ = 0;
  int numFreqPoints_ = 0;
  double centerFreqHz_ = 0.0;
  double startTimeSec_ = 0.0;
  double stopTimeSec_ = 0.0;
  std::unique_ptr<CJCArrayTD> input_;
  CWBitmap bitmap_;
  CWColorMap colorMap_;
  CJAltTDSpgm spgm_;
};
