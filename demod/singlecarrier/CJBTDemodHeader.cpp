#include "demod/singlecarrier/CJBTDemodHeader.h"

#include <cmath>
#include <vector>

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

namespace {

// Symbols in a row that open a header run.
constexpr int kRunStart = 3;

bool InHeaderRange(float frequencyHz) {
  const double magnitude = std::abs(static_cast<double>(frequencyHz));
  return magnitude >= CJBTDemodHeader::kMinHeaderHz && magnitude <= CJBTDemodHeader::kMaxHeaderHz;
}

}  // namespace

void CJBTDemodHeader::SetInput(const CJFArrayTD* signal) {
  try {
    if (signal == nullptr) throw CJError("Null pointer to input data.");
    input_.Set(signal);
  }
  CJ_RETHROW_WITH("CJBTDemodHeader::SetInput")
}

FskLevelFit CJBTDemodHeader::Demod2Level(std::span<float> v, std::span<float> d) {
  try {
    return FitTwoLevels(v, d);
  }
  CJ_RETHROW_WITH("CJBTDemodHeader::Demod2Level")
}

void CJBTDemodHeader::Compute() {
  try {
    ResetDecisions();
    symbolType_ = 0;
    firstSymbol_ = 0;
    const int m = CountSymbols(input_, oversample_);
    if (m < kRunStart + 1) return;
    const auto inRange = [this](int k) {
      return InHeaderRange(input_.GetData()[static_cast<std::size_t>(k) * oversample_]);
    };
    // The first symbol is left out: it may lie before the signal.
    int first = 1;
    while (first <= m - kRunStart &&
           !(inRange(first) && inRange(first + 1) && inRange(first + 2))) {
      ++first;
    }
    if (first > m - kRunStart) return;
    int last = first + kRunStart - 1;
    while (last + 1 < m && inRange(last + 1)) ++last;

    std::vector<float> v = SymbolValues(input_, oversample_, first, last - first + 1);
    std::vector<float> d(v.size());
    fit_ = Demod2Level(v, d);
    symbolType_ = SYMBOL_FSK2;
    firstSymbol_ = first;
    valid_ = fit_.deviationHz / 3.0 > fit_.errorHz;
    StoreDecisions(v, d, input_.GetSampleRate() / oversample_);
  }
  CJ_RETHROW_WITH("CJBTDemodHeader::Compute")
}
