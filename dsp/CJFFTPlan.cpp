#include "dsp/CJFFTPlan.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<int, CJFFTPlan::Direction, CJFFTPlan::Placement>;

// The planner lock and the weakly held plans. Never destroyed, so that a transform object that
// outlives static destruction can still release its plan.
struct Registry {
  std::mutex mutex;
  std::map<Key, std::weak_ptr<const CJFFTPlan>> plans;
  std::map<int, int> cheapSizes;      // CheapSizeFrom's answers
  // FFTW's estimated cost of each size CheapSizeFrom weighed: planned once, since the windows of
  // neighbouring n (a resampler's blocks whose output count moved by a point) share their sizes.
  std::map<int, double> sizeCosts;
};

Registry& GetRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

// Of candidates (ascending), the size FFTW estimates cheapest; the first on a tie. From 2^20 points
// only the two smallest sizes with a factor 1024 but none of 32768 are weighed when the candidates
// hold one: FFTW's cheapest long sizes by estimate have a factor 1024 (a survey from 4e5 to 9e6
// points found no exception); of the long sizes the estimate favours, those with a power of two
// above 2^14 run up to twice as slowly as their neighbours (8847360 = 2^16 3^3 5 against
// 8601600 = 2^14 3 5^2 7; 3145728 = 2^20 3 against 3072000 = 2^13 3 5^3), a cost of memory
// strides that the estimate does not count; and each long candidate's plan, with its twiddle
// tables, costs tens of milliseconds on a receiver's first block, where two suffice to step past
// an awkward factoring. A single size to weigh is taken unplanned. Called under the registry's
// lock.
int CheapestByEstimate(Registry& registry, const std::vector<int>& candidates) {
  constexpr int kFilteredFrom = 1 << 20;
  constexpr int kLongSizeFactor = 1024;
  constexpr int kLongSizeStride = 32768;
  constexpr int kLongSizesWeighed = 2;
  const auto suits = [](int size) {
    return size < kFilteredFrom || (size % kLongSizeFactor == 0 && size % kLongSizeStride != 0);
  };
  std::vector<int> weighed;
  for (const int size : candidates) {
    if (!suits(size)) continue;
    if (size >= kFilteredFrom && weighed.size() == kLongSizesWeighed) break;
    weighed.push_back(size);
  }
  if (weighed.empty()) weighed = candidates;
  if (weighed.size() == 1) return weighed.front();
  // Estimates never touch the arrays, so one untouched scratch array serves every candidate.
  fftwf_complex* scratch = nullptr;
  int best = weighed.front();
  double bestCost = -1.0;
  for (const int size : weighed) {
    auto known = registry.sizeCosts.find(size);
    if (known == registry.sizeCosts.end()) {
      if (scratch == nullptr) {
        scratch = fftwf_alloc_complex(static_cast<std::size_t>(weighed.back()));
      }
      if (scratch == nullptr) break;
      const fftwf_plan plan =
          fftwf_plan_dft_1d(size, scratch, scratch, FFTW_FORWARD, FFTW_ESTIMATE);
      if (plan == nullptr) continue;
      known = registry.sizeCosts.emplace(size, fftwf_estimate_cost(plan)).first;
      fftwf_destroy_plan(plan);
    }
    if (bestCost < 0.0 || known->second < bestCost) {
      bestCost = known->second;
      best = size;
    }
  }
  if (scratch != nullptr) fftwf_free(scratch);
  return best;
}

fftwf_complex* AsFFTW(CJComplex* p) { return reinterpret_cast<fftwf_complex*>(p); }

