#pragma once

#include <span>

#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/FskDecisionSet.h"
#include "demod/singlecarrier/FskLevelFit.h"

// Decides the basic-rate GFSK header of a Bluetooth burst from a frequency signal resampled so that
// symbol k lies on sample k * oversample: finds the first run of at least three symbols whose
// frequency lies between 80 and 300 kHz from the packet's own carrier (the basic-rate deviation,
// which leaves out the quiet guard and the phase-modulated payload of enhanced-data-rate packets,
// at any carrier offset up to the 75 kHz a transmitter may have) and decides that run on two
// levels. Offset and deviation are those of the settled levels that runs of equal symbols reach,
// the deviation as Bluetooth defines it for a transmitter.
class CJBTDemodHeader : public FskDecisionSet {
 public:
  // Frequency magnitudes, Hz, of a header symbol about the carrier, both ends included.
  static constexpr double kMinHeaderHz = 80000.0;
  static constexpr double kMaxHeaderHz = 300000.0;

  // Copies the frequency signal. Error: "Null pointer to input data."
  // ("CJBTDemodHeader::SetInput").
  void SetInput(const CJFArrayTD* signal);
  // Input samples per symbol.
  void SetOversample(int oversample) { oversample_ = oversample; }

  // Decides the header. Errors in this order: "Null pointer to input data.", "Invalid number of
  // input points.", "Invalid sample rate.", "Invalid symbol oversample rate."; with
  // "CJBTDemodHeader::Compute". Fewer than four symbols, or no run of three in-range symbols after
  // the first, is no error: valid stays false and both outputs stay empty. A run is valid when its
  // RMS error lies below a third of its deviation; the outputs hold the run either way.
  void Compute();

  // Two-level fit of FskLevelFit, with "CJBTDemodHeader::Demod2Level" on the trail.
  static FskLevelFit Demod2Level(std::span<float> values, std::span<float> decisions);

  // Input symbol (sample / oversample) of the run's first decision; 0 when no run was found.
  [[nodiscard]] int GetFirstSymbol() const { return firstSymbol_; }
  // SYMBOL_FSK2 once a run was decided, else 0.
  [[nodiscard]] int GetSymbolType() const { return symbolType_; }

 private:
  int oversample_ = 0;
  int symbolType_ = 0;
  int firstSymbol_ = 0;
  CJFArrayTD input_;
};
