#pragma once

#include <memory>
#include <utility>

#include "core/CJCArrayTD.h"
#include "dsp/CJCFIR.h"

// Complex low-pass filter of a whole block with one of the built-in 239-tap tables
// (FilterTables.h): type t (2 .. 20 and even 22 .. 40) passes (t + 1) % of the sample rate on each
// side of zero frequency. Circular and centred, so the block keeps its length and time origin. The
// input processing of the engine sets the type when its settings change, then for every block sets
// the input, computes and copies the output back. Errors carry "CJCLowPassFIR::Compute" on their
// trail.
class CJCLowPassFIR {
 public:
  // Type 0 (none yet): Compute refuses until a type with a table is set.
  CJCLowPassFIR() = default;

  // Stores the type; its table is loaded by the next Compute, only after a change.
  void SetFilterType(int type);
  [[nodiscard]] int GetFilterType() const { return filterType_; }
  // The block to filter; not owned, and read by Compute.
  void SetInput(const CJCArrayTD* block) { input_ = block; }
  // Filters the input into the output: the filtered samples at the input's sample rate, with its
  // time origin, centre frequency and bandwidth. "Unknown filter type." for a type without a table,
  // "Null pointer to input data." without an input; an empty input fails in the filter.
  void Compute();
  // The filtered block, owned by this object; null before the first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  // The output moved to the caller, so that no copy of a long block stays behind; the next call
  // makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput() { return std::move(output_); }

 private:
  bool tapsChanged_ = true;  // the table of filterType_ must be loaded before filtering
  int filterType_ = 0;
  const CJCArrayTD* input_ = nullptr;
  std::unique_ptr<CJCArrayTD> output_;
  CJCFIR filter_;
};
