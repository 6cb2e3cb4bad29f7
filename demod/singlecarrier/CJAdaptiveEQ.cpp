#include "demod/singlecarrier/CJAdaptiveEQ.h"

#include <algorithm>
#include <array>

#include "core/CJError.h"

namespace {

struct Pass {
  int numUpdates;
  float mu;
};

// Large steps converge from the unit tap, small ones settle the taps against the noise.
constexpr std::array<Pass, 6> kTrainingSchedule = {{
    {100000, 0.08f},
    {50000, 0.02f},
    {50000, 0.01f},
    {50000, 0.005f},
    {50000, 0.0025f},
    {100000, 0.001f},
}};

template <typename T>
void GrowTo(std::vector<T>& buffer, int n) {
  if (buffer.size() < static_cast<std::size_t>(n)) buffer.resize(static_cast<std::size_t>(n));
}

}  // namespace

void CJAdaptiveEQ::InitializeTaps() {
  try {
    if (numTaps_ <= 0) throw CJError("Invalid number of taps.");
    if (numTaps_ % 2 == 0) throw CJError("Invalid number of taps. The number of taps must be odd.");
    taps_.SetSize(numTaps_);
    taps_.GetData()[numTaps_ / 2] = {1.0f, 0.0f};
  }
  CJ_RETHROW_WITH("CJAdaptiveEQ::InitializeTaps")
}

void CJAdaptiveEQ::Compute() {
  try {
    if (symbols_ == nullptr || symbols_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    if (symbols_->GetNumPoints() < 1) throw CJError("Invalid number of input data points.");
    if (idealSymbols_ == nullptr || idealSymbols_->GetData() == nullptr) {
      throw CJError("Null pointer to ideal input data.");
    }
    if (idealSymbols_->GetNumPoints() < 1)
      throw CJError("Invalid number of ideal input data points.");
    InitializeTaps();
    taps_.SetSampleRate(symbols_->GetSampleRate());
    taps_.SetTimeOrigin(0.0);

    const int half = numTaps_ / 2;
    numSymbols_ = std::min(symbols_->GetNumPoints(), idealSymbols_->GetNumPoints());
    const int padded = numSymbols_ + 2 * half;
    GrowTo(received_, padded);
    GrowTo(ideal_, numSymbols_);
    GrowTo(energy_, numSymbols_);
    const CJComplex* x = symbols_->GetData();
    std::fill_n(received_.begin(), half, CJComplex());
    std::copy_n(x, numSymbols_, received_.begin() + half);
    std::fill_n(received_.begin() + half + numSymbols_, half, CJComplex());
    std::copy_n(idealSymbols_->GetData(), numSymbols_, ideal_.begin());
    for (int k = 0; k < numSymbols_; ++k) {
      double energy = 0.0;
      for (int m = 0; m < numTaps_; ++m) energy += received_[k + m].MagSqr();
      energy_[k] = static_cast<float>(energy);
    }

    if (training_) {
      for (const Pass& pass : kTrainingSchedule) RunPass(pass.numUpdates, pass.mu);
    } else {
      if (mu_ <= 0.0f) throw CJError("Invalid mu value.");
      RunPass(numIterations_ < 1 ? numSymbols_ : numIterations_, mu_);
    }

    const std::span<const CJComplex> taps = taps_.GetSpan();
    CJComplex* out = output_.SetSizeForOverwrite(numSymbols_);
    for (int k = 0; k < numSymbols_; ++k) out[k] = Filter(taps, k);
    output_.SetIsComplex(true);
    output_.SetSampleRate(symbols_->GetSampleRate());
    output_.SetTimeOrigin(0.0);
  }
  CJ_RETHROW_WITH("CJAdaptiveEQ::Compute")
}

void CJAdaptiveEQ::RunPass(int numUpdates, float mu) {
  const std::span<CJComplex> taps = taps_.GetSpan();
  int k = 0;
  for (int update = 0; update < numUpdates; ++update) {
    if (energy_[k] > 0.0f) {
      const CJComplex error = ideal_[k] - Filter(taps, k);
      const float scale = mu / energy_[k];
      const CJComplex step(scale * error.re, scale * error.im);
      const CJComplex* x = &received_[k];
      for (int m = 0; m < numTaps_; ++m) {
        // taps += step conj(x)
        taps[m].re += step.re * x[m].re + step.im * x[m].im;
        taps[m].im += step.im * x[m].re - step.re * x[m].im;
      }
    }
    if (++k == numSymbols_) k = 0;
  }
}

CJComplex CJAdaptiveEQ::Filter(std::span<const CJComplex> taps, int k) const {
  const CJComplex* x = &received_[k];
  float re = 0.0f;
  float im = 0.0f;
  for (int m = 0; m < numTaps_; ++m) {
    re += taps[m].re * x[m].re - taps[m].im * x[m].im;
    im += taps[m].re * x[m].im + taps[m].im * x[m].re;
  }
  return {re, im};
}
