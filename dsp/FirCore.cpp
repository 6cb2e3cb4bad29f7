#include "dsp/FirCore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>

#include "core/CJError.h"
#include "core/CJWorkCheckpoint.h"

namespace {

// Independent partial sums, so that the compiler can keep several vector accumulators busy without
// reordering any one sum. A multiple of 2 keeps the I and Q terms of complex data in separate
// lanes.
constexpr int kLanes = 16;

// Multiply-adds of a filter between two passes of the thread's checkpoint.
constexpr std::int64_t kMultiplyAddsPerPass = std::int64_t{1} << 22;

// The floats of one point of T.
template <typename T>
constexpr int kFloatsPerPoint = sizeof(T) / sizeof(float);

// Sum of x[i] h[i] over count floats, accumulated per lane i % kLanes.
void AccumulateLanes(const float* x, const float* h, int count, float (&lanes)[kLanes]) {
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    for (int l = 0; l < kLanes; ++l) lanes[l] += x[i + l] * h[i + l];
  }
  for (int l = 0; i + l < count; ++l) lanes[l] += x[i + l] * h[i + l];
}

float ContiguousSum(const float* x, const float* laneTaps, int numTaps) {
  float lanes[kLanes] = {};
  AccumulateLanes(x, laneTaps, numTaps, lanes);
  float sum = 0.0f;
  for (const float lane : lanes) sum += lane;
  return sum;
}

CJComplex ContiguousSum(const CJComplex* x, const float* laneTaps, int numTaps) {
  float lanes[kLanes] = {};
  AccumulateLanes(reinterpret_cast<const float*>(x), laneTaps, 2 * numTaps, lanes);
  CJComplex sum;
  for (int l = 0; l < kLanes; l += 2) {
    sum.re += lanes[l];
    sum.im += lanes[l + 1];
  }
  return sum;
}

// The floats of the outputs that one pass of a zero-filled phase keeps in its lanes, and one lane
// of them as a vector.
constexpr int kPhasePassFloats = 4;
using PhasePassLane = float __attribute__((vector_size(kPhasePassFloats * sizeof(float))));

// One lane of fewer floats, with the vector's operations, for the outputs after the last pass.
template <int N>
struct ScalarLane {
  float v[N];
  ScalarLane& operator+=(const ScalarLane& other) {
    for (int i = 0; i < N; ++i) v[i] += other.v[i];
    return *this;
  }
  float operator[](int i) const { return v[i]; }
  friend ScalarLane operator*(float tap, const ScalarLane& points) {
    ScalarLane product;
    for (int i = 0; i < N; ++i) product.v[i] = tap * points.v[i];
    return product;
  }
};

// Output b's part of a lane, added to sum.
void AddLane(const float* lane, int b, float& sum) { sum += lane[b]; }
void AddLane(const float* lane, int b, CJComplex& sum) {
  sum.re += lane[2 * b];
  sum.im += lane[2 * b + 1];
}

void AddProduct(float& sum, float tap, float x) { sum += tap * x; }
void AddProduct(CJComplex& sum, float tap, const CJComplex& x) {
  sum.re += tap * x.re;
  sum.im += tap * x.im;
}

}  // namespace

template <typename T>
void FirCore<T>::SetTaps(const float* taps, int n) {
  phasesFactor_ = 0;
  taps_.assign(taps, taps + n);
  laneTaps_.resize(static_cast<std::size_t>(n) * kFloatsPerPoint<T>);
  for (int j = 0; j < n; ++j) {
    for (int c = 0; c < kFloatsPerPoint<T>; ++c) laneTaps_[j * kFloatsPerPoint<T> + c] = taps[j];
  }
}

template <typename T>
void FirCore<T>::Apply(const T* data, int count, int rate, const char* context) {
  if (count < 1) throw CJError("Invalid number of input points.", context);
  if (data == nullptr) throw CJError("Null pointer to input data.", context);
  if (rate < 1) throw CJError("Invalid decimation rate.", context);
  if (count / rate < 1) throw CJError("Invalid number of input points.", context);
  if (taps_.empty()) throw CJError("Invalid number of filter coefficients.", context);
  try {
    output_.resize(static_cast<std::size_t>(count / rate));
  } catch (const std::bad_alloc&) {
    std::vector<T>().swap(output_);
    throw CJError(QERR_ALLOC, context);
  }
  Filter(data, count, rate, output_.data());
}

