#include "demod/singlecarrier/CJPSKClockDetect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <span>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/ClockLine.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJDFT.h"
#include "dsp/CJFFT.h"
#include "dsp/CJZoomDFT.h"

namespace {

// Over a block without a line (noise, a tone after rounding) a bin stands t times above its
// neighbourhood with a chance of about e^-t, so the strongest of K bins does so with about
// K e^-t: the threshold ln K + this keeps that chance near 1e-3 per block however many bins are
// looked at (a fixed threshold of 5 let noise through in most blocks). A real clock line stands 25
// to 40 times above from a few thousand symbols on.
constexpr double kPSKFalseLineLogOdds = 7.0;
// Points of the moving average that estimates the neighbourhood of each bin.
constexpr int kPSKNeighbourhoodPoints = 41;
// Keeps the ratio finite where the neighbourhood is empty.
constexpr float kNeighbourhoodFloor = 1e-20f;
// Outputs of the zoom that refines the line.
constexpr int kPSKZoomPoints = 101;
// How far from the strongest bin, in units of the natural resolution fs / N, a bin still belongs
// to the same line: the reach of the zoom that refines it.
constexpr double kPSKLineSpread = 2.5;
// How many times a line must stand above what its frequency pairs give at random phases
// (LineCoherence) to be the clock where that is in doubt. A line of repeating symbols or of noise
// comes to about 1.5 on average: over blocks of 500 to 8,000 symbols repeating every 127 to 1,023
// symbols at Es/No 10 to 30 dB, the lines beside the clock line came to 12 at most and mostly
// under 5, the clock line to 10 to 250 (the fewer its pairs, the lower: 16-QAM of PN127 at
// roll-off 0.2 the least), and that of random symbols to 30 and more.
constexpr float kPSKCoherentLine = 8.0f;
// Bins of the block's spectrum to each bin of the line spectrum, for the coherence of a line.
constexpr int kPSKCoherenceBinsPerBin = 2;
// The share of the sample rate above which a line is looked for in the block squared at twice the
// rate; the interpolator passes the block's band up to the same share undistorted.
constexpr double kPSKLineBandShare = 0.4;

}  // namespace

CJPSKClockDetect::CJPSKClockDetect() = default;
CJPSKClockDetect::~CJPSKClockDetect() = default;

void CJPSKClockDetect::SetInput(const CJComplex* data, int numPoints, double sampleRateHz) {
  input_.Set(data, numPoints, sampleRateHz, "CJPSKClockDetect::SetInput");
}

void CJPSKClockDetect::SetInput(const CJCArrayTD* block) {
  input_.Set(block, "CJPSKClockDetect::SetInput");
}

void CJPSKClockDetect::CheckInput() const {
  if (input_.IsEmpty()) throw CJError("Null pointer to input data.");
}

void CJPSKClockDetect::DoSingleFreq() {
  try {
    found_ = false;
    CheckInput();
    if (knownRateHz_ <= 0.0) throw CJError("Invalid symbol rate.");
    if (!dft_) dft_ = std::make_unique<CJDFT>();
    squaringRateHz_ = SquaringRate(input_.GetSampleRate(), knownRateHz_);
    ComputeLineSpectrum();
    const int n = static_cast<int>(magSqr_.size());
    dft_->InitForward(n, 0.0, 1.0 / squaringRateHz_, knownRateHz_);
    dft_->Compute(magSqr_.data(), n);
    symbolRateHz_ = knownRateHz_;
    timingOffsetSec_ = ClockTiming(dft_->GetResult(), knownRateHz_);
    // The rate is given, but a block of noise, a tone or another rate has no line there: the two
    // bins round the rate must show one as a search would.
    const int below = KnownRateBin();
    const int above = std::min(below + 1, SpectrumSize() / 2);
    found_ = StrongestLine(below, above, LineThreshold(2)).qualifies;
  }
  CJ_RETHROW_WITH("CJPSKClockDetect::DoSingleFreq")
}

