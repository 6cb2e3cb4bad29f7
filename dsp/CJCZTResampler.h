#pragma once

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "dsp/CJCZT.h"
#include "dsp/CJInPlaceFFT.h"

class CJCArrayTD;
class CJFArrayTD;

// The engine under the chirp-z resamplers and the circular time shift. A block of N_in samples at
// fs_in is taken as one period of a band-limited periodic signal, and its trigonometric interpolant
// is evaluated at the output instants t_m = -delay + m / fs_out, m = 0 .. N_out - 1 (t relative to
// the first input sample). Each real component is resampled on its own; for an even N_in the
// Nyquist bin is a cosine, so the bins are k fs_in / N_in for |k| <= N_in / 2 with the Nyquist bin
// split over +-N_in / 2. On the input grid (fs_out = fs_in, delay 0, N_out = N_in) the input comes
// back, for odd N_in as for even.
// One FFT of N_in gives the spectrum of both components at once. When L = N_in fs_out / fs_in is a
// whole number (to a phase error far below single precision), the output grid is that of an FFT of
// L points: the bins fold onto it with the delay as a phase ramp and one inverse FFT gives the
// output. Otherwise a chirp-z transform evaluates the bins at the output instants. The set-up and
// the buffers persist while the parameters stay, so equal blocks allocate nothing; the memory held
// is N_in + L + N_in / 2 points for a whole L; otherwise, for a long block, the chirp-z transform
// works in place on its length L' of about N_in + N_out points, holding 2 L' in all.
class CJCZTResampler {
 public:
  // The block's count and rate: a count or rate that differs from the stored one is stored and asks
  // for a new set-up. A rate not above 0 throws "Invalid input sample rate.".
  void TrackInput(int numInputPoints, double inputRateHz);
  // A rate or delay that differs from the stored one is stored and asks for a new set-up, so that
  // a set-up always resamples with the values last asked.
  void TrackOutput(double outputRateHz, double timeDelaySec);
  // Stores all four as they are and asks for a new set-up.
  void SetParameters(double inputRateHz, int numInputPoints, double outputRateHz,
                     double timeDelaySec);

  // N_out for the stored parameters: the integer part of fs_out (N_in / fs_in - |delay|) + 0.5,
  // limited to 0 .. INT_MAX.
  [[nodiscard]] int CalcNumOutputPoints() const;
  // Sets up both transforms for numOutputPoints output instants. Unset rates throw "Invalid input
  // sample rate." / "Invalid output sample rate."; fewer than two input or output points fail with
  // the transform's "Invalid number of time domain points.".
  void Initialize(int numOutputPoints);
  [[nodiscard]] bool IsInitialized() const { return initialised_; }

  [[nodiscard]] int GetNumInputPoints() const { return numInputPoints_; }
  // N_out of the current set-up.
  [[nodiscard]] int GetNumOutputPoints() const { return numOutputPoints_; }
  // N_in / 2 + 1 of the current set-up.
  [[nodiscard]] int GetNumBins() const { return numBins_; }
  [[nodiscard]] double GetInputRate() const { return inputRateHz_; }
  [[nodiscard]] double GetOutputRate() const { return outputRateHz_; }
  [[nodiscard]] double GetTimeDelay() const { return timeDelaySec_; }

  // Resamples N_in values of input into N_out values of output: "Null pointer to input data.",
  // "Null pointer to output data.". Needs a set-up.
  void ResampleReal(const float* input, float* output);
  // True when the current set-up uses the inverse FFT of a whole L (see the class comment).
  [[nodiscard]] bool UsesWholeLength() const { return wholeLength_ > 0; }
  // Resamples I and Q of the N_in points of input separately and fills output with the N_out
  // points at fs_out from timeOriginSec (complex flag set; centre frequency and bandwidth stay).
  // output may be input.
  void ResampleBlock(const CJCArrayTD& input, CJCArrayTD& output, double timeOriginSec);
  // Resamples the N_in values of input and fills output with the N_out values at fs_out from
  // timeOriginSec. output may be input.
  void ResampleTrace(const CJFArrayTD& input, CJFArrayTD& output, double timeOriginSec);

 private:
  // Stores value and asks for a new set-up when it differs from stored.
  void Track(double& stored, double value);
  // L when the output grid is that of an FFT of L points, else 0.
  [[nodiscard]] int FindWholeLength() const;
  // Where the spectrum of a block goes, N_in points.
  CJComplex* InputBuffer();
  // Transforms the N_in points of block (which may be InputBuffer()) to the N_out output points,
  // which it returns.
  const CJComplex* ResampleSpectrum(const CJComplex* block);
  // The bins k = -K .. K (K = N_in / 2) of the spectrum, the Nyquist bin of an even N_in split in
  // halves, each times weight(k), handed to add(k, value).
  template <typename Weight, typename Add>
  void ForEachBin(Weight weight, Add add) const;

  bool initialised_ = false;
  int numInputPoints_ = 0;        // N_in
  int numOutputPoints_ = 0;       // N_out of the set-up
  int numBins_ = 0;               // N_in / 2 + 1 of the set-up
  int wholeLength_ = 0;           // L of the set-up, 0 when the chirp-z transform serves
  bool inPlace_ = false;          // the chirp-z transform works in bins_ (long blocks)
  double inputRateHz_ = 0.0;      // fs_in
  double outputRateHz_ = 0.0;     // fs_out
  double timeDelaySec_ = 0.0;     // the output starts at -delay
  CJInPlaceFFT forward_;          // N_in: the spectrum of both components
  CJInPlaceFFT inverse_;          // L: the output of a whole L
  CJCZT chirpZ_;                  // the bins to the output instants otherwise
  CJArrayStore<CJComplex> spectrum_;  // N_in (not in place)
  CJArrayStore<CJComplex> bins_;      // L, the 2K + 1 bins, or the chirp-z work buffer (in place)
  CJArrayStore<CJComplex> ramp_;      // K + 1: e^(-j 2 pi k delay fs_in / N_in) / N_in (whole L)
  CJArrayStore<float> realOut_;       // N_out, for traces
};