template <typename T>
void FirCore<T>::Filter(const T* in, int count, int rate, T* out) const {
  const int n = GetNumTaps();
  const std::int64_t half = n / 2;
  const int numOut = count / rate;
  // A long block is filtered in pieces of a few milliseconds, the thread's checkpoint between them.
  const int outputsPerPass = static_cast<int>(std::max<std::int64_t>(1, kMultiplyAddsPerPass / n));
  int nextPass = outputsPerPass;
  for (int k = 0; k < numOut; ++k) {
    if (k == nextPass) {
      CJWorkCheckpoint::Pass();
      nextPass += outputsPerPass;
    }
    const std::int64_t start = static_cast<std::int64_t>(k) * rate - half;
    if (start >= 0 && start + n <= count) {
      out[k] = ContiguousSum(in + start, laneTaps_.data(), n);
      continue;
    }
    // Near the ends the filter reaches round to the other end of the block.
    int index = static_cast<int>(((start % count) + count) % count);
    T sum{};
    for (int j = 0; j < n; ++j) {
      AddProduct(sum, taps_[j], in[index]);
      if (++index == count) index = 0;
    }
    out[k] = sum;
  }
}

template <typename T>
void FirCore<T>::MakePhases(int factor) {
  if (factor == phasesFactor_) return;
  // Apply adds tap j in lane point j % lanePoints. The taps p + factor t of one phase fall on lane
  // points that repeat with t every period, so the phase adds them in period lanes, lane t % period
  // standing for Apply's lane point (p + factor t) % lanePoints, which gets the same products in
  // the same order (between them, Apply adds only zero terms).
  constexpr int lanePoints = kLanes / kFloatsPerPoint<T>;
  const int period = lanePoints / std::gcd(factor, lanePoints);
  std::vector<Phase> phases(static_cast<std::size_t>(factor));
  for (int p = 0; p < factor; ++p) {
    Phase& phase = phases[static_cast<std::size_t>(p)];
    for (int j = p; j < GetNumTaps(); j += factor) phase.taps.push_back(taps_[j]);
    for (int point = 0; point < lanePoints; ++point) {
      for (int u = 0; u < period; ++u) {
        if ((p + factor * u) % lanePoints == point) phase.laneOrder.push_back(u);
      }
    }
    phase.lanesInOrder = std::is_sorted(phase.laneOrder.begin(), phase.laneOrder.end());
  }
  phases_ = std::move(phases);
  phasesFactor_ = factor;
  phasePeriod_ = period;
}

template <typename T>
template <int Period, int Outputs>
void FirCore<T>::FilterPhaseOutputs(const Phase& phase, const T* in, int first, T* out,
                                    int stride) const {
  // The lanes of Outputs neighbouring outputs side by side, so that each tap multiplies them all
  // at once; a full pass keeps each lane as one vector in registers, whose multiply and add round
  // element by element as the scalar ones do.
  constexpr int kFloats = Outputs * kFloatsPerPoint<T>;
  using Lane = std::conditional_t<kFloats == kPhasePassFloats, PhasePassLane, ScalarLane<kFloats>>;
  Lane lanes[Period];
  for (Lane& lane : lanes) lane = Lane{};
  const auto* x = reinterpret_cast<const unsigned char*>(in + first);
  const float* taps = phase.taps.data();
  const int numTaps = static_cast<int>(phase.taps.size());
  int t = 0;
  for (; t + Period <= numTaps; t += Period) {
    for (int u = 0; u < Period; ++u) {
      Lane points;
      std::memcpy(&points, x + static_cast<std::ptrdiff_t>(t + u) * sizeof(T), sizeof points);
      lanes[u] += taps[t + u] * points;
    }
  }
  for (int u = 0; t < numTaps; ++t, ++u) {
    Lane points;
    std::memcpy(&points, x + static_cast<std::ptrdiff_t>(t) * sizeof(T), sizeof points);
    lanes[u] += taps[t] * points;
  }
  // Read back by constant indices only, so that the lanes need not live in memory; lanes that join
  // the sum in their own order (every phase of a factor of 2) need no table.
  float columns[Period][kFloats];
  for (int u = 0; u < Period; ++u) {
    for (int i = 0; i < kFloats; ++i) columns[u][i] = lanes[u][i];
  }
  for (int b = 0; b < Outputs; ++b) {
    T sum{};
    if (phase.lanesInOrder) {
      for (int u = 0; u < Period; ++u) AddLane(&columns[u][0], b, sum);
    } else {
      for (const int u : phase.laneOrder) AddLane(&columns[u][0], b, sum);
    }
    out[static_cast<std::ptrdiff_t>(first + b) * stride] = sum;
  }
}

