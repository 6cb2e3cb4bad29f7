#include "demod/singlecarrier/CJBTDemodHeader.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/CJError.h"
#include "dsp/CJSymbol.h"

namespace {

// Symbols in a row that open a header run.
constexpr int kRunStart = 3;
// Passes of the first carrier estimate.
constexpr int kOffsetPasses = 4;

bool InHeaderRange(double frequencyHz) {
  const double magnitude = std::abs(frequencyHz);
  return magnitude >= CJBTDemodHeader::kMinHeaderHz && magnitude <= CJBTDemodHeader::kMaxHeaderHz;
}

// Symbols first..last of the frequency values.
struct HeaderRun {
  int first = 0;
  int last = -1;
  [[nodiscard]] bool Found() const { return last >= first; }
  bool operator==(const HeaderRun&) const = default;
};

// The first run of at least three symbols whose frequency about offsetHz lies in the header range.
// The first symbol is left out: it may lie before the signal.
HeaderRun FindRun(const std::vector<float>& s, double offsetHz) {
  const int m = static_cast<int>(s.size());
  const auto inRange = [&s, offsetHz](int k) { return InHeaderRange(s[k] - offsetHz); };
  int first = 1;
  while (first <= m - kRunStart &&
         !(inRange(first) && inRange(first + 1) && inRange(first + 2))) {
    ++first;
  }
  if (first > m - kRunStart) return {};
  int last = first + kRunStart - 1;
  while (last + 1 < m && inRange(last + 1)) ++last;
  return {first, last};
}

// A first estimate of the packet's carrier offset from every symbol but the first: the midpoint
// of the mean frequencies above and below it, refined a few times from 0 Hz, so that neither the
// data's balance of ones and zeros nor an offset as large as the header floor moves it much.
// Symbols within half the floor of it (the unmodulated carrier of the ramps and of the
// enhanced-rate guard) or beyond the header range from it (noise about the burst) are left out.
// 0 without symbols on both sides.
double EstimateCarrierOffset(const std::vector<float>& s) {
  double offsetHz = 0.0;
  for (int pass = 0; pass < kOffsetPasses; ++pass) {
    double upper = 0.0;
    double lower = 0.0;
    int numUpper = 0;
    int numLower = 0;
    for (std::size_t k = 1; k < s.size(); ++k) {
      const double x = s[k] - offsetHz;
      if (std::abs(x) < CJBTDemodHeader::kMinHeaderHz / 2.0 ||
          std::abs(x) > CJBTDemodHeader::kMaxHeaderHz) {
        continue;
      }
      if (x > 0.0) {
        upper += s[k];
        ++numUpper;
      } else {
        lower += s[k];
        ++numLower;
      }
    }
    if (numUpper == 0 || numLower == 0) break;
    offsetHz = 0.5 * (upper / numUpper + lower / numLower);
  }
  return offsetHz;
}

// The deviation as Bluetooth defines it for a transmitter: the frequency that a run of equal
// symbols settles at (its 00001111 pattern), which a symbol between two equal neighbours reaches.
// The other symbols fall short, pulled in by the neighbouring Gaussian pulses and by the
// frequency converter's averaging over 7/8 of a symbol, so that the mean magnitude of all symbols
// is only 0.83-0.85 of it. The offset is the midpoint of the settled levels, free of the data's
// patterns too. values (Hz in) are normalised to the new levels, decisions stay; false, leaving
// everything alone, without settled symbols of both signs.
bool FitSettledLevels(std::span<float> values, std::span<const float> decisions,
                      FskLevelFit& fit) {
  double upper = 0.0;
  double lower = 0.0;
  int numUpper = 0;
  int numLower = 0;
  for (std::size_t k = 1; k + 1 < values.size(); ++k) {
    if (decisions[k - 1] != decisions[k] || decisions[k + 1] != decisions[k]) continue;
    if (decisions[k] > 0.0F) {
      upper += values[k];
      ++numUpper;
    } else {
      lower += values[k];
      ++numLower;
    }
  }
  if (numUpper == 0 || numLower == 0) return false;
  const double upperHz = upper / numUpper;
  const double lowerHz = lower / numLower;
  if (!(upperHz > lowerHz)) return false;
  fit.offsetHz = 0.5 * (upperHz + lowerHz);
  fit.deviationHz = 0.5 * (upperHz - lowerHz);
  double sumSquares = 0.0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    values[k] = static_cast<float>((values[k] - fit.offsetHz) / fit.deviationHz);
    const double e = static_cast<double>(values[k]) - decisions[k];
    sumSquares += e * e;
  }
  fit.errorHz = std::sqrt(sumSquares / static_cast<double>(values.size())) * fit.deviationHz;
  return true;
}

// The two-level fit of the run's symbols: their values normalised into v, decided into d.
FskLevelFit FitRun(const std::vector<float>& s, const HeaderRun& run, std::vector<float>& v,
                   std::vector<float>& d) {
  v.assign(s.begin() + run.first, s.begin() + run.last + 1);
  d.assign(v.size(), 0.0F);
  return CJBTDemodHeader::Demod2Level(v, d);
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
    const std::vector<float> s = SymbolValues(input_, oversample_, 0, m);
    // The range is judged about the packet's own carrier offset, which the transmitter may leave
    // as large as 75 kHz: first as the whole burst gives it, then as the run found gives it,
    // about which the run may reach further.
    HeaderRun run = FindRun(s, EstimateCarrierOffset(s));
    if (!run.Found()) return;
    std::vector<float> v;
    std::vector<float> d;
    fit_ = FitRun(s, run, v, d);
    const HeaderRun refined = FindRun(s, fit_.offsetHz);
    if (refined.Found() && refined != run) {
      run = refined;
      fit_ = FitRun(s, run, v, d);
    }
    std::vector<float> raw(s.begin() + run.first, s.begin() + run.last + 1);
    if (FitSettledLevels(raw, d, fit_)) v = std::move(raw);
    symbolType_ = SYMBOL_FSK2;
    firstSymbol_ = run.first;
    valid_ = fit_.deviationHz / 3.0 > fit_.errorHz;
    StoreDecisions(v, d, input_.GetSampleRate() / oversample_);
  }
  CJ_RETHROW_WITH("CJBTDemodHeader::Compute")
}
