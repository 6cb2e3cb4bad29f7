#pragma once

#include "core/CJArrayStore.h"
#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJDvbSFrameSOFGen.h"
#include "dsp/CJCorrelate.h"

// Finds where a DVB-S2/S2X physical-layer frame begins in a block: the block is correlated with the
// start-of-frame reference (CJDvbSFrameSOFGen, at the block's rate and the receive roll-off), and the
// strongest normalised coefficient among the start positions of one frame's data slots is taken
// when its magnitude reaches 0.9. When none there does, the search goes on over the rest of a real
// frame period, the header slot and the pilot blocks that the frame may carry, so that a block
// holding a whole frame never misses its start.
class CJDvbSFindSOF {
 public:
  // A correlation magnitude from which a frame start counts as found.
  static constexpr float kFoundThreshold = 0.9f;
  // The block holds fewer samples than the 26 symbols of the start of frame at its rate.
  static constexpr char kBlockShorterThanSOFMessage[] = "The block is shorter than a start of frame at this symbol rate.";

  // Symbols/s of the signal.
  void SetSymbolRate(double symbolRateHz) { symbolRateHz_ = symbolRateHz; }
  // SymbolType of the payload (2, 5, 7 .. 12; default 2): sets the frame length in slots.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }
  // Receive-filter roll-off code 1 .. 6 (default 2).
  void SetRollOffCode(int rollOffCode) { rollOffCode_ = rollOffCode; }
  // DvbFrameLength (default 1, normal).
  void SetFrameLength(int frameLength) { frameLength_ = frameLength; }
  // The block, not owned; read by Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }

  // Searches the input; an empty block finds nothing. Errors, each with "CJDvbSFindSOF::Compute"
  // on the trail, leave the search with nothing found: "Null pointer to input data.", "Invalid
  // input sample rate.", "Invalid symbol rate.", "Unsupported symbol type.", "Unsupported frame
  // length.", kBlockShorterThanSOFMessage (before the reference is made), the frame arithmetic's
  // refusals, the reference's errors and "Invalid number of input points." (a block shorter than the
  // reference as rounded, "CJArrayMath::FindMax" first on the trail).
  // The reference is rebuilt only when the roll-off code changes or a rate moves by more than 1 Hz.
  void Compute();

  // A frame start was found by the last Compute.
  [[nodiscard]] bool IsFound() const { return found_; }
  // Index of the sample where the start of frame begins; 0 when nothing was found.
  [[nodiscard]] int GetFrameStart() const { return frameStart_; }
  // Carrier phase at the start of frame, degrees (angle of the coefficient there).
  [[nodiscard]] double GetPhase() const { return phaseDeg_; }
  // The complex correlation coefficient of every lag 0 .. n - r, at the block's rate, time origin
  // and centre frequency.
  [[nodiscard]] const CJCArrayTD& GetCorrelation() const { return correlation_; }
  // The current reference, empty before the first search.
  [[nodiscard]] const CJCArrayTD& GetReference() const { return reference_; }

 private:
  // Makes the reference for the block's rate unless the current one fits.
  void UpdateReference(double sampleRateHz);
  // The first lag of the largest magnitude among lags first .. last - 1 when it reaches the
  // threshold; -1 otherwise.
  [[nodiscard]] int FindPeak(int first, int last) const;

  bool found_ = false;
  int frameStart_ = 0;
  double symbolRateHz_ = 0.0;
  double phaseDeg_ = 0.0;
  double referenceSymbolRateHz_ = 0.0;
  double referenceSampleRateHz_ = 0.0;
  int symbolType_ = 2;
  int rollOffCode_ = 2;
  int referenceRollOffCode_ = 0;
  int frameLength_ = 1;
  CJArrayStore<float> magnitude_;  // one per lag, reallocated when the lag count changes
  const CJCArrayTD* input_ = nullptr;
  CJCArrayTD reference_;
  CJCArrayTD correlation_;
  CJDvbSFrameSOFGen generator_;
  CJCorrelate correlator_;
};
