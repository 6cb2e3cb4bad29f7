#pragma once

#include "dsp/CJAltTDSpgmArray.h"
#include "dsp/CJGrowBuffer.h"
#include "dsp/CJSegmentTransform.h"

class CJCArrayTD;

// Time-domain spectrogram of a block: for rows spaced by a whole number of samples, an odd-length
// window of the block (shape 7, Gaussian with -70 dB sidelobes, unless set otherwise) is
// transformed to numFreqs frequencies from startFreq to stopFreq (Hz relative to the centre
// frequency). The complex values, of magnitude A for a tone of amplitude A on the grid, fill the
// inherited grid; row i is the window starting at sample i x timeStep and lies at the time of that
// window's centre. The object keeps its own copy of the last input until ReleaseInput.
//
// Calling order: SetParameters, SetDSPWindowShape, SetInputData, Compute, then the grid's rows and
// axes. Errors leave with "CJAltTDSpgm::<Method>" on their trail.
class CJAltTDSpgm : public CJAltTDSpgmArray {
 public:
  // Window shape 7, no input, empty grid.
  CJAltTDSpgm();
  ~CJAltTDSpgm() override;

  // Stores the settings without checks: one row per sample (allTimePointsOn) or about
  // numPlotPoints rows across timeRange (s); at most numPlotPoints rows in either case.
  void SetParameters(bool allTimePointsOn, int numPlotPoints, int numFreqs, double startFreqHz,
                     double stopFreqHz, double timeRangeSec, double rbwHz);
  // Shape code 1 .. 8 ("Invalid window shape.").
  void SetDSPWindowShape(int shape);
  // Copies the block's samples, sample rate, time origin and centre frequency. Checks: "Null
  // pointer to input data.", "Invalid number of input points.", "Invalid input sample rate."; a
  // failed allocation ("Error allocating memory.", code 1) leaves no copy.
  void SetInputData(const CJCArrayTD* input);
  void SetInputData(const CJComplex* data, int numPoints, double sampleRateHz, double timeOriginSec,
                    double centerFreqHz);
  // Frees the copy of the input; the grid and its axes stay. Compute then wants new input.
  void ReleaseInput();
  // Fills the grid. Checks: "Null pointer to input data." without a copy, "The resolution bandwidth
  // is <= 0.\nPlease set it to a positive value.", "The number of frequency points is <= 0.\nPlease
  // set it to a positive value.", "Resolution bandwidth too large." (a window of one point or
  // less), "Resolution bandwidth too small for the number of input data points.", the time step's
  // errors, and the grid's "Invalid number of time domain points." for numPlotPoints <= 0. An even
  // window length L grows by one (shrinks, when it equals the block's length). Rows: (N - L) /
  // timeStep + 1, so that every window lies inside the block, at most numPlotPoints, and fewer when
  // the grid would exceed kMaxNumCells; numFreqs is limited to CJSpectrumSettings::kMaxNumFreqs.
  void Compute();

  // Samples between rows for numPlotPoints rows across timeRange s: RoundToInt(timeRange fs /
  // (numPlotPoints - 1)), at least 1, and 1 for a single row. "Invalid desired number of plot
  // points." (<= 0), "Invalid time range." (<= 0), "Invalid sample rate." (<= 0).
  static int CalcTimeStepIncrement(int numPlotPoints, double timeRangeSec, double sampleRateHz);

  // Centre frequency in Hz of the copied block, to which the grid's frequencies are relative.
  [[nodiscard]] double GetCenterFreq() const { return centerFreq_; }
  // Set by Compute: the window length L and the samples between rows.
  [[nodiscard]] int GetWindowLength() const { return windowLength_; }
  [[nodiscard]] int GetTimeStep() const { return timeStep_; }

 private:
  // The checks and the copy of SetInputData, without a context of their own.
  void CopyInput(const CJComplex* data, int numPoints, double sampleRateHz, double timeOriginSec,
                 double centerFreqHz);

  bool allTimePointsOn_ = true;
  int numInputPoints_ = 0;  // N of the copy, 0 without one
  int timeStep_ = 1;        // samples between rows
  int numPlotPoints_ = 0;   // upper limit of the rows
  int numFreqs_ = 0;        // columns
  int windowLength_ = 0;    // L, odd
  double sampleRate_ = 0.0;
  double timeOrigin_ = 0.0;
  double centerFreq_ = 0.0;
  double startFreq_ = 0.0;  // Hz relative to the centre
  double stopFreq_ = 0.0;   // Hz relative to the centre
  double timeRange_ = 0.0;  // s that numPlotPoints rows should cover
  double rbw_ = 0.0;        // Hz, wanted
  CJGrowBuffer<CJComplex> input_;
  CJSegmentTransform transform_;
};
