/*
 * Pulls four capture values out of a text description by searching its lines for fixed attribute
 * patterns. ReadFile drives the work: it opens the named file, hands each line to the finders
 * whose value is still missing, and stops as soon as all four are held. A finder answers with an
 * empty optional for a line that does not serve, which leaves the search open for the next line.
 * Results are gathered in locals and reach the members together at the end.
 */
#include "instruments/CJReadAceXmlFile.h"

#include <climits>
#include <optional>

#include "core/CJError.h"
#include "datafiles/CJTextLineReader.h"
#include "core/CJTextNumbers.h"

namespace {

// Lines were read through a fixed buffer: a longer line is scanned piece by piece.
constexpr std::size_t kLinePieceBytes = 1023;

// Each name serves twice: Pattern builds the search text from it, and MissingMessage quotes it in
// the error.
constexpr std::string_view kSampleFrequency = "SampleFrequencyHz";
constexpr std::string_view kIsComplex = "IsComplex";
constexpr std::string_view kBytesPerSample = "BytesPerSample";
constexpr std::string_view kSampleCount = "SampleCount";

// What stands right before the value of parameter name.
std::string Pattern(std::string_view name) { return "Name=\"" + std::string(name) + "\" Value=\""; }

// The text after pattern from its first decimal digit on; none when the pattern or a digit is missing.
std::optional<std::string_view> DigitsAfter(std::string_view line, std::string_view pattern) {
  const std::size_t at = line.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  // Skips whatever stands before the number, so Value="-12.5" gives a view that starts at 12.5.
  // The view runs on to the end of the line, closing quote included.
  const std::size_t digit = line.find_first_of("0123456789", at + pattern.size());
  if (digit == std::string_view::npos) return std::nullopt;
  return line.substr(digit);
}

std::optional<double> FindDouble(std::string_view line, std::string_view pattern) {
  auto text = DigitsAfter(line, pattern);
  double value = 0.0;
  if (!text || !CJTextNumbers::ReadDouble(*text, value)) return std::nullopt;
  return value;
}

// A value beyond the range of an int counts as not found.
std::optional<int> FindInt(std::string_view line, std::string_view pattern) {
  auto text = DigitsAfter(line, pattern);
  long long value = 0;
  // No lower bound is needed, because the text starts at a digit and so has no sign. Reading into
  // 64 bits first lets 2147483648 be recognised as too large instead of wrapping.
  if (!text || !CJTextNumbers::ReadInt64(*text, value) || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<bool> FindFlag(std::string_view line, std::string_view pattern) {
  const std::size_t at = line.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  // Only the start of the rest is compared, since the closing quote and the remainder of the line
  // follow the word.
  const std::string_view value = line.substr(at + pattern.size());
  if (value.starts_with("True")) return true;
  if (value.starts_with("False")) return false;
  return std::nullopt;
}

std::string MissingMessage(std::string_view name) {
  return "The parameter \"" + std::string(name) + "\" was not found in the ACE xml file.";
}

}  // namespace

void CJReadAceXmlFile::ReadFile() {
  try {
    if (fileName_.empty()) {
      throw CJError("Programming error: file name must be set before calling ReadFile().");
    }
    CJTextLineReader reader;
    if (!reader.Open(fileName_.c_str())) throw CJError("Error opening ACE xml file.");
    reader.SetPieceBytes(kLinePieceBytes);
    std::optional<double> sampleFrequency;
    std::optional<bool> isComplex;
    std::optional<int> bytesPerSample;
    std::optional<int> sampleCount;
    const std::string sampleFrequencyPattern = Pattern(kSampleFrequency);
    const std::string isComplexPattern = Pattern(kIsComplex);
    const std::string bytesPerSamplePattern = Pattern(kBytesPerSample);
    const std::string sampleCountPattern = Pattern(kSampleCount);
    std::string_view line;
    // The test for completeness comes before Next, so no further line is read once the fourth
    // value is found.
    while (!(sampleFrequency && isComplex && bytesPerSample && sampleCount) && reader.Next(line)) {
      if (!sampleFrequency) sampleFrequency = FindDouble(line, sampleFrequencyPattern);
      if (!isComplex) isComplex = FindFlag(line, isComplexPattern);
      if (!bytesPerSample) bytesPerSample = FindInt(line, bytesPerSamplePattern);
      if (!sampleCount) sampleCount = FindInt(line, sampleCountPattern);
    }
    // With several values missing, the first one in this order is the one reported.
    if (!sampleFrequency) throw CJError(MissingMessage(kSampleFrequency));
    if (!isComplex) throw CJError(MissingMessage(kIsComplex));
    if (!bytesPerSample) throw CJError(MissingMessage(kBytesPerSample));
    if (!sampleCount) throw CJError(MissingMessage(kSampleCount));
    // The members are written only below all the checks, which is what keeps the earlier values
    // intact after a failure.
    sampleCount_ = *sampleCount;
    sampleFrequencyHz_ = *sampleFrequency;
    isComplex_ = *isComplex;
    if (*bytesPerSample == 2) dataFormat_ = CJReadAceBinFile::kFormatInt16;
    if (*bytesPerSample == 8) dataFormat_ = CJReadAceBinFile::kFormatDouble;
  }
  CJ_RETHROW_WITH("CJReadAceXmlFile::ReadFile")
}
