#pragma once

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/DvbApskRings.h"

// Follows what is left of the carrier over a DVB frame whose phase was set once, at its start of
// frame (APSK frames have no carrier line to detect): the phase and frequency of the decided
// symbols against their decisions, as the straight line phase(k) = phase0 + k x step over symbol
// k, starting where the start of frame left the carrier, at phase 0. The symbols are taken a slot
// of 90 at a time, each turned by the line fitted to the slots before it and decided afresh, so a
// residual frequency that turns the end of a long frame by more than a decision's reach is still
// followed. Each slot's phase, weighted by its decided power, enters a least-squares fit of the
// line. The receiver turns its block back by the line and decides again.
class CJDvbPhaseTracker {
 public:
  // Symbols fitted at a time: one DVB slot.
  static constexpr int kSlotSymbols = 90;

  // SymbolType of the symbols and the APSK ring ratios they are decided with.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  void SetRingRatios(const DvbRingRatios& ratios) { ringRatios_ = ratios; }

  // Fits the line to the symbols of a block on the slicer's scale, symbol k on sample k x
  // samplesPerSymbol. False, with the line 0, when no symbol decides to a point other than 0.
  // Errors, with "CJDvbPhaseTracker::Compute" on the trail: "Invalid symbol oversample rate."
  // (below 1) and the decision's "Unknown symbol type.".
  bool Compute(const CJCArrayTD& block, int samplesPerSymbol);

  // Radians at symbol 0 and radians per symbol of the fitted line.
  [[nodiscard]] double GetPhaseRad() const { return phaseRad_; }
  [[nodiscard]] double GetStepRad() const { return stepRad_; }

  // Turns the block back by the line, symbol k lying on sample k x samplesPerSymbol.
  void TurnBack(CJCArrayTD& block, int samplesPerSymbol) const;

 private:
  int symbolType_ = 0;
  DvbRingRatios ringRatios_ = kDefaultDvbRingRatios;
  double phaseRad_ = 0.0;
  double stepRad_ = 0.0;
};
