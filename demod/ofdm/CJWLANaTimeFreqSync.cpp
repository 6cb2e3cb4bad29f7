#include "demod/ofdm/CJWLANaTimeFreqSync.h"

#include <algorithm>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/ofdm/CJWLANa.h"
#include "dsp/DSPMath.h"

namespace {

constexpr double kRateToleranceHz = 1.0;
constexpr double kRadToDeg = 57.2957795131;

// The coarse estimator compares samples one short period (16) apart over terms 16..126 of the
// short sequence; the fine one samples one long period (64) apart over the whole first period
// (terms 32..95) against the second, which measures the offset as closely as the long sequence
// allows.
constexpr int kShortPeriod = 16;
constexpr int kLongPeriod = 64;
// Offsets the coarse estimator resolves: half a turn per short period, fs / 32 = 625 kHz.
constexpr double kMaxCoarseOffsetHz = CJWLANa::kSampleRateHz / (2.0 * kShortPeriod);
// Grid step of the joint search: a residual of half a step costs the 160-sample correlation
// about 1 % of its peak.
constexpr double kJointSearchStepHz = 20.0e3;

// The long sequence's guard interval, then its two periods.
constexpr int kLongGuard = 32;
// Subcarrier k of an ascending-order 64-point spectrum sits at index 31 + k.
constexpr int kAscendingDC = 31;
constexpr int kFirstSlopeIndex = kAscendingDC - 25;
constexpr float kFirstSlopeFreqHz = -25.0f * static_cast<float>(CJWLANa::kSubcarrierSpacingHz);

}  // namespace

bool CJWLANaTimeFreqSync::Compute() {
  try {
    shortTSFound_ = false;
    longTSFound_ = false;
    jointSearchUsed_ = false;
    phaseDeg_ = 0.0f;
    freqOffsetHz_ = 0.0;
    if (input_ == nullptr) throw CJError("Null pointer to input data.");
    if (input_->GetData() == nullptr) throw CJError("No input data to process.");
    if (std::abs(input_->GetSampleRate() - CJWLANa::kSampleRateHz) > kRateToleranceHz) {
      throw CJError("Invalid input sample rate.");
    }
    if (input_->GetNumPoints() < kMinNumPoints) return false;
    Prepare();
    return Synchronise();
  }
  CJ_RETHROW_WITH("CJWLANaTimeFreqSync::Compute")
}

void CJWLANaTimeFreqSync::Prepare() {
  if (prepared_) return;
  shortTS_.Compute();
  longTS_.Compute();
  std::copy_n(shortTS_.GetTimeForm().begin(), kRefLength, shortRef_.begin());
  std::copy_n(longTS_.GetTimeForm().begin(), kRefLength, longRef_.begin());
  fft_.Compute(longRef_.data() + kLongGuard, CJWLANa::kFFTSize, CJFFT::Type::Forward);
  CJArrayMath::Conjugate(fft_.GetOutputData(), refSpectrum_.data(), CJWLANa::kFFTSize);
  CJFFT::PutInAscendingOrder(refSpectrum_.data(), CJWLANa::kFFTSize);
  CJArrayMath::Ramp(slopeFreqHz_.data(), kNumSlopeSubcarriers, kFirstSlopeFreqHz,
                    static_cast<float>(CJWLANa::kSubcarrierSpacingHz));
  prepared_ = true;
}

bool CJWLANaTimeFreqSync::Synchronise() {
  work_.Set(input_);

  const int p = FindShortSequence();
  if (p < 0) return false;
  double coarseHz = 0.0;
  if (freqCorrectionOn_) {
    coarseHz = EstimateOffset(p, kShortPeriod, 126, kShortPeriod);
    RemoveOffset(coarseHz);
  }

  if (FindPeak(shortRef_) < 0) return false;
  shortTSFound_ = true;
  const auto theta = static_cast<float>(correlator_.GetMaxCoefficient().Phase());
  CJArrayMath::ArrayScalarMult(work_.GetData(), UnitPhasor(-theta), work_.GetNumPoints());

  const int q = FindPeak(longRef_);
  if (q < 0) return false;
  longTSFound_ = true;
  double fineHz = 0.0;
  if (freqCorrectionOn_) {
    fineHz = EstimateOffset(q, kLongGuard, kLongGuard + kLongPeriod - 1, kLongPeriod);
    RemoveOffset(fineHz);
  }

  const int u = FindPeak(longRef_);
  if (u < 0) return false;
  CorrectTiming(u + kLongGuard);
  const int v = FindPeak(longRef_);
  if (v < 0) return false;
  CorrectTiming(v + kLongGuard + CJWLANa::kFFTSize);

  output_.Set(&work_);
  // Sample 0 becomes the first sample of the short sequence, 160 samples before the long one.
  output_.RemoveData(v - kRefLength, 0, true);
  freqOffsetHz_ = coarseHz + fineHz;
  phaseDeg_ = static_cast<float>(theta * kRadToDeg);
  return true;
}

