#include "dsp/CJCorrelate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/CJWorkCheckpoint.h"

namespace {

// Overlap-save blocks span this many reference lengths (as a power of two), and at least
// kMinBlockLength points. Beyond kCachedBlockLength points a transform no longer fits the caches
// and costs many times more per point (2^19 points took 12 times as long as 2^18 here, not twice):
// a long reference then gets blocks of that length, as long as they hold at least two reference
// lengths (half of each block's lags still count).
constexpr int kBlockRefMultiple = 4;
constexpr int kMinBlockLength = 4096;
constexpr int kCachedBlockLength = 1 << 18;
// The running window energy starts afresh this often.
constexpr int kEnergyRestartInterval = 200;
// Bounds the coefficient factor where the reference and window energies are both minute.
constexpr float kEnergyFloor = 1e-20f;
// A window whose root energy lies within a few single-precision rounding units of the largest
// window's holds nothing that the FFT correlation resolves from its rounding noise, and where the
// signal stops the running sum leaves a residue far below this (about restart interval x double
// epsilon of the largest): such a window counts as holding no energy.
constexpr double kNoEnergyRatio = (8.0 * std::numeric_limits<float>::epsilon()) *
                                  (8.0 * std::numeric_limits<float>::epsilon());

int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

CJCorrelate::CJCorrelate() = default;

CJCorrelate::~CJCorrelate() = default;

int CJCorrelate::DefaultNumLags(int numSignalPoints, int numRefPoints) {
  return ClampToInt(std::int64_t{numSignalPoints} - numRefPoints + 1);
}

void CJCorrelate::SlidingWindowEnergy(const float* energy, int windowLength, int numLags,
                                      int restartInterval, CJArrayStore<double>& blockSums,
                                      double* windowEnergy) {
  // Block b holds energy[b R .. b R + R - 1]; a fresh start at lag j R adds the whole blocks
  // j .. j + wholeBlocks - 1 of its window and then the points of its last partial block.
  const int wholeBlocks = windowLength / restartInterval;
  const int numBlocks = wholeBlocks > 0 ? (numLags - 1) / restartInterval + wholeBlocks : 0;
  double* const blocks = numBlocks > 0 ? blockSums.Obtain(numBlocks) : nullptr;
  for (int b = 0; b < numBlocks; ++b) {
    double blockSum = 0.0;
    const float* const block = energy + static_cast<std::ptrdiff_t>(b) * restartInterval;
    for (int i = 0; i < restartInterval; ++i) blockSum += block[i];
    blocks[b] = blockSum;
  }
  double largest = 0.0;
  // One stretch of restartInterval lags at a time, so that no lag pays a division to learn whether
  // it starts afresh.
  for (int start = 0; start < numLags; start += restartInterval) {
    const int firstBlock = start / restartInterval;
    double sum = 0.0;
    for (int b = firstBlock; b < firstBlock + wholeBlocks; ++b) sum += blocks[b];
    for (int i = start + wholeBlocks * restartInterval; i < start + windowLength; ++i) sum += energy[i];
    windowEnergy[start] = sum;
    largest = std::max(largest, sum);
    const int end = std::min(start + restartInterval, numLags);
    for (int k = start + 1; k < end; ++k) {
      sum = sum - energy[k - 1] + energy[k + windowLength - 1];
      windowEnergy[k] = sum;
      largest = std::max(largest, sum);
    }
  }
  const double noEnergy = largest * kNoEnergyRatio;
  for (int k = 0; k < numLags; ++k) {
    if (windowEnergy[k] <= noEnergy) windowEnergy[k] = 0.0;
  }
}

void CJCorrelate::PaddedSpectrum(CJFFT& fft, const CJComplex* data, int numPoints, int fftLength,
                                 CJComplex* spectrum) {
  CJArrayMath::CopyArray(data, spectrum, numPoints);
  CJArrayMath::ZeroFill(spectrum, numPoints, fftLength - 1);
  fft.ComputeInPlace(spectrum, fftLength, CJFFT::Type::Forward);
}

void CJCorrelate::ComputeDefaultLags(const CJComplex* signal, int numSignalPoints,
                                     const CJComplex* reference, int numRefPoints) {
  ComputeWithNormalization(signal, numSignalPoints, reference, numRefPoints,
                           DefaultNumLags(numSignalPoints, numRefPoints));
}

void CJCorrelate::ComputeWithNormalization(const CJComplex* signal, int numSignalPoints,
                                           const CJComplex* reference, int numRefPoints,
                                           int numLags) {
  try {
    if (normType_ != Normalization::Coefficient && normType_ != Normalization::ReferenceEnergy) {
      throw CJError("Invalid type of normalization for computation of a correlation.");
    }
    if (signal == nullptr || reference == nullptr) throw CJError("Null pointer to input array.");
    if (numSignalPoints <= 0 || numRefPoints <= 0) {
      throw CJError("Invalid number of input points for an array.");
    }
    if (numLags <= 0) throw CJError("Invalid number of time correlation points.");
    if (numSignalPoints < std::int64_t{numLags} + numRefPoints - 1) {
      throw CJError("Too few signal points for the requested number of correlation points.");
    }
    const int fftLength = BlockLength(numRefPoints, numLags);
    AllocateMemory(numSignalPoints, numLags, fftLength);
    ComputeNorm(signal, reference, numRefPoints);

    CJComplex* const refSpectrum = refSpectrum_.Data();
    PaddedSpectrum(fft_, reference, numRefPoints, fftLength, refSpectrum);
    CJArrayMath::Conjugate(refSpectrum, refSpectrum, fftLength);
    CJComplex* const product = signalSpectrum_.Data();
    const int lagsPerBlock = fftLength - numRefPoints + 1;
    for (int first = 0; first < numLags; first += lagsPerBlock) {
      // Each block of lags is a piece of work: the thread's checkpoint comes between them.
      CJWorkCheckpoint::Pass();
      const int count = std::min(lagsPerBlock, numLags - first);
      PaddedSpectrum(fft_, signal + first, count + numRefPoints - 1, fftLength, product);
      CJArrayMath::ArrayMult(product, refSpectrum, fftLength);
      fft_.ComputeInPlace(product, fftLength, CJFFT::Type::Inverse);
      ApplyNorm(product, first, count);
    }
    FindMax();
  }
  CJ_RETHROW_WITH("CJCorrelate::ComputeWithNormalization")
}

int CJCorrelate::BlockLength(int numRefPoints, int numLags) {
  // Overlap-save in blocks: an FFT of L points gives the L - M + 1 lags whose windows it holds
  // whole, so no lag wraps round. Blocks of a few times the reference keep the memory to that of
  // the results and the transforms in cache.
  const std::int64_t wanted =
      std::max<std::int64_t>(std::int64_t{kBlockRefMultiple} * numRefPoints, kMinBlockLength);
  const std::int64_t cached =
      std::min(wanted, std::max<std::int64_t>(kCachedBlockLength, std::int64_t{2} * numRefPoints));
  return CJFFT::NextPowerOf2(static_cast<int>(
      std::min<std::int64_t>(cached, std::int64_t{numLags} + numRefPoints - 1)));
}

void CJCorrelate::ComputeBestOfReferences(const CJComplex* signal, int numSignalPoints,
                                          std::span<const CJComplex* const> references,
                                          int numRefPoints, float* best, unsigned char* index,
                                          int firstLags) {
  try {
    if (signal == nullptr || references.empty() || best == nullptr || index == nullptr ||
        std::find(references.begin(), references.end(), nullptr) != references.end())
      throw CJError("Null pointer to input array.");
    if (numSignalPoints <= 0 || numRefPoints <= 0) {
      throw CJError("Invalid number of input points for an array.");
    }
    const int numLags = DefaultNumLags(numSignalPoints, numRefPoints);
    if (numLags <= 0) throw CJError("Invalid number of time correlation points.");
    const int lagsNow = std::clamp(firstLags, 1, numLags);
    const int fftLength = BlockLength(numRefPoints, lagsNow);
    const int numRefs = static_cast<int>(references.size());
    float* const energy = energy_.Obtain(numSignalPoints);
    double* const windowEnergy = windowEnergy_.Obtain(numLags);
    CJArrayMath::MagSqr(signal, energy, numLags + numRefPoints - 1);
    SlidingWindowEnergy(energy, numRefPoints, numLags, kEnergyRestartInterval, blockSums_,
                        windowEnergy);
    CJComplex* const refSpectra = refSpectra_.Obtain(numRefs * fftLength);
    refEnergies_.clear();
    for (int r = 0; r < numRefs; ++r) {
      CJComplex* const spectrum = refSpectra + static_cast<std::ptrdiff_t>(r) * fftLength;
      PaddedSpectrum(fft_, references[static_cast<std::size_t>(r)], numRefPoints, fftLength,
                     spectrum);
      CJArrayMath::Conjugate(spectrum, spectrum, fftLength);
      CJArrayMath::MagSqr(references[static_cast<std::size_t>(r)], energy, numRefPoints);
      refEnergies_.push_back(CJArrayMath::Sum(energy, numRefPoints));
    }
    blockSpectrum_.Obtain(fftLength);
    signalSpectrum_.Obtain(fftLength);
    best_ = BestOfReferences{signal, numRefPoints, numLags, fftLength};
    ComputeMoreOfReferences(0, lagsNow, best, index);
  }
  CJ_RETHROW_WITH("CJCorrelate::ComputeBestOfReferences")
}

void CJCorrelate::ComputeMoreOfReferences(int first, int count, float* best,
                                          unsigned char* index) {
  const int numRefPoints = best_.numRefPoints;
  const int fftLength = best_.fftLength;
  const int numRefs = static_cast<int>(refEnergies_.size());
  const int end = std::min(first + std::max(count, 0), best_.numLags);
  const double* const windowEnergy = windowEnergy_.Data();
  const CJComplex* const refSpectra = refSpectra_.Data();
  CJComplex* const block = blockSpectrum_.Data();
  CJComplex* const product = signalSpectrum_.Data();
  const int lagsPerBlock = fftLength - numRefPoints + 1;
  maxMagnitude_ = 0.0f;
  maxIndex_ = first;
  // Squared magnitudes are compared, and one root taken per lag: as ApplyNorm, a window
  // without energy matches nothing, and rounding never passes 1.
  inverseWindow_.resize(static_cast<std::size_t>(lagsPerBlock));
  for (int blockFirst = first; blockFirst < end; blockFirst += lagsPerBlock) {
    CJWorkCheckpoint::Pass();
    const int blockCount = std::min(lagsPerBlock, end - blockFirst);
    PaddedSpectrum(fft_, best_.signal + blockFirst, blockCount + numRefPoints - 1, fftLength,
                   block);
    for (int k = 0; k < blockCount; ++k) {
      const double windowK = windowEnergy[blockFirst + k];
      inverseWindow_[static_cast<std::size_t>(k)] = windowK > 0.0 ? 1.0 / windowK : 0.0;
    }
    float* const bestOfBlock = best + blockFirst;
    unsigned char* const indexOfBlock = index + blockFirst;
    for (int r = 0; r < numRefs; ++r) {
      CJArrayMath::ArrayMult(block, refSpectra + static_cast<std::ptrdiff_t>(r) * fftLength,
                             product, fftLength);
      fft_.ComputeInPlace(product, fftLength, CJFFT::Type::Inverse);
      const double refEnergy = refEnergies_[static_cast<std::size_t>(r)];
      const double inverseRef = refEnergy > 0.0 ? 1.0 / refEnergy : 0.0;
      for (int k = 0; k < blockCount; ++k) {
        const auto magSqr = static_cast<float>(
            std::min(1.0, product[k].MagSqr() * inverseWindow_[static_cast<std::size_t>(k)] *
                              inverseRef));
        if (r == 0 || magSqr > bestOfBlock[k]) {
          bestOfBlock[k] = magSqr;
          indexOfBlock[k] = static_cast<unsigned char>(r);
        }
      }
    }
    for (int k = 0; k < blockCount; ++k) {
      bestOfBlock[k] = std::sqrt(bestOfBlock[k]);
      if (bestOfBlock[k] > maxMagnitude_) {
        maxMagnitude_ = bestOfBlock[k];
        maxIndex_ = blockFirst + k;
      }
    }
  }
}

void CJCorrelate::AllocateMemory(int numSignalPoints, int numLags, int fftLength) {
  try {
    coefficients_.Obtain(numLags);
    magnitude_.Obtain(std::min(numLags, kMagnitudeChunk));
    energy_.Obtain(numSignalPoints);
    if (normType_ == Normalization::Coefficient) windowEnergy_.Obtain(numLags);
    refSpectrum_.Obtain(fftLength);
    signalSpectrum_.Obtain(fftLength);
  }
  CJ_RETHROW_WITH("CJCorrelate::AllocateMemory")
}

void CJCorrelate::ComputeNorm(const CJComplex* signal, const CJComplex* reference,
                              int numRefPoints) {
  try {
    float* const energy = energy_.Data();
    CJArrayMath::MagSqr(reference, energy, numRefPoints);
    refEnergy_ = CJArrayMath::Sum(energy, numRefPoints);
    if (normType_ == Normalization::ReferenceEnergy) return;
    const int numLags = coefficients_.Size();
    CJArrayMath::MagSqr(signal, energy, numLags + numRefPoints - 1);
    SlidingWindowEnergy(energy, numRefPoints, numLags, kEnergyRestartInterval, blockSums_,
                        windowEnergy_.Data());
  }
  CJ_RETHROW_WITH("CJCorrelate::ComputeNorm")
}

void CJCorrelate::ApplyNorm(const CJComplex* product, int firstLag, int count) {
  CJComplex* const out = coefficients_.Data() + firstLag;
  if (normType_ == Normalization::ReferenceEnergy) {
    // A reference without energy matches nothing: coefficients 0, as with the other type.
    const float factor = refEnergy_ > 0.0f ? 1.0f / refEnergy_ : 0.0f;
    CJArrayMath::ArrayScalarMult(product, factor, out, count);
    return;
  }
  // Without window energy the correlation holds only rounding noise, which no factor may blow up.
  // A magnitude above 1 is rounding noise too (Cauchy-Schwarz allows none) and is scaled to 1. One
  // loop of selects, which g++ vectorises.
  const double* const windowEnergy = windowEnergy_.Data() + firstLag;
  for (int k = 0; k < count; ++k) {
    const float energyProduct = static_cast<float>(refEnergy_ * windowEnergy[k]);
    const float norm = windowEnergy[k] > 0.0 ? 1.0f / std::sqrt(energyProduct + kEnergyFloor) : 0.0f;
    const float re = product[k].re * norm;
    const float im = product[k].im * norm;
    const float magSqr = re * re + im * im;
    const float limit = magSqr > 1.0f ? 1.0f / std::sqrt(magSqr) : 1.0f;
    out[k] = CJComplex(re * limit, im * limit);
  }
}

float CJCorrelate::PeakMagnitude(const CJComplex* coefficients, int count, int& index) {
  float peak = 0.0f;
  index = 0;
  float* const magnitudes = magnitude_.Data();
  for (int first = 0; first < count; first += kMagnitudeChunk) {
    const int chunk = std::min(kMagnitudeChunk, count - first);
    CJArrayMath::Magnitude(coefficients + first, magnitudes, chunk);
    int chunkIndex = 0;
    const float chunkPeak = CJArrayMath::FindMax(magnitudes, chunk, &chunkIndex);
    if (first == 0 || chunkPeak > peak) {
      peak = chunkPeak;
      index = first + chunkIndex;
    }
  }
  return peak;
}

void CJCorrelate::FindMax() {
  try {
    const int numLags = coefficients_.Size();
    if (numLags == 0) throw CJError("No correlation coefficients.");
    maxMagnitude_ = PeakMagnitude(coefficients_.Data(), numLags, maxIndex_);
    maxCoefficient_ = coefficients_.Data()[maxIndex_];
  }
  CJ_RETHROW_WITH("CJCorrelate::FindMax")
}

bool CJCorrelate::FindAvgMax(int windowLength, float threshold, float& magnitude, float& phaseRad) {
  try {
    magnitude = 0.0f;
    phaseRad = 0.0f;
    const int numLags = coefficients_.Size();
    if (numLags == 0 || windowLength <= 0) return false;
    const CJComplex* const coefficients = coefficients_.Data();
    double sumRe = 0.0;
    double sumIm = 0.0;
    int count = 0;
    for (int start = 0; start <= numLags - windowLength; start += windowLength) {
      int peakIndex = 0;
      const float peak = PeakMagnitude(coefficients + start, windowLength, peakIndex);
      if (peak > threshold) {
        sumRe += coefficients[start + peakIndex].re;
        sumIm += coefficients[start + peakIndex].im;
        ++count;
      }
    }
    if (count == 0) return false;
    CJComplex average;
    average.Set(sumRe / count, sumIm / count);
    magnitude = average.Mag();
    phaseRad = static_cast<float>(average.Phase());
    return true;
  }
  CJ_RETHROW_WITH("CJCorrelate::FindAvgMax")
}
