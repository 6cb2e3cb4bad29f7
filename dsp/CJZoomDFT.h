#pragma once

#include <vector>

#include "core/CJComplex.h"

// The discrete Fourier sum of a block at frequencies inside a narrow band, in time linear in the
// block: X(f) = (1/N) sum_n x[n] e^(-j 2 pi f n dt), n = 0 .. N-1 (the scaling of a chirp-z
// TimeToFreq transform: a tone of amplitude A on f gives |X| = A).
// Prepare mixes the block down by the band's centre fc and keeps, for blocks of D samples, the
// moments mu_p[b] = sum_r z[bD + r] (r - c)^p (c the middle of a block, p < kNumMoments); with
// theta = 2 pi (f - fc) dt every frequency of the band is then
//   X(f) = (1/N) sum_b e^(-j theta (bD + c)) sum_p (-j theta)^p / p! mu_p[b],
// the Taylor series of the remaining turn inside a block. D is chosen so that theta (D / 2) stays
// under kMaxBlockTurnRad across the band: the series' remainder is then below 3e-9 of the sum.
// Prepare costs a few multiply-adds per sample; each Evaluate about kNumMoments N / D. The tables
// and moments are kept: blocks of one size and band allocate nothing.
class CJZoomDFT {
 public:
  // Prepares numPoints >= 1 values taken every timeStepSec > 0 for frequencies within halfSpanHz
  // of centreHz (the caller checks the arguments).
  void Prepare(const float* values, int numPoints, double timeStepSec, double centreHz,
               double halfSpanHz);
  void Prepare(const CJComplex* values, int numPoints, double timeStepSec, double centreHz,
               double halfSpanHz);
  // X(frequencyHz) of the prepared block; frequencyHz within the prepared band.
  [[nodiscard]] CJComplex Evaluate(double frequencyHz) const;
  // X at count >= 1 frequencies startHz + k stepHz inside the prepared band, kept until the next
  // call.
  const std::vector<CJComplex>& EvaluateGrid(double startHz, double stepHz, int count);
  // Releases the tables and moments.
  void FreeMemory();

  // Terms of the series kept per block.
  static constexpr int kNumMoments = 5;
  // The largest turn, in radians, of the remaining frequency over half a block.
  static constexpr double kMaxBlockTurnRad = 0.05;

 private:
  // Sizes the blocks and the weights w_p[r] = e^(-j 2 pi fc r dt) (r - c)^p for the band.
  void PrepareWeights(int numPoints, double timeStepSec, double centreHz, double halfSpanHz);
  // mu_p[b] from the values, the block turns e^(-j 2 pi fc b D dt) included.
  template <typename T>
  void ComputeMoments(const T* values);

  int numPoints_ = 0;
  int blockSize_ = 0;          // D
  int numBlocks_ = 0;          // ceil(N / D)
  double timeStepSec_ = 0.0;   // dt
  double centreHz_ = 0.0;      // fc
  std::vector<double> weightsRe_;  // kNumMoments x D, moment-major
  std::vector<double> weightsIm_;
  std::vector<double> momentsRe_;  // numBlocks_ x kNumMoments, block-major
  std::vector<double> momentsIm_;
  std::vector<CJComplex> grid_;  // EvaluateGrid's outputs
};
