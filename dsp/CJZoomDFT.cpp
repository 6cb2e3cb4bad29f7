/*
 * Evaluates the Fourier sum of a real or complex block at chosen frequencies near a centre,
 * splitting the work into a pass over the samples and a cheap sum per frequency. Both Prepare
 * overloads first size the blocks and build weight tables, then reduce the samples to a few
 * complex moments per block, held in double precision. Evaluate reads only those moments and the
 * stored sizes, so the samples may go once Prepare returns. Prepare must therefore run before
 * Evaluate or EvaluateGrid.
 */
#include "dsp/CJZoomDFT.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr double kZoomDFTTwoPi = 6.283185307179586;
// Independent partial sums per dot product, so that the compiler keeps several vector
// accumulators busy without reordering any one sum.
constexpr int kZoomDFTLanes = 8;

// sum over r < count of x[r] w[r], x read every stride floats.
double ZoomDot(const float* x, int stride, const double* w, int count) {
  double lanes[kZoomDFTLanes] = {};
  int r = 0;
  for (; r + kZoomDFTLanes <= count; r += kZoomDFTLanes) {
    for (int l = 0; l < kZoomDFTLanes; ++l) {
      lanes[l] += static_cast<double>(x[(r + l) * stride]) * w[r + l];
    }
  }
  // The tail keeps r fixed and starts again at lane 0, so a count below eight is summed here
  // alone.
  for (int l = 0; r + l < count; ++l) lanes[l] += static_cast<double>(x[(r + l) * stride]) * w[r + l];
  double sum = 0.0;
  for (const double lane : lanes) sum += lane;
  return sum;
}

// The real and imaginary parts of sum x[r] (wRe[r] + j wIm[r]) over a block.
std::complex<double> ZoomBlockSum(const float* x, const double* wRe, const double* wIm, int count) {
  return {ZoomDot(x, 1, wRe, count), ZoomDot(x, 1, wIm, count)};
}

std::complex<double> ZoomBlockSum(const CJComplex* x, const double* wRe, const double* wIm,
                                  int count) {
  // Reads the array as interleaved floats with a stride of 2, which needs CJComplex to be exactly
  // re and im side by side.
  const float* const re = &x->re;
  const float* const im = &x->im;
  return {ZoomDot(re, 2, wRe, count) - ZoomDot(im, 2, wIm, count),
          ZoomDot(re, 2, wIm, count) + ZoomDot(im, 2, wRe, count)};
}

std::complex<double> ZoomPhasor(double angleRad) { return {std::cos(angleRad), std::sin(angleRad)}; }

}  // namespace

void CJZoomDFT::PrepareWeights(int numPoints, double timeStepSec, double centreHz,
                               double halfSpanHz) {
  const double maxTurn = kZoomDFTTwoPi * std::abs(halfSpanHz) * timeStepSec;
  int blockSize = numPoints;
  // A zero half span leaves no remaining turn, so the whole input stays one block and the division
  // is skipped.
  if (maxTurn > 0.0) {
    // For 1000 Hz and 1 us, maxTurn is about 0.00628 and 0.1 / 0.00628 gives 15 samples. Clamping
    // before the cast keeps a huge quotient within int.
    blockSize = static_cast<int>(std::clamp(2.0 * kMaxBlockTurnRad / maxTurn, 1.0,
                                            static_cast<double>(numPoints)));
  }
  numPoints_ = numPoints;
  blockSize_ = blockSize;
  // Rounds up: 100 points in blocks of 15 make 7 blocks, the last holding 10.
  numBlocks_ = (numPoints + blockSize - 1) / blockSize;
  timeStepSec_ = timeStepSec;
  centreHz_ = centreHz;
  const std::size_t d = static_cast<std::size_t>(blockSize);
  weightsRe_.resize(kNumMoments * d);
  weightsIm_.resize(kNumMoments * d);
  momentsRe_.resize(static_cast<std::size_t>(numBlocks_) * kNumMoments);
  momentsIm_.resize(static_cast<std::size_t>(numBlocks_) * kNumMoments);
  // The short last block uses this same middle, so Evaluate can step from block to block by one
  // constant phasor.
  const double middle = 0.5 * (blockSize - 1);
  // The turn of the centre frequency inside a block, in cycles reduced to one turn so that the
  // angle keeps its precision.
  const double cyclesPerSample = centreHz * timeStepSec;
  for (int r = 0; r < blockSize; ++r) {
    const double cycles = cyclesPerSample * r;
    const std::complex<double> turn = ZoomPhasor(-kZoomDFTTwoPi * (cycles - std::floor(cycles)));
    const double offset = r - middle;
    double power = 1.0;
    for (int p = 0; p < kNumMoments; ++p) {
      weightsRe_[p * d + r] = turn.real() * power;
      weightsIm_[p * d + r] = turn.imag() * power;
      power *= offset;
    }
  }
}