// Plans on scratch arrays: FFTW_ESTIMATE never touches them, and every execution names its own
// arrays.
fftwf_plan MakePlan(int size, CJFFTPlan::Direction direction, CJFFTPlan::Placement placement) {
  const int sign = direction == CJFFTPlan::Direction::Forward ? FFTW_FORWARD : FFTW_BACKWARD;
  unsigned flags = FFTW_ESTIMATE;
  if (placement == CJFFTPlan::Placement::InPlaceUnaligned) flags |= FFTW_UNALIGNED;
  fftwf_complex* const in = fftwf_alloc_complex(static_cast<std::size_t>(size));
  fftwf_complex* const out = placement == CJFFTPlan::Placement::OutOfPlace
                                 ? fftwf_alloc_complex(static_cast<std::size_t>(size))
                                 : in;
  fftwf_plan plan = nullptr;
  if (in != nullptr && out != nullptr) plan = fftwf_plan_dft_1d(size, in, out, sign, flags);
  if (out != in) fftwf_free(out);
  fftwf_free(in);
  return plan;
}

}  // namespace

std::shared_ptr<const CJFFTPlan> CJFFTPlan::Acquire(int order, Direction direction,
                                                    Placement placement) {
  return AcquireSize(1 << order, direction, placement);
}

int CJFFTPlan::NextFastSize(int n) {
  if (n <= 1) return 1;
  // Every 3^b 5^c 7^d below 2n, raised by powers of two to the first value >= n; the best of them.
  const std::int64_t target = n;
  std::int64_t best = std::int64_t{1} << 31;
  for (std::int64_t p7 = 1; p7 < 2 * target; p7 *= 7) {
    for (std::int64_t p5 = p7; p5 < 2 * target; p5 *= 5) {
      for (std::int64_t p3 = p5; p3 < 2 * target; p3 *= 3) {
        std::int64_t candidate = p3;
        while (candidate < target) candidate *= 2;
        best = std::min(best, candidate);
      }
    }
  }
  return static_cast<int>(best);
}

int CJFFTPlan::CheapSizeFrom(int n) {
  constexpr int kSmallestSearched = 4096;
  if (n < kSmallestSearched) return NextFastSize(n);
  Registry& registry = GetRegistry();
  const std::lock_guard lock(registry.mutex);
  if (const auto known = registry.cheapSizes.find(n); known != registry.cheapSizes.end()) {
    return known->second;
  }
  const std::int64_t last = std::min<std::int64_t>(std::int64_t{n} + n / 16, std::int64_t{1} << 30);
  std::vector<int> candidates;
  for (int size = NextFastSize(n); size <= last; size = NextFastSize(size + 1)) {
    candidates.push_back(size);
  }
  const int best = CheapestByEstimate(registry, candidates);
  registry.cheapSizes[n] = best;
  return best;
}


std::shared_ptr<const CJFFTPlan> CJFFTPlan::AcquireSize(int size, Direction direction,
                                                        Placement placement) {
  // Made before the lock so that it is released after it: an unused object holds no FFTW plan and
  // takes no lock when it goes.
  std::shared_ptr<CJFFTPlan> made(new CJFFTPlan);
  Registry& registry = GetRegistry();
  const std::lock_guard lock(registry.mutex);
  std::weak_ptr<const CJFFTPlan>& slot = registry.plans[Key{size, direction, placement}];
  if (std::shared_ptr<const CJFFTPlan> shared = slot.lock()) return shared;
  made->plan_ = MakePlan(size, direction, placement);
  if (made->plan_ == nullptr) return nullptr;
  slot = made;
  return made;
}

bool CJFFTPlan::IsAligned(const CJComplex* p) {
  return fftwf_alignment_of(const_cast<float*>(&p->re)) == 0;
}

CJFFTPlan::~CJFFTPlan() {
  if (plan_ == nullptr) return;
  const std::lock_guard lock(GetRegistry().mutex);
  fftwf_destroy_plan(plan_);
}

void CJFFTPlan::Execute(const CJComplex* in, CJComplex* out) const {
  // An out-of-place complex plan leaves its input intact, so the const input is only read.
  fftwf_execute_dft(plan_, AsFFTW(const_cast<CJComplex*>(in)), AsFFTW(out));
}
