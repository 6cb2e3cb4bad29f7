#include "dsp/CJCZTResampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayTD.h"
#include "core/CJWorkCheckpoint.h"
#include "dsp/CJFFT.h"
#include "dsp/DSPMath.h"

namespace {

constexpr double kResamplerPi = 3.141592653589793;
// Largest phase error, in radians, that the grid of a whole L may make instead of the exact one:
// far below single-precision rounding.
constexpr double kWholeLengthPhaseRad = 1e-7;
// Blocks from this many points resample in place, for memory; the stored chirps of shorter ones
// cost little and run faster.
constexpr int kInPlaceFromPoints = 65536;

}  // namespace

void CJCZTResampler::TrackInput(int numInputPoints, double inputRateHz) {
  if (!(inputRateHz > 0.0)) throw CJError("Invalid input sample rate.");
  if (numInputPoints != numInputPoints_) {
    numInputPoints_ = numInputPoints;
    initialised_ = false;
  }
  Track(inputRateHz_, inputRateHz);
}

void CJCZTResampler::TrackOutput(double outputRateHz, double timeDelaySec) {
  Track(outputRateHz_, outputRateHz);
  Track(timeDelaySec_, timeDelaySec);
}

void CJCZTResampler::Track(double& stored, double value) {
  // A set-up is kept only for the very values it was built with: any other rate or delay moves
  // the output instants, by a share of a sample that grows along the block, and a set-up rebuilt
  // for a new block length must not carry the rate of an earlier block into it.
  if (value != stored) {
    stored = value;
    initialised_ = false;
  }
}

void CJCZTResampler::SetParameters(double inputRateHz, int numInputPoints, double outputRateHz,
                                   double timeDelaySec) {
  inputRateHz_ = inputRateHz;
  numInputPoints_ = numInputPoints;
  outputRateHz_ = outputRateHz;
  timeDelaySec_ = timeDelaySec;
  initialised_ = false;
}

