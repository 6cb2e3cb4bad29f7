#pragma once

#include "core/CJCArrayTD.h"

// The block an OFDM receiver manager measures in a run: its input block as it came, or the rate
// changer's output (CJOFDMRateChanger::Change hands back one or the other). It holds which of the
// two it is rather than a pointer to the input, so that it never refers to an input block that has
// been replaced since.
class CJOFDMWorkingBlock {
 public:
  // Records the block that the rate changer handed back for input.
  void Set(const CJCArrayTD& changed, const CJCArrayTD& input) {
    isInput_ = &changed == &input;
    changed_ = isInput_ ? nullptr : &changed;
  }
  void Clear() {
    isInput_ = false;
    changed_ = nullptr;
  }
  // The block, given the manager's current input; null when nothing was recorded.
  [[nodiscard]] const CJCArrayTD* Get(const CJCArrayTD* input) const {
    return isInput_ ? input : changed_;
  }

 private:
  bool isInput_ = false;
  const CJCArrayTD* changed_ = nullptr;  // the rate changer's output, when it changed the block
};
