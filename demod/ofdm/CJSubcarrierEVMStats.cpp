#include "demod/ofdm/CJSubcarrierEVMStats.h"

#include <algorithm>
#include <cmath>

void CJSubcarrierEVMStats::Update(std::span<const CJComplex> errors, bool first) {
  const int m = static_cast<int>(errors.size());
  if (m == 0) return;
  for (CJFArray* a : {&min_, &max_, &rms_}) {
    if (a->GetNumPoints() == 0) a->Create(m);
  }
  const int n = std::min({m, min_.GetNumPoints(), max_.GetNumPoints(), rms_.GetNumPoints()});
  float* lo = min_.GetData();
  float* hi = max_.GetData();
  float* sum = rms_.GetData();
  for (int k = 0; k < n; ++k) {
    const float v = 100.0f * errors[static_cast<std::size_t>(k)].Mag();
    if (first) {
      lo[k] = hi[k] = v;
      sum[k] = v * v;
    } else {
      lo[k] = std::min(lo[k], v);
      hi[k] = std::max(hi[k], v);
      sum[k] += v * v;
    }
  }
}

void CJSubcarrierEVMStats::Finish(int numSymbols) {
  if (numSymbols <= 0) return;
  float* sum = rms_.GetData();
  for (int k = 0; k < rms_.GetNumPoints(); ++k)
    sum[k] = std::sqrt(sum[k] / static_cast<float>(numSymbols));
}

void CJSubcarrierEVMStats::Clear() {
  min_.Clear();
  max_.Clear();
  rms_.Clear();
}
