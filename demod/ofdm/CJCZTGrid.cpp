#include "demod/ofdm/CJCZTGrid.h"

#include <cmath>

namespace {

constexpr double kFreqToleranceHz = 1.0;

}  // namespace

CJCZTGrid::CJCZTGrid() = default;

CJCZTGrid::~CJCZTGrid() = default;

bool CJCZTGrid::Matches(const Grid& grid, double timeToleranceS) const {
  return ready_ && grid.type == grid_.type && grid.numTimePoints == grid_.numTimePoints &&
         grid.numFreqPoints == grid_.numFreqPoints &&
         std::abs(grid.startTimeS - grid_.startTimeS) <= timeToleranceS &&
         std::abs(grid.timeStepS - grid_.timeStepS) <= timeToleranceS &&
         std::abs(grid.startFreqHz - grid_.startFreqHz) <= kFreqToleranceHz &&
         std::abs(grid.freqStepHz - grid_.freqStepHz) <= kFreqToleranceHz;
}

std::span<const CJComplex> CJCZTGrid::Transform(const Grid& grid, double timeToleranceS,
                                                const CJComplex* input) {
  if (!Matches(grid, timeToleranceS)) {
    if (!czt_) czt_ = std::make_unique<CJCZT>();
    ready_ = false;
    czt_->SetTimeParameters(grid.startTimeS, grid.timeStepS, grid.numTimePoints);
    czt_->SetFreqParameters(grid.startFreqHz, grid.freqStepHz, grid.numFreqPoints);
    czt_->Initialize(grid.type);
    grid_ = grid;
    ready_ = true;
  }
  czt_->Compute(input);
  return {czt_->GetOutputData(), static_cast<std::size_t>(czt_->GetNumOutputPoints())};
}
