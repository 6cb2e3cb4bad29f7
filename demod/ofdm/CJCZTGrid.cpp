#include "demod/ofdm/CJCZTGrid.h"

#include <cmath>

namespace {

constexpr double kFreqToleranceHz = 1.0;

bool SameGrid(const CJCZTGrid::Grid& a, const CJCZTGrid::Grid& b, double timeToleranceS) {
  return a.type == b.type && a.numTimePoints == b.numTimePoints &&
         a.numFreqPoints == b.numFreqPoints &&
         std::abs(a.startTimeS - b.startTimeS) <= timeToleranceS &&
         std::abs(a.timeStepS - b.timeStepS) <= timeToleranceS &&
         std::abs(a.startFreqHz - b.startFreqHz) <= kFreqToleranceHz &&
         std::abs(a.freqStepHz - b.freqStepHz) <= kFreqToleranceHz;
}

}  // namespace

CJCZTGrid::CJCZTGrid() = default;

CJCZTGrid::~CJCZTGrid() = default;

CJCZTGrid::Kept& CJCZTGrid::KeptFor(const Grid& grid, double timeToleranceS) {
  Kept* oldest = &kept_[0];
  for (Kept& k : kept_) {
    if (k.ready && SameGrid(grid, k.grid, timeToleranceS)) return k;
    if (k.lastUse < oldest->lastUse) oldest = &k;
  }
  Kept& k = *oldest;
  if (!k.czt) k.czt = std::make_unique<CJCZT>();
  k.ready = false;
  k.czt->SetTimeParameters(grid.startTimeS, grid.timeStepS, grid.numTimePoints);
  k.czt->SetFreqParameters(grid.startFreqHz, grid.freqStepHz, grid.numFreqPoints);
  k.czt->Initialize(grid.type);
  k.grid = grid;
  k.ready = true;
  return k;
}

std::span<const CJComplex> CJCZTGrid::Transform(const Grid& grid, double timeToleranceS,
                                                const CJComplex* input) {
  Kept& kept = KeptFor(grid, timeToleranceS);
  kept.lastUse = ++calls_;
  kept.czt->Compute(input);
  return {kept.czt->GetOutputData(), static_cast<std::size_t>(kept.czt->GetNumOutputPoints())};
}