template <typename T>
void CJZoomDFT::ComputeMoments(const T* values) {
  const std::size_t d = static_cast<std::size_t>(blockSize_);
  const double cyclesPerBlock = centreHz_ * timeStepSec_ * blockSize_;
  for (int b = 0; b < numBlocks_; ++b) {
    const int start = b * blockSize_;
    const int count = std::min(blockSize_, numPoints_ - start);
    const double cycles = cyclesPerBlock * b;
    const std::complex<double> turn = ZoomPhasor(-kZoomDFTTwoPi * (cycles - std::floor(cycles)));
    for (int p = 0; p < kNumMoments; ++p) {
      // The weights count the turn from a block's own start; this factor adds the turn up to that
      // start, so one table serves every block.
      const std::complex<double> moment =
          turn * ZoomBlockSum(values + start, &weightsRe_[p * d], &weightsIm_[p * d], count);
      momentsRe_[static_cast<std::size_t>(b) * kNumMoments + p] = moment.real();
      momentsIm_[static_cast<std::size_t>(b) * kNumMoments + p] = moment.imag();
    }
  }
}

void CJZoomDFT::Prepare(const float* values, int numPoints, double timeStepSec, double centreHz,
                        double halfSpanHz) {
  PrepareWeights(numPoints, timeStepSec, centreHz, halfSpanHz);
  ComputeMoments(values);
}

void CJZoomDFT::Prepare(const CJComplex* values, int numPoints, double timeStepSec,
                        double centreHz, double halfSpanHz) {
  PrepareWeights(numPoints, timeStepSec, centreHz, halfSpanHz);
  ComputeMoments(values);
}

CJComplex CJZoomDFT::Evaluate(double frequencyHz) const {
  const double theta = kZoomDFTTwoPi * (frequencyHz - centreHz_) * timeStepSec_;
  // a_p = (-j theta)^p / p!
  std::complex<double> coefficients[kNumMoments];
  coefficients[0] = 1.0;
  for (int p = 1; p < kNumMoments; ++p) {
    // Each term extends the previous one: p = 2 gives (-j theta)(-j theta / 2) = -theta^2 / 2.
    coefficients[p] = coefficients[p - 1] * std::complex<double>(0.0, -theta / p);
  }
  const double middle = 0.5 * (blockSize_ - 1);
  // Starts at the middle of block 0, the point the moments are taken about; each step then
  // advances blockSize_ samples.
  std::complex<double> phasor = ZoomPhasor(-theta * middle);
  const std::complex<double> step = ZoomPhasor(-theta * blockSize_);
  std::complex<double> sum = 0.0;
  for (int b = 0; b < numBlocks_; ++b) {
    std::complex<double> inner = 0.0;
    for (int p = 0; p < kNumMoments; ++p) {
      const std::size_t i = static_cast<std::size_t>(b) * kNumMoments + p;
      inner += coefficients[p] * std::complex<double>(momentsRe_[i], momentsIm_[i]);
    }
    sum += phasor * inner;
    phasor *= step;
  }
  sum /= static_cast<double>(numPoints_);
  return CJComplex(static_cast<float>(sum.real()), static_cast<float>(sum.imag()));
}

const std::vector<CJComplex>& CJZoomDFT::EvaluateGrid(double startHz, double stepHz, int count) {
  grid_.resize(static_cast<std::size_t>(count));
  // Each frequency comes from k directly, so rounding does not build up along the grid.
  for (int k = 0; k < count; ++k) grid_[static_cast<std::size_t>(k)] = Evaluate(startHz + k * stepHz);
  return grid_;
}

void CJZoomDFT::FreeMemory() {
  for (std::vector<double>* buffer : {&weightsRe_, &weightsIm_, &momentsRe_, &momentsIm_}) {
    // Swapping with an empty vector gives up the capacity, which clear() would keep. Prepare must
    // run again before the next Evaluate.
    std::vector<double>().swap(*buffer);
  }
  std::vector<CJComplex>().swap(grid_);
}