void CJPSKClockDetect::DoSearch() {
  try {
    found_ = false;
    CheckInput();
    if (constrained_ &&
        (minFrequencyHz_ < 0.0 || maxFrequencyHz_ <= 0.0 || minFrequencyHz_ >= maxFrequencyHz_)) {
      throw CJError("Invalid frequency constraints for clock detection.");
    }
    squaringRateHz_ = SquaringRate(input_.GetSampleRate(), constrained_ ? maxFrequencyHz_ : 0.0);
    const int fftSize = SpectrumSize();
    const double binHz = BinHz();
    const int half = fftSize / 2;

    int lo = std::max(fftSize / 64, 1);
    int hi = half;
    if (constrained_) {
      lo = std::clamp(static_cast<int>(minFrequencyHz_ / binHz), 0, half);
      hi = static_cast<int>(std::min(maxFrequencyHz_ / binHz, static_cast<double>(half)));
      if (hi <= lo) hi = lo + 1;
      hi = std::min(hi, half);
    }
    symbolRateHz_ = 0.0;
    timingOffsetSec_ = 0.0;
    // A block of one point has no bin to search.
    if (hi < lo) return;

    ComputeLineSpectrum();
    const Line best = StrongestLine(lo, hi, LineThreshold(hi - lo + 1));
    symbolRateHz_ = best.bin * binHz;
    timingOffsetSec_ = ClockTiming(lineSpectrum_[best.bin], symbolRateHz_);
    if (!best.qualifies) return;
    found_ = true;
    Zoom();
  }
  CJ_RETHROW_WITH("CJPSKClockDetect::DoSearch")
}

double CJPSKClockDetect::BinHz() const { return squaringRateHz_ / SpectrumSize(); }

int CJPSKClockDetect::SpectrumSize() const {
  const double factor = squaringRateHz_ / input_.GetSampleRate();
  return CJFFT::NextPowerOf2(static_cast<int>(std::lround(factor)) * GetNumPoints());
}

float CJPSKClockDetect::LineThreshold(int numBins) {
  return static_cast<float>(std::log(numBins) + kPSKFalseLineLogOdds);
}

double CJPSKClockDetect::SquaringRate(double sampleRateHz, double topFrequencyHz) {
  return topFrequencyHz > kPSKLineBandShare * sampleRateHz ? 2.0 * sampleRateHz : sampleRateHz;
}

void CJPSKClockDetect::ComputeLineSpectrum() {
  if (!fft_) fft_ = std::make_unique<CJFFT>();
  std::span<const CJComplex> samples = input_.GetSamples();
  if (squaringRateHz_ > input_.GetSampleRate()) {
    if (!interpolator_) {
      interpolator_ = std::make_unique<CJCInterpolate>();
      interpolator_->SetInterpolationRate(2);
    }
    interpolator_->Compute(samples.data(), GetNumPoints(), input_.GetSampleRate());
    const CJCArrayTD& doubled = *interpolator_->GetOutput();
    samples = {doubled.GetData(), static_cast<std::size_t>(doubled.GetNumPoints())};
  }
  squared_ = samples;
  const int n = static_cast<int>(samples.size());
  // The squared magnitude of the block at unit RMS, so the threshold does not depend on level.
  const float rms = CJArrayMath::CalcRMSAverage(samples.data(), n);
  magSqr_.resize(static_cast<std::size_t>(n));
  CJArrayMath::MagSqr(samples.data(), magSqr_.data(), n);
  if (rms > 0.0f) CJArrayMath::ArrayScalarMult(magSqr_.data(), 1.0f / (rms * rms), n);
  ClockSpectrum(*fft_, magSqr_, lineSpectrum_);
}

