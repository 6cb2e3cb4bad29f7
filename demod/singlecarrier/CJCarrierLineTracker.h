#pragma once

#include <functional>
#include <utility>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

struct CJPSKMeasResults;

// Follows what is left of the carrier over a block whose carrier was removed once, from a line
// estimate over the whole block or a frame's start: the phase and frequency of the symbols against
// their decisions, as the straight line phase(k) = phase0 + k x step over symbol k, starting at
// phase 0. The symbols are taken a slot of 90 at a time, each turned by the line fitted to the
// slots before it and decided afresh, so a residual frequency that turns the end of a long block by
// more than a decision's reach is still followed. Each slot's phase, weighted by its decided power,
// enters a least-squares fit of the line. The receiver turns its block back by the line and decides
// again.
class CJCarrierLineTracker {
 public:
  // Symbols fitted at a time (one DVB slot).
  static constexpr int kSlotSymbols = 90;

  // The ideal point a symbol on the slicer's scale decides to; it may throw the slicer's errors.
  using Decision = std::function<CJComplex(const CJComplex&)>;
  void SetDecision(Decision decision) { decision_ = std::move(decision); }

  // Fits the line to the symbols of a block on the slicer's scale, symbol k on sample k x
  // samplesPerSymbol. False, with the line 0, when no symbol decides to a point other than 0.
  // Errors, with "CJCarrierLineTracker::Compute" on the trail: "Invalid symbol oversample rate."
  // (below 1) and those of the decision.
  bool Compute(const CJCArrayTD& block, int samplesPerSymbol);

  // Radians at symbol 0 and radians per symbol of the fitted line.
  [[nodiscard]] double GetPhaseRad() const { return phaseRad_; }
  [[nodiscard]] double GetStepRad() const { return stepRad_; }

  // Turns the block back by the line, symbol k lying on sample k x samplesPerSymbol.
  void TurnBack(CJCArrayTD& block, int samplesPerSymbol) const;
  // Adds the line to the carrier of results measured at symbolRateHz: its step to the frequency,
  // its phase at symbol 0 to the phase.
  void AddLineTo(CJPSKMeasResults& results, double symbolRateHz) const;

 private:
  Decision decision_;
  double phaseRad_ = 0.0;
  double stepRad_ = 0.0;
};
