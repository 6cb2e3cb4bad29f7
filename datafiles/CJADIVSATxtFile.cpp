/*
 * Reads sample blocks from text files that carry a header, and writes blocks back in such a form.
 * Reading goes through the shared scanner, which gets its line parser and error messages from one
 * layout constant. The header is kept between calls and must have been read before the data is
 * asked for; a new name makes it invalid. Writing needs just the name and the block: it builds the
 * header from the block's own rate, frequencies and origin, then sends the samples through a
 * writer that is committed last.
 */
#include "datafiles/CJADIVSATxtFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/NumberText.h"
#include "datafiles/CJAtomicFileWriter.h"
#include "datafiles/CJDataFileInfo.h"
#include "core/CJTextNumbers.h"
#include "datafiles/CJVSATxtScan.h"

namespace {

// Above this magnitude a file holds 16-bit codes rather than unit-scaled values.
constexpr float kLargestUnitValue = 10.0f;
// Code 32767 becomes 1.0, and -32768 lands just below -1.0.
constexpr float kCodeScale = 1.0f / 32767.0f;

// Two numbers apart by commas or blanks.
bool ReadDataLine(std::string_view line, float& i, float& q) {
  double values[2];
  if (!CJTextNumbers::ReadLeading(line, values, 2)) return false;
  i = static_cast<float>(values[0]);
  q = static_cast<float>(values[1]);
  return true;
}

constexpr CJVSATxtLayout kLayout = {
    ReadDataLine,
    "The parameter \"XDelta\" was not found in the ADI VSA txt file.",
    "No valid data found in ADI VSA txt file.",
};

// printf "%.*E".
std::string ScientificUpper(double value, int decimals) {
  std::string text = FormatScientific(value, decimals);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return text;
}

// printf "%e" of one value onto text.
void AppendScientific(std::string& text, float value) {
  // The longest finite float text, such as -3.402823e+38, has 13 characters, so the buffer cannot
  // run out and the result's error code needs no check. No terminating zero is written, hence the
  // append up to the returned end.
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                    std::chars_format::scientific, 6);
  text.append(digits, result.ptr);
}

}  // namespace

void CJADIVSATxtFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
}

void CJADIVSATxtFile::ReadHeader() {
  try {
    // Cleared first so that a failed read leaves no earlier header in force; ReadData then refuses
    // to run.
    headerRead_ = false;
    CJCaptureRules::RequireFileName(name_.Get(), "ReadHeader");
    header_ = CJVSATxtScan::ReadHeader(name_.Get(), kLayout, timeUnit_, "Error opening ADI txt file.");
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJADIVSATxtFile::ReadHeader")
}

void CJADIVSATxtFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    // Read afresh on each call, which also meets ReadData's need for a header.
    ReadHeader();
    info = CJDataFileInfo::FloatingPointComplex(header_.numSamples, header_.sampleRateHz,
                                                header_.centerFreqHz, header_.sampleRateHz);
  }
  CJ_RETHROW_WITH("CJADIVSATxtFile::GetFileInfo")
}

void CJADIVSATxtFile::ReadData(CJCArrayTD& block) {
  try {
    CJCaptureRules::RequireFileName(name_.Get(), "ReadData");
    if (!headerRead_) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for ADI VSA "
          "txt files.");
    }
    CJVSATxtScan::ReadData(name_.Get(), kLayout, header_, "Error opening ADI VSA txt file.", block);
    const std::span<CJComplex> points = block.GetSpan();
    // The largest part found decides for the whole block, so all samples keep their proportions. A
    // peak of 8 or exactly 10 leaves the values alone; a peak of 16383.5 scales to 0.5.
    float largest = 0.0f;
    for (const CJComplex& p : points) largest = std::max({largest, std::fabs(p.re), std::fabs(p.im)});
    if (largest > kLargestUnitValue) {
      for (CJComplex& p : points) p = CJComplex{p.re * kCodeScale, p.im * kCodeScale};
    }
  }
  CJ_RETHROW_WITH("CJADIVSATxtFile::ReadData")
}

void CJADIVSATxtFile::WriteToFile(const CJCArrayTD& array) const {
  try {
    CJCaptureRules::RequireFileName(name_.Get(), "WriteToFile");
    const double rateHz = array.GetSampleRate();
    // 1 / rate would write an XDelta that no reader can take back.
    if (!(rateHz > 0.0)) throw CJError("Invalid sample rate.");
    const double centerHz = array.GetCenterFreq();
    // A block without a bandwidth gets the full rate: centre 100 MHz and rate 10 MHz give valid
    // limits of 95 and 105 MHz.
    const double widthHz = array.GetBandwidth() > 0.0 ? array.GetBandwidth() : rateHz;
    const double originSec = array.GetTimeOrigin();
    // XDelta is the sample period, so 100 MHz is written as 1.000000000E-08. XStart is the negated
    // origin; zero is written apart because negating it would print a minus sign.
    const std::string header =
        "InputZoom\tTRUE\r\nInputCenter\t" + FormatFixed(centerHz, 1) + "\r\nXDelta\t" +
        ScientificUpper(1.0 / rateHz, 9) + "\r\nXDomain\t2\r\nXUnit\tSec\r\nFreqValidMax\t" +
        FormatFixed(centerHz + widthHz / 2.0, 1) + "\r\nFreqValidMin\t" +
        FormatFixed(centerHz - widthHz / 2.0, 1) + "\r\nXStart\t" +
        (originSec == 0.0 ? std::string("0.0") : ScientificUpper(-originSec, 9)) + "\r\nY\r\n";

    CJAtomicFileWriter writer(name_.Get(), "Error creating ADI VSA txt file.");
    const auto write = [&](const std::string& text, const char* failureMessage) {
      writer.Write(std::as_bytes(std::span<const char>(text.data(), text.size())), failureMessage);
    };
    write(header, "Error writing header to ADI VSA txt file.");
    constexpr char kDataMessage[] = "Error writing data to ADI VSA txt file.";
    // Lines are gathered to about 64 KiB to spare a write per sample; the write after the loop
    // takes the remainder.
    constexpr std::size_t kFlushBytes = 1 << 16;
    std::string lines;
    for (const CJComplex& point : array.GetSpan()) {
      AppendScientific(lines, point.re);
      lines += ',';
      AppendScientific(lines, point.im);
      lines += "\r\n";
      if (lines.size() >= kFlushBytes) {
        write(lines, kDataMessage);
        lines.clear();
      }
    }
    write(lines, kDataMessage);
    writer.Commit(kDataMessage);
  }
  CJ_RETHROW_WITH("CJADIVSATxtFile::WriteToFile")
}
