#pragma once

#include <memory>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"

// A data window of N points that multiplies complex blocks before a spectrum is taken, normalised
// to a mean of 1 so that a windowed tone keeps its amplitude. Shape codes (kept in settings files):
//   1 rectangular, 2 Hann, 3 Hamming, 4 three-term and 5 four-term Blackman-Harris (periodic cosine
//   sums), 6, 7, 8 Gaussian with -50, -70 and -100 dB sidelobes (symmetric).
// Set the shape and N, Make, then Apply to every block of N points; the setters do not rebuild the
// window, Make does. The static calculations relate N to the resolution bandwidth (3 dB width).
// The shape codes as settings files keep them.
enum DSPWindowShape : int {
  DSP_WINDOW_RECTANGULAR = 1,
  DSP_WINDOW_HANN = 2,
  DSP_WINDOW_HAMMING = 3,
  DSP_WINDOW_BLACKMAN_HARRIS_3 = 4,  // three-term
  DSP_WINDOW_BLACKMAN_HARRIS_4 = 5,  // four-term
  DSP_WINDOW_GAUSSIAN_50 = 6,        // -50 dB sidelobes
  DSP_WINDOW_GAUSSIAN_70 = 7,        // -70 dB sidelobes
  DSP_WINDOW_GAUSSIAN_100 = 8,       // -100 dB sidelobes
};

class CJDSPWindow {
 public:
  static constexpr int kMinShape = DSP_WINDOW_RECTANGULAR;
  static constexpr int kMaxShape = DSP_WINDOW_GAUSSIAN_100;

  CJDSPWindow();
  ~CJDSPWindow();
  CJDSPWindow(const CJDSPWindow&) = delete;
  CJDSPWindow& operator=(const CJDSPWindow&) = delete;

  // Shape code 1 .. 8, else "Invalid window shape.".
  void SetShape(int shape);
  // N > 0, else "Invalid number of points in window.".
  void SetNumPoints(int numPoints);
  [[nodiscard]] int GetShape() const { return shape_; }
  [[nodiscard]] int GetNumPoints() const { return numPoints_; }
  // Builds the window of the stored shape and N.
  void Make();
  // data[i] *= window[i]; numPoints must be N of the last Make.
  void Apply(CJComplex* data, int numPoints) const;
  // Equivalent noise bandwidth in Hz at sampleRateHz: fs sum(w^2) / sum(w)^2.
  [[nodiscard]] double ComputeNBW(double sampleRateHz) const;
  // Window value at index; 0 without a window or outside 0 .. N-1.
  [[nodiscard]] float GetValue(int index) const;

  // N that gives the wanted RBW: the integer part of k fs / rbw + 0.5 (saturated to the int range),
  // with the shape's factor k; not limited otherwise, the caller checks it.
  static int CalcNumPointsFromRBW(double sampleRateHz, double rbwHz, int shape);
  // RBW in Hz that N points give: k fs / N.
  static double CalcRBWFromNumPoints(double sampleRateHz, int numPoints, int shape);
  // Time resolution in s: the shape's time factor x N / fs.
  static double CalcTimeResolution(double sampleRateHz, int numPoints, int shape);

 private:
  int numPoints_ = 0;  // N as set
  int shape_ = DSP_WINDOW_RECTANGULAR;
  int madePoints_ = 0;  // N of the window in the buffers, 0 when there is none
  std::unique_ptr<float[], CJArrayMath::Deleter> values_;
  std::unique_ptr<CJComplex[], CJArrayMath::Deleter> complexValues_;  // values_ + 0j
};
