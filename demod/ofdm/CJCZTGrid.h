#pragma once

#include <array>
#include <memory>
#include <span>

#include "core/CJComplex.h"
#include "dsp/CJCZT.h"

// Chirp-z transforms kept set up for the last few grids asked for. The baseband processors and the
// transform precoders ask for the same few grids symbol after symbol (an LTE slot: the reference
// symbol's window, the first symbol's behind its long prefix, the others' behind the short one;
// the reference made for each block in the other direction), so the chirp tables are built once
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
  // The grids kept; a new grid replaces the one least recently used.
  static constexpr int kMaxGrids = 4;

  CJCZTGrid();
  ~CJCZTGrid();
  CJCZTGrid(const CJCZTGrid&) = delete;
  CJCZTGrid& operator=(const CJCZTGrid&) = delete;

  // Transforms the grid's input count of points (numTimePoints to frequency, numFreqPoints to time)
  // and returns the output, which stays valid until the next call. A transform is set up only for
  // a grid that differs from every one kept: counts and direction exactly, times by more than
  // timeToleranceS, frequencies by more than 1 Hz. Errors are the transform's (CJCZT); a grid whose
  // set-up failed is not kept.
  std::span<const CJComplex> Transform(const Grid& grid, double timeToleranceS,
                                       const CJComplex* input);

 private:
  struct Kept {
    std::unique_ptr<CJCZT> czt;  // created on first use
    Grid grid;                   // the grid czt is set up for
    bool ready = false;          // czt is set up for grid
    long long lastUse = 0;       // the call that used it last
  };

  // The kept transform set up for grid: one that matches, else the least recently used one, set
  // up again.
  Kept& KeptFor(const Grid& grid, double timeToleranceS);

  std::array<Kept, kMaxGrids> kept_;
  long long calls_ = 0;
};