int CJCZTResampler::CalcNumOutputPoints() const {
  double duration = numInputPoints_ / inputRateHz_;
  if (timeDelaySec_ != 0.0) duration -= std::abs(timeDelaySec_);
  const double count = outputRateHz_ * duration + 0.5;
  // Too short a block (or a delay beyond it) gives a count that the transform refuses; the limits
  // keep the conversion defined.
  if (!(count >= 0.0)) return 0;
  if (count >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(count);
}

int CJCZTResampler::FindWholeLength() const {
  const double exact = static_cast<double>(numInputPoints_) * outputRateHz_ / inputRateHz_;
  const double nearest = std::round(exact);
  if (!(nearest >= 2.0 && nearest <= CJFFT::kMaxSize)) return 0;
  // Taking the grid of L for the exact one turns bin k at output m by 2 pi k m (1/L - 1/exact),
  // at most pi N_in |L - exact| / exact.
  if (kResamplerPi * numInputPoints_ * std::abs(nearest - exact) > kWholeLengthPhaseRad * exact) return 0;
  return static_cast<int>(nearest);
}

void CJCZTResampler::Initialize(int numOutputPoints) {
  initialised_ = false;
  if (!(inputRateHz_ > 0.0)) throw CJError("Invalid input sample rate.");
  if (!(outputRateHz_ > 0.0)) throw CJError("Invalid output sample rate.");
  // Both time grids pass the transform's own checks, which name the fault.
  chirpZ_.SetTimeParameters(0.0, 1.0 / inputRateHz_, numInputPoints_);
  chirpZ_.SetTimeParameters(-timeDelaySec_, 1.0 / outputRateHz_, numOutputPoints);
  const int maxBin = numInputPoints_ / 2;
  const double binStepHz = inputRateHz_ / numInputPoints_;
  forward_.Prepare(numInputPoints_, CJInPlaceFFT::Directions::Forward);
  const int wholeLength = FindWholeLength();
  if (wholeLength >= numOutputPoints) {
    chirpZ_.FreeMemory();
    inPlace_ = false;
    spectrum_.Obtain(numInputPoints_);
    inverse_.Prepare(wholeLength, CJInPlaceFFT::Directions::Inverse);
    bins_.Obtain(wholeLength);
    CJComplex* const ramp = ramp_.Obtain(maxBin + 1);
    const CJComplex scale(1.0f / static_cast<float>(numInputPoints_), 0.0f);
    for (int k = 0; k <= maxBin; ++k) {
      ramp[k] = scale * UnitPhasor(-2.0 * kResamplerPi * binStepHz * timeDelaySec_ * k);
    }
    wholeLength_ = wholeLength;
  } else {
    inverse_.Release();
    ramp_.Clear();
    chirpZ_.SetFreqParameters(-maxBin * binStepHz, binStepHz, 2 * maxBin + 1);
    // Long blocks save memory in place; short ones keep the faster stored chirps.
    inPlace_ = numInputPoints_ >= kInPlaceFromPoints;
    if (inPlace_) {
      spectrum_.Clear();
      chirpZ_.Initialize(CJCZT::Type::FreqToTime, CJCZT::Buffers::Caller);
      // The chirp-z transform's work buffer, longer than N_in + 1, takes the block, its spectrum
      // and then the output.
      bins_.Obtain(chirpZ_.GetFFTSize());
    } else {
      spectrum_.Obtain(numInputPoints_);
      chirpZ_.Initialize(CJCZT::Type::FreqToTime);
      bins_.Obtain(2 * maxBin + 1);
    }
    wholeLength_ = 0;
  }
  numBins_ = maxBin + 1;
  numOutputPoints_ = numOutputPoints;
  initialised_ = true;
}

template <typename Weight, typename Add>
void CJCZTResampler::ForEachBin(Weight weight, Add add) const {
  const CJComplex* const spectrum = spectrum_.Data();
  const int n = numInputPoints_;
  const int maxBin = n / 2;
  // An even count's Nyquist bin is a cosine: half of it at each of +-N / 2.
  const CJComplex half(0.5f, 0.0f);
  const int lastWhole = n % 2 == 0 ? maxBin - 1 : maxBin;
  for (int k = 0; k <= lastWhole; ++k) add(k, spectrum[k] * weight(k));
  for (int k = 1; k <= lastWhole; ++k) add(-k, spectrum[n - k] * weight(-k));
  if (lastWhole < maxBin) {
    add(maxBin, half * spectrum[maxBin] * weight(maxBin));
    add(-maxBin, half * spectrum[maxBin] * weight(-maxBin));
  }
}

CJComplex* CJCZTResampler::InputBuffer() {
  return wholeLength_ > 0 || !inPlace_ ? spectrum_.Data() : bins_.Data();
}

const CJComplex* CJCZTResampler::ResampleSpectrum(const CJComplex* block) {
  CJComplex* const spectrum = InputBuffer();
  if (block != spectrum) CJArrayMath::CopyArray(block, spectrum, numInputPoints_);
  forward_.Forward(spectrum);
  // Each transform of a long block is a piece of work of its own: the thread's checkpoint comes
  // between them.
  CJWorkCheckpoint::Pass();
  CJComplex* const bins = bins_.Data();
  if (wholeLength_ > 0) {
    const int length = wholeLength_;
    const CJComplex* const ramp = ramp_.Data();
    CJArrayMath::ZeroFill(bins, length);
    // The grid of L points is periodic: bin k lands on k mod L, several on one when L < N_in.
    ForEachBin([ramp](int k) { return k >= 0 ? ramp[k] : CJComplex(ramp[-k].re, -ramp[-k].im); },
               [bins, length](int k, const CJComplex& value) {
                 int index = k;
                 if (index < 0) index += length;
                 if (index < 0 || index >= length) index = ((k % length) + length) % length;
                 bins[index] += value;
               });
    CJWorkCheckpoint::Pass();
    inverse_.Inverse(bins);
    return bins;
  }
  if (!inPlace_) {
    const int maxBin = numInputPoints_ / 2;
    const CJComplex scale(1.0f / static_cast<float>(numInputPoints_), 0.0f);
    ForEachBin([scale](int) { return scale; },
               [bins, maxBin](int k, const CJComplex& value) { bins[k + maxBin] = value; });
    chirpZ_.Compute(bins);
    return chirpZ_.GetOutputData();
  }
  // In place, the bins k = -K .. K in order: the FFT's upper part (k < 0, and for an even N_in
  // the Nyquist bin first) moves ahead of k = 0; an even count's Nyquist bin is then split in
  // halves over -K and +K. The FFT's 1 / N_in joins the output.
  const int n = numInputPoints_;
  const int maxBin = n / 2;
  std::rotate(bins, bins + (n - maxBin), bins + n);
  if (n % 2 == 0) {
    bins[0] = bins[0] * CJComplex(0.5f, 0.0f);
    bins[n] = bins[0];
  }
  chirpZ_.ComputeInPlace(bins, 1.0 / n);
  return bins;
}

void CJCZTResampler::ResampleReal(const float* input, float* output) {
  if (input == nullptr) throw CJError("Null pointer to input data.");
  if (output == nullptr) throw CJError("Null pointer to output data.");
  CJComplex* const block = InputBuffer();
  CJArrayMath::CopyArray(input, block, numInputPoints_);
  CJArrayMath::CopyArray(ResampleSpectrum(block), output, numOutputPoints_);
}

void CJCZTResampler::ResampleBlock(const CJCArrayTD& input, CJCArrayTD& output,
                                   double timeOriginSec) {
  // I and Q share one transform: the interpolant is linear, and real-valued weights (the halved
  // Nyquist cosine) keep the two components apart.
  output.Set(ResampleSpectrum(input.GetData()), numOutputPoints_, outputRateHz_, timeOriginSec);
}

void CJCZTResampler::ResampleTrace(const CJFArrayTD& input, CJFArrayTD& output,
                                   double timeOriginSec) {
  float* const out = realOut_.Obtain(numOutputPoints_);
  ResampleReal(input.GetData(), out);
  output.Set(out, numOutputPoints_, outputRateHz_, timeOriginSec);
}
