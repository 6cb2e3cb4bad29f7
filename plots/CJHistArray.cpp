/*
 * Sorts float values into evenly spaced bins, on a linear or log10 scale, and derives shares and
 * cumulative shares from the counts. One of the two bin setters comes first, then MakeHistogram,
 * which sizes the arrays and fills them through CountBins, FindBin and NormaliseCounts; MakeCDF or
 * MakeCCDF may then rework that result. The copy and file methods recompute centres and edges from
 * the stored bin settings, so changing those settings after counting relabels bins already
 * counted.
 */
#include "plots/CJHistArray.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <numeric>
#include <string>
#include <system_error>

#include "core/CJDArray.h"
#include "core/CJError.h"
#include "core/CJFArray.h"
#include "datafiles/CJAtomicFileWriter.h"

namespace {

constexpr char kHistCreateFileMessage[] = "Error creating histogram txt file.";
constexpr char kHistOneBinMessage[] = "Start bin, stop bin and bin width yield one bin or less.";
constexpr int kHistEdgeDecimals = 3;
constexpr int kHistProbabilityDecimals = 6;

// A number as "%.<decimals>f" writes it in the C locale, whatever locale the process runs in.
void AppendHistNumber(std::string& line, double value, int decimals) {
  // The largest double has 309 digits before the point, so sign, point and six decimals still fit
  // in 400 characters.
  std::array<char, 400> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  if (error == std::errc()) line.append(text.data(), end);
}

}  // namespace

// The values are stored unchecked; MakeHistogram rejects a bad width or range.
void CJHistArray::SetLinearBins(double startValue, double stopValue, double widthValue) {
  logBins_ = false;
  startBin_ = startValue;
  stopBin_ = stopValue;
  binWidth_ = widthValue;
}

void CJHistArray::SetLogBins(double startValue, double stopValue, std::int32_t binsPerDecade) {
  logBins_ = true;
  startBin_ = startValue;
  stopBin_ = stopValue;
  binsPerDecade_ = binsPerDecade;
}

void CJHistArray::Clear() {
  counts_.clear();
  probabilities_.clear();
  numBins_ = 0;
  totalCount_ = 0;
}

void CJHistArray::Set(const CJHistArray& other) {
  try {
    if (&other == this) return;
    // An empty source is refused before anything is copied, so this histogram keeps its contents.
    if (other.counts_.empty()) throw CJError("Null pointer to input data.");
    counts_ = other.counts_;
    probabilities_ = other.probabilities_;
    numBins_ = other.numBins_;
    totalCount_ = other.totalCount_;
    binsPerDecade_ = other.binsPerDecade_;
    logBins_ = other.logBins_;
    startBin_ = other.startBin_;
    stopBin_ = other.stopBin_;
    binWidth_ = other.binWidth_;
    logBinWidth_ = other.logBinWidth_;
  }
  CJ_RETHROW_WITH("CJHistArray::Set")
}

int CJHistArray::CountBins() const {
  // The count is decided in double: a range that is no number, or one too large to count, cannot
  // wrap into a small integer.
  const double m = logBins_ ? std::trunc((std::log10(stopBin_) - std::log10(startBin_)) * binsPerDecade_)
                            : std::round((stopBin_ - startBin_) / binWidth_);
  // Negated so that a NaN, which fails every comparison, is rejected too. Linear bins from 0 to 10
  // of width 0.5 give m = 20 and so 21 bins, as both end centres count.
  if (!(m >= 1.0)) throw CJError(kHistOneBinMessage);
  if (m >= static_cast<double>(INT_MAX)) throw CJError(QERR_ALLOC);
  return static_cast<int>(m) + 1;
}

// Dividing the distance from the lower edge of bin 0 by the width gives the bin as the whole part.
// With start 0 and width 0.5 the lower edge is -0.25, so 0.25 gives position 1 and falls into bin
// 1, while 0.24 gives 0.98 and stays in bin 0. On the log scale a value of 0 becomes minus
// infinity and lands in bin 0.
bool CJHistArray::FindBin(float value, double lowerEdge, double width, int& bin) const {
  const double v = logBins_ ? std::log10(std::fabs(static_cast<double>(value))) : static_cast<double>(value);
  const double position = (v - lowerEdge) / width;
  if (std::isnan(position)) return false;
  // Both ends are compared as doubles before the cast, because converting an infinite or too large
  // double to int is undefined.
  if (position < 0.0) {
    bin = 0;
  } else if (position >= static_cast<double>(numBins_)) {
    bin = numBins_ - 1;
  } else {
    bin = static_cast<int>(position);
  }
  return true;
}