CJPSKClockDetect::Line CJPSKClockDetect::StrongestLine(int lo, int hi, float threshold) {
  const int half = static_cast<int>(lineSpectrum_.size()) / 2;
  // Only the searched bins and the neighbourhoods round them are needed (a moving average per
  // bin costs its window's length): each searched bin's window lies wholly within them, so its
  // average is that of the whole half spectrum, unless they are too few to smooth at all.
  int first = std::max(lo - kPSKNeighbourhoodPoints / 2, 0);
  int last = std::min(hi + kPSKNeighbourhoodPoints / 2, half);
  if (last - first + 1 <= kPSKNeighbourhoodPoints) {
    first = 0;
    last = half;
  }
  const int count = last - first + 1;
  power_.resize(static_cast<std::size_t>(count));
  CJArrayMath::MagSqr(lineSpectrum_.data() + first, power_.data(), count);
  neighbourhood_.resize(power_.size());
  CJArrayMath::Smooth(power_.data(), neighbourhood_.data(), count, kPSKNeighbourhoodPoints);
  // The ratio to a neighbourhood that holds the line itself is at most 41: lines far apart, such
  // as those of repeating symbols, all come near it, so the ratio only says which bins are lines
  // and their power says which is the clock. A line where the signal is expected needs only the
  // evidence that a known rate asks: noise stands that high in one of two bins about as seldom as
  // in one of all the others at the search's threshold.
  const int known = KnownRateBin();
  const float knownThreshold = std::min(threshold, LineThreshold(2));
  Line highest{lo, -1.0f, false};
  candidates_.clear();
  for (int i = lo; i <= hi; ++i) {
    const float power = power_[i - first];
    const float ratio = power / (neighbourhood_[i - first] + kNeighbourhoodFloor);
    if (ratio > highest.ratio) highest = Line{i, ratio, false};
    const bool expected = i == known || i == known + 1;
    if (ratio > (expected ? knownThreshold : threshold)) {
      candidates_.push_back(Candidate{i, ratio, power});
    }
  }
  if (candidates_.empty()) return highest;
  std::ranges::sort(candidates_, std::ranges::greater{}, &Candidate::power);
  // A lone line that stands out as much as a search asks is the clock. One that stands out only on
  // the evidence of the known rate, which noise gives in about one block of a thousand, must also
  // show its frequency pairs in phase, as must each line where the search holds several: the lines
  // of repeating symbols stand out as a clock line does.
  const Candidate& strongest = candidates_.front();
  if (strongest.ratio > threshold && !HoldsSeveralLines()) {
    return Line{strongest.bin, strongest.ratio, true};
  }
  return CoherentLine();
}

bool CJPSKClockDetect::HoldsSeveralLines() const {
  // The bins of one line's main lobe lie within the zoom's reach of its strongest bin.
  const double spreadBins = kPSKLineSpread * SpectrumSize() / static_cast<double>(magSqr_.size());
  const int strongest = candidates_.front().bin;
  return std::ranges::any_of(candidates_, [&](const Candidate& c) {
    return std::abs(c.bin - strongest) > spreadBins;
  });
}

CJPSKClockDetect::Line CJPSKClockDetect::CoherentLine() {
  // The block's own spectrum, which only a search that holds several lines needs, on twice the
  // line spectrum's bins: a line lies within a quarter of a line bin of one of them, where it loses
  // no more than a tenth of its power.
  if (!blockFft_) blockFft_ = std::make_unique<CJFFT>();
  const int n = static_cast<int>(squared_.size());
  const int size = kPSKCoherenceBinsPerBin * SpectrumSize();
  blockSpectrum_.resize(static_cast<std::size_t>(size));
  CJArrayMath::CopyArray(squared_.data(), blockSpectrum_.data(), n);
  CJArrayMath::ZeroFill(blockSpectrum_.data() + n, size - n);
  blockFft_->ComputeInPlace(blockSpectrum_.data(), size, CJFFT::Type::Forward);
  for (const Candidate& c : candidates_) {
    float coherence = 0.0f;
    for (const int lag : {kPSKCoherenceBinsPerBin * c.bin - 1, kPSKCoherenceBinsPerBin * c.bin,
                          kPSKCoherenceBinsPerBin * c.bin + 1}) {
      coherence = std::max(coherence, LineCoherence(blockSpectrum_, lag, n));
    }
    if (coherence > kPSKCoherentLine) return Line{c.bin, c.ratio, true};
  }
  return Line{candidates_.front().bin, candidates_.front().ratio, false};
}

int CJPSKClockDetect::KnownRateBin() const {
  if (!(knownRateHz_ > 0.0)) return -2;
  return std::clamp(static_cast<int>(knownRateHz_ / BinHz()), 0, SpectrumSize() / 2);
}

void CJPSKClockDetect::Zoom() {
  if (!zoom_) zoom_ = std::make_unique<CJZoomDFT>();
  const ClockLine line =
      ZoomClockLine(*zoom_, magSqr_, squaringRateHz_, symbolRateHz_, kPSKZoomPoints);
  symbolRateHz_ = line.rateHz;
  timingOffsetSec_ = line.timingSec;
}
