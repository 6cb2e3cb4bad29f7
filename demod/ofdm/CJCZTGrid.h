#pragma once

#include <memory>
#include <span>

#include "core/CJComplex.h"
#include "dsp/CJCZT.h"

// One chirp-z transform kept set up for the grid last asked for. The baseband processors and the
// transform precoders ask for the same grid symbol after symbol, so the chirp tables are built once
// per configuration and each symbol costs one Compute.
class CJCZTGrid {
 public:
  // Time points t_n = startTime + n timeStep (n < numTimePoints), frequencies f_m = startFreq + m
  // freqStep (m < numFreqPoints), and the direction (CJCZT).
  struct Grid {
    CJCZT::Type type = CJCZT::Type::TimeToFreq;
    double startTimeS = 0.0;
    double timeStepS = 0.0;
    int numTimePoints = 0;
    double startFreqHz = 0.0;
    double freqStepHz = 0.0;
    int numFreqPoints = 0;
  };

  CJCZTGrid();
  ~CJCZTGrid();
  CJCZTGrid(const CJCZTGrid&) = delete;
  CJCZTGrid& operator=(const CJCZTGrid&) = delete;

  // Transforms the grid's input count of points (numTimePoints to frequency, numFreqPoints to time)
  // and returns the output, which stays valid until the next call. The transform is set up again
  // only when the grid differs from the one in use: counts and direction exactly, times by more
  // than timeToleranceS, frequencies by more than 1 Hz. Errors are the transform's (CJCZT).
  std::span<const CJComplex> Transform(const Grid& grid, double timeToleranceS,
                                       const CJComplex* input);

 private:
  [[nodiscard]] bool Matches(const Grid& grid, double timeToleranceS) const;

  std::unique_ptr<CJCZT> czt_;  // created on first use
  Grid grid_;                   // the grid czt_ is set up for
  bool ready_ = false;          // czt_ is set up for grid_
};