template <typename T>
template <int Period>
void FirCore<T>::FilterPhase(const Phase& phase, const T* in, int numOutputs, T* out,
                             int stride) const {
  constexpr int kOutputs = kPhasePassFloats / kFloatsPerPoint<T>;
  int o = 0;
  for (; o + kOutputs <= numOutputs; o += kOutputs) {
    FilterPhaseOutputs<Period, kOutputs>(phase, in, o, out, stride);
  }
  for (; o < numOutputs; ++o) FilterPhaseOutputs<Period, 1>(phase, in, o, out, stride);
}

template <typename T>
template <int Period>
void FirCore<T>::FilterZeroFilled(const T* in, int count, int factor, T* out) const {
  const int n = GetNumTaps();
  const int half = n / 2;
  const std::int64_t numOut = static_cast<std::int64_t>(count) * factor;
  // Output k = factor m - p + half of phase p has its taps inside the block when its window start
  // factor m - p lies in 0 .. numOut - n; its first tap p meets point m.
  for (int p = 0; p < factor; ++p) {
    // Each phase is a piece of work: the thread's checkpoint comes between them.
    CJWorkCheckpoint::Pass();
    const std::int64_t firstPoint = p > 0 ? 1 : 0;
    const std::int64_t lastPoint = (numOut - n + p) >= 0 ? (numOut - n + p) / factor : -1;
    if (lastPoint < firstPoint) continue;
    FilterPhase<Period>(phases_[static_cast<std::size_t>(p)], in + firstPoint,
                        static_cast<int>(lastPoint - firstPoint + 1),
                        out + factor * firstPoint - p + half, factor);
  }
  // Near the ends, as Filter: round to the other end, in the zero-filled block's indices.
  for (std::int64_t k = 0; k < numOut; ++k) {
    if (numOut >= n && k == half) {
      k = numOut - n + half;
      continue;
    }
    std::int64_t index = (((k - half) % numOut) + numOut) % numOut;
    T sum{};
    for (int j = 0; j < n; ++j) {
      if (index % factor == 0) AddProduct(sum, taps_[j], in[index / factor]);
      if (++index == numOut) index = 0;
    }
    out[k] = sum;
  }
}

template <typename T>
void FirCore<T>::ApplyZeroFilled(const T* data, int count, int factor, const char* context) {
  if (count < 1) throw CJError("Invalid number of input points.", context);
  try {
    output_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(factor, 1)));
  } catch (const std::bad_alloc&) {
    std::vector<T>().swap(output_);
    throw CJError(QERR_ALLOC, context);
  }
  ApplyZeroFilled(data, count, factor, output_.data(), context);
}

template <typename T>
void FirCore<T>::ApplyZeroFilled(const T* data, int count, int factor, T* out, const char* context) {
  if (count < 1) throw CJError("Invalid number of input points.", context);
  if (data == nullptr) throw CJError("Null pointer to input data.", context);
  if (taps_.empty()) throw CJError("Invalid number of filter coefficients.", context);
  if (factor < 1) throw CJError("Invalid interpolation rate.", context);
  try {
    MakePhases(factor);
  } catch (const std::bad_alloc&) {
    std::vector<Phase>().swap(phases_);
    phasesFactor_ = 0;
    throw CJError(QERR_ALLOC, context);
  }
  switch (phasePeriod_) {
    case 16: FilterZeroFilled<16>(data, count, factor, out); break;
    case 8: FilterZeroFilled<8>(data, count, factor, out); break;
    case 4: FilterZeroFilled<4>(data, count, factor, out); break;
    case 2: FilterZeroFilled<2>(data, count, factor, out); break;
    default: FilterZeroFilled<1>(data, count, factor, out); break;
  }
}

template class FirCore<float>;
template class FirCore<CJComplex>;