int CJWLANaTimeFreqSync::FindPeak(const Reference& reference) {
  correlator_.ComputeDefaultLags(work_.GetData(), work_.GetNumPoints(), reference.data(),
                                 kRefLength);
  return correlator_.GetMaxMagnitude() < kFoundThreshold ? -1 : correlator_.GetMaxIndex();
}

int CJWLANaTimeFreqSync::FindShortSequence() {
  const int p = FindPeak(shortRef_);
  if (p >= 0 || !freqCorrectionOn_) return p;
  // The offset turns the sequence against the reference over its 160 samples; searching the
  // offsets as well recovers the peak that the coarse estimator then measures exactly.
  jointSearch_.SetStartFreq(-kMaxCoarseOffsetHz);
  jointSearch_.SetStopFreq(kMaxCoarseOffsetHz);
  jointSearch_.SetFreqStep(kJointSearchStepHz);
  jointSearch_.ComputeDefaultLags(work_.GetData(), work_.GetNumPoints(), shortRef_.data(),
                                  kRefLength, work_.GetSampleRate());
  if (jointSearch_.GetMaxMagnitude() < kFoundThreshold) return -1;
  jointSearchUsed_ = true;
  return jointSearch_.GetMaxIndex();
}

double CJWLANaTimeFreqSync::EstimateOffset(int start, int firstTerm, int lastTerm,
                                           int lag) const {
  const CJComplex* w = work_.GetData() + start;
  double re = 0.0;
  double im = 0.0;
  // Unweighted, so that each term counts by its own signal power: dividing by the reference's
  // power would let the weakest samples, the noisiest in phase, weigh the most.
  for (int r = firstTerm; r <= lastTerm; ++r) {
    // conj(w[r]) w[r + lag]: the phase advance over one period.
    const CJComplex& a = w[r];
    const CJComplex& b = w[r + lag];
    re += static_cast<double>(a.re) * b.re + static_cast<double>(a.im) * b.im;
    im += static_cast<double>(a.re) * b.im - static_cast<double>(a.im) * b.re;
  }
  // The mean's angle is the sum's.
  CJComplex z;
  z.Set(re, im);
  const auto phase = static_cast<float>(z.Phase());
  return phase * CJWLANa::kSampleRateHz / (kTwoPi12Digits * lag);
}

void CJWLANaTimeFreqSync::RemoveOffset(double offsetHz) {
  freqShifter_.Compute(&work_, -offsetHz);
  work_.Set(freqShifter_.GetOutput());
}

void CJWLANaTimeFreqSync::CorrectTiming(int first) {
  constexpr int n = CJWLANa::kFFTSize;
  fft_.Compute(work_.GetData() + first, n, CJFFT::Type::Forward);
  CJFFT::PutInAscendingOrder(fft_.GetOutputData(), product_.data(), n);
  CJArrayMath::ArrayMult(product_.data(), refSpectrum_.data(), n);
  // The DC subcarrier carries nothing: its neighbours' mean keeps the phase line unbroken.
  const CJComplex sum = product_[kAscendingDC - 1] + product_[kAscendingDC + 1];
  product_[kAscendingDC] = CJComplex(sum.re / 2.0f, sum.im / 2.0f);
  CJArrayMath::UnwrapPhaseDeg(product_.data() + kFirstSlopeIndex, slopePhaseDeg_.data(),
                              kNumSlopeSubcarriers);
  // Least-squares slope of the phase over frequency, degrees per hertz.
  double sumF = 0.0;
  double sumPhi = 0.0;
  double sumFPhi = 0.0;
  double sumF2 = 0.0;
  for (int k = 0; k < kNumSlopeSubcarriers; ++k) {
    const double f = slopeFreqHz_[static_cast<std::size_t>(k)];
    const double phi = slopePhaseDeg_[static_cast<std::size_t>(k)];
    sumF += f;
    sumPhi += phi;
    sumFPhi += f * phi;
    sumF2 += f * f;
  }
  const double slope = (kNumSlopeSubcarriers * sumFPhi - sumF * sumPhi) /
                       (kNumSlopeSubcarriers * sumF2 - sumF * sumF);
  // A delay d turns subcarrier f by -360 f d degrees: delaying by slope / 360 undoes it.
  timeShifter_.Compute(&work_, slope / 360.0);
  work_.Set(timeShifter_.GetOutputData(), timeShifter_.GetNumPoints(), timeShifter_.GetSampleRate(),
            timeShifter_.GetTimeOrigin());
}
