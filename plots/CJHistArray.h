#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

class CJDArray;
class CJFArray;

// Counts the values of a float array into bins and turns the counts into bin probabilities, a
// cumulative (CDF) or a complementary cumulative distribution (CCDF).
//
// Linear bins have a fixed width: bin i holds the values from start + (i - 0.5) width up to but not
// including start + (i + 0.5) width, so start and stop are the centres of the first and last bin.
// Logarithmic bins have a fixed number per decade and bin |v| in the same way on log10. The two outer
// bins also take everything beyond them; values that are not a number are not counted.
//
// Empty (no bins) until MakeHistogram counted at least one value. MakeCDF works on the counts in
// place, so an owner that needs both distributions keeps copies made with Set. Every failure is a
// CJError with "CJHistArray::<Method>" on its trail.
class CJHistArray {
 public:
  CJHistArray() = default;
  CJHistArray(const CJHistArray&) = delete;
  CJHistArray& operator=(const CJHistArray&) = delete;

  // Bins of widthValue from the centre startValue to the centre stopValue (rounded to whole bins).
  void SetLinearBins(double startValue, double stopValue, double widthValue);
  // binsPerDecade bins in each decade from startValue to stopValue (both above 0).
  void SetLogBins(double startValue, double stopValue, std::int32_t binsPerDecade);

  // Copies the other's bins, counts and probabilities: "Null pointer to input data." when it has no
  // counts.
  void Set(const CJHistArray& other);
  // Counts values anew: "Invalid bin width for creating a histogram.", "Invalid number of bins per
  // decade for creating a histogram.", "Start bin, stop bin and bin width yield one bin or less.";
  // no values leave the histogram empty.
  void MakeHistogram(const CJFArray& values);
  // Counts become cumulative; probability i is the share of values below the upper edge of bin i.
  void MakeCDF();
  // MakeCDF, then probability i is the share of values at or above the upper edge of bin i.
  void MakeCCDF();
  // Frees the counts and probabilities: the histogram is empty (its bins' settings stay).
  void Clear();
  // Every probability times factor (a percentage from a share).
  void ScaleProbabilities(float factor);

  // The bin centres and the probabilities, owned by the caller: "Null pointer to data." when empty.
  [[nodiscard]] std::unique_ptr<CJDArray> MakeCopyOfBins() const;
  [[nodiscard]] std::unique_ptr<CJFArray> MakeCopyOfBinProbabilities() const;

  // A header line, then per bin its upper edge and its probability, tab-separated, lines ending in
  // CR LF, numbers in the C locale. The file appears whole or not at all: "Null pointer to output file
  // name.", "Error creating histogram txt file.".
  void WriteToTxtFile(const std::filesystem::path& fileName) const;

  [[nodiscard]] double GetStartBin() const { return startBin_; }
  [[nodiscard]] double GetBinWidth() const { return binWidth_; }
  [[nodiscard]] double GetLogBinWidth() const { return logBinWidth_; }  // decades
  [[nodiscard]] int GetNumBins() const { return numBins_; }
  [[nodiscard]] std::int32_t GetTotalCount() const { return totalCount_; }
  [[nodiscard]] std::span<const std::int32_t> GetCounts() const { return counts_; }
  [[nodiscard]] std::span<const float> GetProbabilities() const { return probabilities_; }

 private:
  // The number of bins of the range in force.
  [[nodiscard]] int CountBins() const;
  // The bin of one value; none for a value that is not a number.
  [[nodiscard]] bool FindBin(float value, double lowerEdge, double width, int& bin) const;
  // Probabilities = counts / total, or all 0 when the total is 0.
  void NormaliseCounts(std::int64_t total);

  bool logBins_ = false;
  std::int32_t binsPerDecade_ = 0;
  double startBin_ = 0.0;
  double stopBin_ = 0.0;
  double binWidth_ = 0.0;
  double logBinWidth_ = 0.0;
  int numBins_ = 0;
  std::int32_t totalCount_ = 0;
  std::vector<std::int32_t> counts_;
  std::vector<float> probabilities_;
};