void CJHistArray::MakeHistogram(const CJFArray& values) {
  try {
    if (logBins_ && binsPerDecade_ < 1) throw CJError("Invalid number of bins per decade for creating a histogram.");
    if (!logBins_ && !(binWidth_ > 0.0)) throw CJError("Invalid bin width for creating a histogram.");
    Clear();
    // Without values the range is not examined, so a bad start or stop goes unreported here.
    if (values.GetNumPoints() == 0) return;
    const int n = CountBins();
    // CountBins returns at least 2, so the divisor is never 0. The width is refitted to put the
    // last centre on stop: 1 to 50 at 10 per decade gives 17 bins of about 0.106 decades instead
    // of 0.1.
    if (logBins_) logBinWidth_ = (std::log10(stopBin_) - std::log10(startBin_)) / (n - 1);
    counts_.assign(static_cast<std::size_t>(n), 0);
    probabilities_.assign(static_cast<std::size_t>(n), 0.0F);
    // Must be set before the loop, since FindBin uses it to limit the bin.
    numBins_ = n;
    const double width = logBins_ ? logBinWidth_ : binWidth_;
    const double lowerEdge = (logBins_ ? std::log10(startBin_) : startBin_) - width / 2.0;
    std::int64_t total = 0;
    for (const float value : values.GetSpan()) {
      int bin = 0;
      if (!FindBin(value, lowerEdge, width, bin)) continue;
      ++counts_[static_cast<std::size_t>(bin)];
      ++total;
    }
    NormaliseCounts(total);
  } catch (CJError& error) {
    // A failure leaves the histogram empty rather than half filled.
    Clear();
    error.AddToCallStack("CJHistArray::MakeHistogram");
    throw;
  } catch (const std::bad_alloc&) {
    Clear();
    throw CJError(QERR_ALLOC, "CJHistArray::MakeHistogram");
  }
}

void CJHistArray::NormaliseCounts(std::int64_t total) {
  // The stored total stops at the 32-bit maximum, while the scale below uses the full count.
  totalCount_ = static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
  const float scale = total == 0 ? 0.0F : 1.0F / static_cast<float>(total);
  for (std::size_t i = 0; i < counts_.size(); ++i) probabilities_[i] = static_cast<float>(counts_[i]) * scale;
}

void CJHistArray::MakeCDF() {
  if (counts_.empty() || numBins_ == 0) return;
  // The sums replace the counts, so a second call would sum the sums: call this or MakeCCDF once
  // per MakeHistogram. Counts 1, 3, 4 become 1, 4, 8 and the probabilities 0.125, 0.5, 1.
  std::partial_sum(counts_.begin(), counts_.end(), counts_.begin());
  const std::int32_t last = counts_.back();
  const float scale = last == 0 ? 0.0F : 1.0F / static_cast<float>(last);
  for (std::size_t i = 0; i < counts_.size(); ++i) probabilities_[i] = static_cast<float>(counts_[i]) * scale;
}

void CJHistArray::MakeCCDF() {
  if (counts_.empty() || numBins_ == 0) return;
  MakeCDF();
  // The complement touches the probabilities alone; the counts stay cumulative. Shares 0.125, 0.5,
  // 1 become 0.875, 0.5, 0.
  for (float& p : probabilities_) p = 1.0F - p;
}

// Scale last: MakeCDF and MakeCCDF recompute the probabilities from the counts and so drop an
// earlier factor.
void CJHistArray::ScaleProbabilities(float factor) {
  for (float& p : probabilities_) p *= factor;
}

std::unique_ptr<CJDArray> CJHistArray::MakeCopyOfBins() const {
  try {
    if (numBins_ == 0) throw CJError("Null pointer to data.");
    auto bins = std::make_unique<CJDArray>();
    double* centre = bins->SetSizeForOverwrite(numBins_);
    for (int i = 0; i < numBins_; ++i) {
      // Logarithmic centres are evenly spaced in the exponent, so they are raised back to data
      // values here.
      centre[i] = logBins_ ? std::pow(10.0, std::log10(startBin_) + i * logBinWidth_) : startBin_ + i * binWidth_;
    }
    return bins;
  }
  CJ_RETHROW_WITH("CJHistArray::MakeCopyOfBins")
}

std::unique_ptr<CJFArray> CJHistArray::MakeCopyOfBinProbabilities() const {
  try {
    if (probabilities_.empty()) throw CJError("Null pointer to data.");
    auto copy = std::make_unique<CJFArray>();
    copy->Set(probabilities_.data(), numBins_);
    return copy;
  }
  CJ_RETHROW_WITH("CJHistArray::MakeCopyOfBinProbabilities")
}

void CJHistArray::WriteToTxtFile(const std::filesystem::path& fileName) const {
  try {
    if (fileName.empty()) throw CJError("Null pointer to output file name.");
    // The whole text is built before the writer is created; an empty histogram yields just this
    // header.
    std::string text = "Power Above Average (dB)\tProbability\r\n";
    for (int j = 0; j < numBins_; ++j) {
      // The upper edge of bin j, on the scale the bins were made on.
      const double edge = logBins_ ? std::pow(10.0, std::log10(startBin_) + (j + 0.5) * logBinWidth_)
                                   : startBin_ + (j + 0.5) * binWidth_;
      AppendHistNumber(text, edge, kHistEdgeDecimals);
      text += '\t';
      AppendHistNumber(text, probabilities_[static_cast<std::size_t>(j)], kHistProbabilityDecimals);
      text += "\r\n";
    }
    CJAtomicFileWriter file(fileName.string(), kHistCreateFileMessage);
    file.Write(text, kHistCreateFileMessage);
    file.Commit(kHistCreateFileMessage);
  }
  CJ_RETHROW_WITH("CJHistArray::WriteToTxtFile")
}
