#include "dsp/CJVSAAvgSpectrum.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJMeasResultsSet.h"

namespace {

constexpr float kNoPowerdBm = -200.0f;
// Half the points of the smoothing average on either side of the centre point.
constexpr int kSmoothHalfWidth = 2;
// The flat top's level is taken 1 dB below its mean, the 3 dB band 3 dB below its level.
constexpr float kOnedBDown = 0.79433f;
constexpr float kThreedBDown = 0.5f;
// The integrated-power band inside the signal stops at the floor, but never above 20 dB below the
// flat top.
constexpr float kFlatTopFloor = 0.01f;

// The averaged spectrum's points: "Null pointer to average spectrum data.", "Invalid number of
// output points.".
std::span<const float> CheckedPower(const CJFArrayFD* spectrum) {
  if (spectrum == nullptr || spectrum->GetData() == nullptr) {
    throw CJError("Null pointer to average spectrum data.");
  }
  if (spectrum->GetNumPoints() < 1) throw CJError("Invalid number of output points.");
  return spectrum->GetSpan();
}

// Mean of the values that pass the test, accumulated in double precision; 0 when none does.
template <typename Test>
float MeanWhere(std::span<const float> values, Test test) {
  double sum = 0.0;
  int count = 0;
  for (const float v : values) {
    if (test(v)) {
      sum += v;
      ++count;
    }
  }
  return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

float Mean(std::span<const float> values) {
  return MeanWhere(values, [](float) { return true; });
}

// The first index from start on in steps of step (+1 or -1) whose value passes the test; -1 when
// none does.
template <typename Test>
int FindFrom(std::span<const float> values, int start, int step, Test test) {
  for (int i = start; i >= 0 && i < static_cast<int>(values.size()); i += step) {
    if (test(values[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

// Points either side of peak, both included, up to the first point on each side that passes the
// test (excluded); the range runs to the ends of the spectrum where none does.
struct Span {
  int lower;
  int upper;
};
template <typename Test>
Span SpanAround(std::span<const float> values, int peak, Test test) {
  const int below = FindFrom(values, peak, -1, test);
  const int above = FindFrom(values, peak, +1, test);
  return {below + 1, above < 0 ? static_cast<int>(values.size()) - 1 : above - 1};
}

std::span<const float> Points(std::span<const float> values, Span range) {
  return values.subspan(static_cast<std::size_t>(range.lower),
                        static_cast<std::size_t>(range.upper - range.lower + 1));
}

// Five-point moving average; the two points at each end stay as they are.
void Smooth(std::span<const float> p, float* out) {
  const int n = static_cast<int>(p.size());
  for (int i = 0; i < n; ++i) {
    if (i < kSmoothHalfWidth || i >= n - kSmoothHalfWidth) {
      out[i] = p[static_cast<std::size_t>(i)];
      continue;
    }
    float sum = 0.0f;
    for (int k = -kSmoothHalfWidth; k <= kSmoothHalfWidth; ++k) {
      sum += p[static_cast<std::size_t>(i + k)];
    }
    out[i] = sum / (2 * kSmoothHalfWidth + 1);
  }
}

}  // namespace

CJVSAAvgSpectrum::CJVSAAvgSpectrum() = default;

CJVSAAvgSpectrum::~CJVSAAvgSpectrum() = default;

void CJVSAAvgSpectrum::Compute() {
  try {
    carrierToNoise = 0.0f;
    carrierToNoiseDensity = 0.0f;
    ResetBand();
    valid = false;

    const Segmentation segmentation =
        Resolve(input, AutoLimits::SymmetricAbove1Hz, CJSpectrumAverager::kWindowShape);
    if (avgSpectrum) {
      avgSpectrum->Clear();
    } else {
      avgSpectrum = std::make_unique<CJFArrayFD>();
    }
    if (maxHoldOn && !maxHoldSpectrum) maxHoldSpectrum = std::make_unique<CJFArrayFD>();
    if (!maxHoldOn && maxHoldSpectrum) maxHoldSpectrum->Clear();
    noiseBW = averager_.Compute(*input, *this, segmentation, *avgSpectrum,
                                maxHoldOn ? maxHoldSpectrum.get() : nullptr);
    sampleRateHz_ = input->GetSampleRate();

    if (!measurementsOn || !DoPowerMeas()) return;
    bool bandFound = false;
    switch (bwMethod) {
      case kBWMethodDBDown:
        bandFound = DoBWMeasBydBDown();
        break;
      case kBWMethodIntegPowerFlatTop:
        bandFound = DoBWMeasByIntegPowerFlatTop();
        break;
      case kBWMethodIntegPower:
        bandFound = DoBWMeasByIntegPower();
        break;
      default:
        break;
    }
    // Without a floor above zero the ratios would be infinite: the results stay invalid.
    if (!bandFound || !(noiseLevel > 0.0f)) return;
    const double aboveFloor = static_cast<double>(signalLevel) / noiseLevel - 1.0;
    if (aboveFloor > 0.0) carrierToNoise = static_cast<float>(10.0 * std::log10(aboveFloor));
    const double overDensity = carrierPowerW / (noiseLevel / noiseBW);
    if (overDensity > 0.0) {
      carrierToNoiseDensity = static_cast<float>(10.0 * std::log10(overDensity));
    }
    valid = true;
  }
  CJ_RETHROW_WITH("CJVSAAvgSpectrum::Compute")
}

bool CJVSAAvgSpectrum::DoPowerMeas() {
  try {
    signalLevel = 0.0f;
    noiseLevel = 0.0f;
    noiseLevelLow = 0.0f;
    noiseLevelHigh = 0.0f;
    const std::span<const float> power = CheckedPower(avgSpectrum.get());
    const int n = static_cast<int>(power.size());
    float* const smoothedData = smoothed_.Reserve(n);
    Smooth(power, smoothedData);
    const std::span<const float> smoothed(smoothedData, power.size());

    // The floor of each half: the mean of its quietest points, those within 3 dB of its minimum.
    const int half = n / 2;
    const float lowMin = CJArrayMath::FindMin(smoothedData, half);
    noiseLevelLow = MeanWhere(smoothed.first(static_cast<std::size_t>(half)),
                              [lowMin](float v) { return v <= 2.0f * lowMin; });
    const float highMin = CJArrayMath::FindMin(smoothedData + half, n - half);
    noiseLevelHigh = MeanWhere(smoothed.subspan(static_cast<std::size_t>(half)),
                               [highMin](float v) { return v <= 2.0f * highMin; });
    noiseLevel = (noiseLevelHigh + noiseLevelLow) * 0.5f;

    const float peak = CJArrayMath::FindMax(smoothedData, n, &peakIndex);
    const float meanHigh = MeanWhere(smoothed, [peak](float v) { return v >= peak * 0.5f; });
    const Span top = SpanAround(smoothed, peakIndex, [meanHigh](float v) { return v < meanHigh; });
    if (top.lower >= top.upper) return false;
    const float level = Mean(Points(smoothed, top)) * kOnedBDown;
    const Span flat = SpanAround(smoothed, peakIndex, [level](float v) { return v <= level; });
    if (flat.lower >= flat.upper) return false;
    signalLevel = Mean(Points(smoothed, flat));
    return true;
  }
  CJ_RETHROW_WITH("CJVSAAvgSpectrum::DoPowerMeas")
}

bool CJVSAAvgSpectrum::DoBWMeasBydBDown() {
  try {
    ResetBand();
    const std::span<const float> p = CheckedPower(avgSpectrum.get());
    const int n = static_cast<int>(p.size());
    const float threshold = signalLevel * kThreedBDown;
    const auto reaches = [threshold](float v) { return v >= threshold; };
    int first = FindFrom(p, 0, +1, reaches);
    if (first < 0) first = n;
    const int last = FindFrom(p, n - 1, -1, reaches);
    if (first >= last) return false;
    const auto at = [p](int i) { return p[static_cast<std::size_t>(i)]; };
    const float left = first >= 1 ? static_cast<float>(first - 1) +
                                        (threshold - at(first - 1)) / (at(first) - at(first - 1))
                                  : 0.0f;
    const float right =
        last < n - 1 ? static_cast<float>(last) + (threshold - at(last)) / (at(last + 1) - at(last))
                     : static_cast<float>(n - 1);
    const double endWeight = EndPointWeight(p, first, last);
    double powerSum = 0.0;
    for (int i = first; i <= last; ++i) {
      powerSum += (i == 0 || i == n - 1 ? endWeight : 1.0) * at(i);
    }
    SetBand(left, right, powerSum);
    return true;
  }
  CJ_RETHROW_WITH("CJVSAAvgSpectrum::DoBWMeasBydBDown")
}

bool CJVSAAvgSpectrum::DoBWMeasByIntegPowerFlatTop() {
  try {
    ResetBand();
    const std::span<const float> p = CheckedPower(avgSpectrum.get());
    const int n = static_cast<int>(p.size());
    const float low = std::max(noiseLevelLow, signalLevel * kFlatTopFloor);
    const float high = std::max(noiseLevelHigh, signalLevel * kFlatTopFloor);
    const int peak = std::clamp(peakIndex, 0, n - 1);
    const auto [first, last] = FlatTopRange(p, peak, low, high);
    if ((first > 0 && last < n - 1) || !CoversWholePeriod(p)) {
      const Band band = MeasureIntegratedPower(p, first, last);
      SetBand(band.left, band.right, band.powerSum);
      return true;
    }
    // The signal runs across the ends of a whole period (a tone at fs/2): on the period turned by
    // half it lies whole, and its edges are turned back afterwards.
    const int period = n - 1;
    const int half = period / 2;
    float* const turned = rotated_.Reserve(n);
    for (int k = 0; k < n; ++k) turned[k] = p[static_cast<std::size_t>((k + half) % period)];
    const std::span<const float> q(turned, p.size());
    const auto [qFirst, qLast] = FlatTopRange(q, (peak + period - half) % period, low, high);
    const Band band = MeasureIntegratedPower(q, qFirst, qLast);
    // A centre beyond the last point is the same frequency one period lower.
    const double shift = (band.left + band.right) / 2.0 + half > period ? half - period : half;
    SetBand(band.left + shift, band.right + shift, band.powerSum);
    return true;
  }
  CJ_RETHROW_WITH("CJVSAAvgSpectrum::DoBWMeasByIntegPowerFlatTop")
}

bool CJVSAAvgSpectrum::DoBWMeasByIntegPower() {
  try {
    ResetBand();
    const std::span<const float> p = CheckedPower(avgSpectrum.get());
    const Band band = MeasureIntegratedPower(p, 0, static_cast<int>(p.size()) - 1);
    SetBand(band.left, band.right, band.powerSum);
    return true;
  }
  CJ_RETHROW_WITH("CJVSAAvgSpectrum::DoBWMeasByIntegPower")
}

bool CJVSAAvgSpectrum::CoversWholePeriod(std::span<const float> p) const {
  const double step = avgSpectrum->GetFreqStep();
  return p.size() >= 2 && sampleRateHz_ > 0.0 &&
         std::abs(static_cast<double>(p.size() - 1) * step - sampleRateHz_) < 0.5 * step;
}

double CJVSAAvgSpectrum::EndPointWeight(std::span<const float> p, int first, int last) const {
  const bool wholeSpan = first == 0 && last == static_cast<int>(p.size()) - 1;
  return wholeSpan && CoversWholePeriod(p) ? 0.5 : 1.0;
}

std::pair<int, int> CJVSAAvgSpectrum::FlatTopRange(std::span<const float> p, int peak,
                                                   float low, float high) {
  const int first = FindFrom(p, peak, -1, [low](float v) { return v <= low; });
  const int last = FindFrom(p, peak, +1, [high](float v) { return v <= high; });
  return {std::max(first, 0), last < 0 ? static_cast<int>(p.size()) - 1 : last};
}

CJVSAAvgSpectrum::Band CJVSAAvgSpectrum::MeasureIntegratedPower(std::span<const float> p, int first,
                                                                int last) const {
  const int n = static_cast<int>(p.size());
  const double endWeight = EndPointWeight(p, first, last);
  const auto at = [p, n, first, last, endWeight](int i) {
    if (i < first || i > last) return 0.0;
    const double weight = i == 0 || i == n - 1 ? endWeight : 1.0;
    return weight * static_cast<double>(p[static_cast<std::size_t>(i)]);
  };
  double total = 0.0;
  for (int i = first; i <= last; ++i) total += at(i);
  // An equal share of the power outside the band on either side.
  const double target = (100.0 - powerPercent) * total / 200.0;

  // Where the running sum from the lower end reaches the target, between points.
  double left = n - 1;
  double below = 0.0;
  for (int i = 0; i < n; ++i) {
    const double sum = below + at(i);
    if (sum >= target) {
      left = i >= 1 ? (i - 1) + (target - below) / (sum - below) : 0.0;
      break;
    }
    below = sum;
  }
  // The same from the upper end.
  double right = 0.0;
  double above = 0.0;
  for (int j = n - 1; j >= 0; --j) {
    const double sum = above + at(j);
    if (sum >= target) {
      right = j < n - 1 ? j + (target - sum) / (above - sum) : n - 1.0;
      break;
    }
    above = sum;
  }
  return {left, right, total};
}

void CJVSAAvgSpectrum::ResetBand() {
  occupiedBW = 0.0;
  occupiedBWCenterFreq = 0.0;
  carrierPowerW = 0.0f;
  carrierPower = kNoPowerdBm;
}

void CJVSAAvgSpectrum::SetBand(double left, double right, double bandPowerSum) {
  const double step = avgSpectrum->GetFreqStep();
  occupiedBW = (right - left) * step;
  occupiedBWCenterFreq =
      (right + left) * 0.5 * step + avgSpectrum->GetStartFreq() + avgSpectrum->GetFreqOffset();
  // Each point's power over the window's noise bandwidth is a density; integrated over the
  // point spacing it gives the power of the band.
  const double spectrumNoiseBW = avgSpectrum->GetNoiseBW();
  carrierPowerW =
      spectrumNoiseBW > 0.0 ? static_cast<float>(bandPowerSum * step / spectrumNoiseBW) : 0.0f;
  carrierPower = WattsTodBm(carrierPowerW);
}

CJSpectrumMeasResults CJVSAAvgSpectrum::GetResults() const {
  CJSpectrumMeasResults results;
  results.valid = valid;
  results.cnRatiodB = carrierToNoise;
  results.cnoRatiodBHz = carrierToNoiseDensity;
  results.carrierPowerdBm = carrierPower;
  results.occupiedBWHz = occupiedBW;
  return results;
}
