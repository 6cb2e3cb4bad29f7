#include "dsp/CJFFTPlan.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

namespace {

using Key = std::tuple<int, CJFFTPlan::Direction, CJFFTPlan::Placement>;

// The planner lock and the weakly held plans. Never destroyed, so that a transform object that
// outlives static destruction can still release its plan.
struct Registry {
  std::mutex mutex;
  std::map<Key, std::weak_ptr<const CJFFTPlan>> plans;
  std::map<int, int> cheapSizes;  // CheapSizeFrom's answers
  // FFTW's estimated cost of each size CheapSizeFrom weighed: planned once, since the windows of
  // neighbouring n (a resampler's blocks whose output count moved by a point) share their sizes.
  std::map<int, double> sizeCosts;
};

Registry& GetRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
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
  // From this size on only sizes with a factor 1024 are weighed: FFTW's cheapest long sizes have
  // one (a survey from 4e5 to 9e6 points found no exception), and planning every candidate of a
  // window of 8M points, each with its twiddle tables, costs seconds on a receiver's first block.
  constexpr int kFilteredFrom = 1 << 20;
  constexpr int kLongSizeFactor = 1024;
  if (n < kSmallestSearched) return NextFastSize(n);
  Registry& registry = GetRegistry();
  const std::lock_guard lock(registry.mutex);
  if (const auto known = registry.cheapSizes.find(n); known != registry.cheapSizes.end()) {
    return known->second;
  }
  const std::int64_t last = std::min<std::int64_t>(std::int64_t{n} + n / 16, std::int64_t{1} << 30);
  int best = NextFastSize(n);
  // Estimates never touch the arrays, so one untouched scratch array serves every candidate.
  fftwf_complex* scratch = nullptr;
  double bestCost = -1.0;
  const bool filtered = n >= kFilteredFrom;
  bool anyWeighed = false;
  for (int size = best; size <= last; size = NextFastSize(size + 1)) {
    // Without a size of the filter in the window, the last one decides alone.
    const bool lastChance = !anyWeighed && NextFastSize(size + 1) > last;
    if (filtered && size % kLongSizeFactor != 0 && !lastChance) continue;
    anyWeighed = true;
    auto known = registry.sizeCosts.find(size);
    if (known == registry.sizeCosts.end()) {
      if (scratch == nullptr) scratch = fftwf_alloc_complex(static_cast<std::size_t>(last));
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
