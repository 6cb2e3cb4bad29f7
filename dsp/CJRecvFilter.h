#pragma once

#include <memory>

#include "core/CJArrayStore.h"
#include "core/CJCArrayTD.h"
#include "dsp/CJFIR.h"
#include "dsp/CJOverlapSaveFilter.h"

// The receive (matched) filter of the single-carrier receivers: filters a complex block with a
// raised-cosine or root-raised-cosine pulse, or passes it through, before carrier and clock
// recovery. The taps are designed once and kept until a setting changes. The filter is circular
// over the block, so a caller that filtered drops 2 x sampleRate / symbolRate points (rounded) from
// both ends. Errors carry "CJRecvFilter::Compute" or "CJRecvFilter::CalcNumTaps" on their trail.
class CJRecvFilter {
 public:
  // Filter type codes, shared with receiver settings and capture-file modulation descriptions.
  static constexpr int kFilterNone = 0;
  static constexpr int kFilterRaisedCosine = 1;
  static constexpr int kFilterRootRaisedCosine = 2;

  // Type none, roll-off 0, 2 samples per symbol, symbol rate 0.
  CJRecvFilter() = default;

  // Each setter marks the taps for a new design only when the value really changes.
  void SetFilterType(int type);
  [[nodiscard]] int GetFilterType() const { return filterType_; }
  // The roll-off factor; true (and nothing changes) when within 0.001 of the stored value.
  bool SetAlpha(float alpha);
  // Samples per symbol; below 1 the filter derives it from the symbol rate and the block's rate.
  void SetOversampleRate(int samplesPerSymbol);
  // Symbol rate in Hz, used when the oversample rate is below 1; true (and nothing changes) when
  // within 1 Hz of the stored value.
  bool SetSymbolRate(double symbolRateHz);
  // The block to filter; not owned, read by Compute.
  void SetInput(const CJCArrayTD* block) { input_ = block; }

  // Filters the input into the output. Type none, and a block shorter than the filter, are copied
  // whole with their description; a filtered block keeps the input's sample rate, time origin,
  // centre frequency and bandwidth. Checks in order: "Null pointer to input data." (no block or no
  // samples), "Invalid sample rate for the input data.", "Unknown filter type.", "Invalid symbol
  // rate." (symbol rate needed and not above 0), "Invalid filter parameter." (filtering with alpha
  // <= 0).
  void Compute();
  // The filtered block, owned by this object; null before the first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }

  // Number of taps of a design: 0 for type none, else CJFIR's raised-cosine or root-raised-cosine
  // count. "Unknown filter type.", "Invalid oversample rate." (<= 0), "Invalid filter parameter."
  // (type 1 or 2 with alpha <= 0), in that order.
  static int CalcNumTaps(int type, float alpha, int oversampleRate);

 private:
  // The count points of the output, copied aside so that filtering into the output can read them.
  const CJComplex* CopyOfOwnOutput(int count);

  bool tapsValid_ = false;  // the taps of fir_ match the settings
  int oversampleRate_ = 2;
  float alpha_ = 0.0f;
  double symbolRateHz_ = 0.0;
  int filterType_ = kFilterNone;
  const CJCArrayTD* input_ = nullptr;
  std::unique_ptr<CJCArrayTD> output_;
  CJFIR fir_;                          // the design
  CJOverlapSaveFilter overlapSave_;    // filters with the design's taps
  CJArrayStore<CJComplex> aliasCopy_;  // the input, when it is this filter's own output
};
