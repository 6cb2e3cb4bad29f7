/*
 * Takes one value per symbol from the resampled frequency signal, fits the levels of the chosen
 * FSK order to these values and stores the decisions. Input, oversampling and symbol type must be
 * set before Compute. The fit is marked valid after it returns, so one that throws does not get
 * that far.
 */
#include "demod/singlecarrier/CJFSKDemod.h"

#include <vector>

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

void CJFSKDemod::SetInput(const CJFArrayTD* signal) {
  try {
    if (signal == nullptr) throw CJError("Null pointer to input data.");
    input_.Set(signal);
  }
  CJ_RETHROW_WITH("CJFSKDemod::SetInput")
}

CJFSKDemod::LevelFit CJFSKDemod::Demod2Level(std::span<float> v, std::span<float> d) {
  try {
    return FitTwoLevels(v, d);
  }
  CJ_RETHROW_WITH("CJFSKDemod::Demod2Level")
}

CJFSKDemod::LevelFit CJFSKDemod::Demod4Level(std::span<float> v, std::span<float> d) {
  try {
    return FitFourLevels(v, d);
  }
  CJ_RETHROW_WITH("CJFSKDemod::Demod4Level")
}

CJFSKDemod::LevelFit CJFSKDemod::Demod8Level(std::span<float> v, std::span<float> d) {
  try {
    return FitEightLevels(v, d);
  }
  CJ_RETHROW_WITH("CJFSKDemod::Demod8Level")
}

void CJFSKDemod::Compute() {
  try {
    ResetDecisions();
    // Must come before the switch, whose default branch takes whatever is left as FSK8.
    if (symbolType_ != SYMBOL_FSK2 && symbolType_ != SYMBOL_FSK4 && symbolType_ != SYMBOL_FSK8) {
      throw CJError("Invalid symbol type.");
    }
    const int m = CountSymbols(input_, oversample_);
    if (m == 0) return;
    std::vector<float> v = SymbolValues(input_, oversample_, 0, m);
    std::vector<float> d(v.size());
    switch (symbolType_) {
      case SYMBOL_FSK2:
        fit_ = Demod2Level(v, d);
        break;
      case SYMBOL_FSK4:
        fit_ = Demod4Level(v, d);
        break;
      default:
        fit_ = Demod8Level(v, d);
        break;
    }
    valid_ = true;
    // One value per symbol is left, so 8 MHz at 8 samples per symbol becomes 1 MHz.
    StoreDecisions(v, d, input_.GetSampleRate() / oversample_);
  }
  CJ_RETHROW_WITH("CJFSKDemod::Compute")
}
