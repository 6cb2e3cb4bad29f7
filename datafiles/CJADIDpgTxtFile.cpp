/*
 * Turns a text file of bare numbers, one per line, into a block of complex samples in two passes.
 * The first pass counts the lines that parse as numbers and keeps half that count as the number of
 * samples; the second opens the file again and fills a block of that length in the chosen layout.
 * Both the information and the data request start the first pass themselves when no count is kept,
 * and setting a name discards the count.
 */
#include "datafiles/CJADIDpgTxtFile.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJReadWindow.h"
#include "datafiles/CJTextLineReader.h"
#include "core/CJTextNumbers.h"

namespace {

constexpr char kDpgOpenMessage[] = "Error opening input file.";
constexpr char kDpgReadMessage[] = "Error reading data from file.";
// The tools' 1024-byte line buffer, its terminating zero taken off.
constexpr std::size_t kPieceBytes = 1023;
constexpr double kBandwidthPerRate = 0.8;

void Open(CJTextLineReader& reader, const CJFileName& name) {
  if (!reader.Open(name.CStr())) throw CJError(kDpgOpenMessage);
  reader.SetPieceBytes(kPieceBytes);
}

bool ReadNumber(std::string_view line, double& value) {
  return CJTextNumbers::ReadDouble(line, value);
}

}  // namespace

void CJADIDpgTxtFile::SetFileName(std::string_view name) {
  name_.Set(name);
  paramsRead_ = false;
}

void CJADIDpgTxtFile::SetFileSampleRate(double sampleRateHz) {
  try {
    // Written as a negated comparison so that NaN is refused as well; a test for 0 or less would
    // let it through.
    if (!(sampleRateHz > 0.0)) throw CJError("Sample rate being set to an invalid value.");
    sampleRateHz_ = sampleRateHz;
  }
  CJ_RETHROW_WITH("CJADIDpgTxtFile::SetFileSampleRate")
}

void CJADIDpgTxtFile::ReadFileParams() {
  try {
    if (!name_.IsSet()) {
      throw CJError("Programming error: File name must be set before calling ReadFileParams().");
    }
    CJTextLineReader reader;
    Open(reader, name_);
    std::int64_t numbers = 0;
    double value = 0.0;
    std::string_view line;
    while (reader.Next(line)) {
      if (ReadNumber(line, value)) ++numbers;
    }
    if (numbers < 2) throw CJError("No valid data found in input file.");
    // Whole-number division: 7 number lines give 3 samples, and the check above ensures at least
    // one.
    numSamples_ = numbers / 2;
    bandwidthHz_ = kBandwidthPerRate * sampleRateHz_;
    paramsRead_ = true;
  }
  CJ_RETHROW_WITH("CJADIDpgTxtFile::ReadFileParams")
}

void CJADIDpgTxtFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    if (!paramsRead_) ReadFileParams();
    info = CJDataFileInfo::FloatingPointComplex(numSamples_, sampleRateHz_, centerFreqHz_,
                                                bandwidthHz_);
  }
  CJ_RETHROW_WITH("CJADIDpgTxtFile::GetFileInfo")
}

void CJADIDpgTxtFile::ReadData(CJCArrayTD& block) {
  try {
    if (!paramsRead_) ReadFileParams();
    CJTextLineReader reader;
    Open(reader, name_);
    const CJReadWindow window = CJReadWindow::Make(false, 0, 0, numSamples_);
    const int count = window.samplesToRead;
    window.Fill(block, sampleRateHz_, 0.0, [&](CJComplex* points) {
      std::string_view line;
      double value = 0.0;
      // Passes over lines that hold no number, as the counting pass did, and throws when the file
      // ends before the block is full.
      const auto nextNumber = [&] {
        while (reader.Next(line)) {
          if (ReadNumber(line, value)) return static_cast<float>(value) * valueScale_;
        }
        throw CJError(kDpgReadMessage);
      };
      // With the numbers 1 to 6 the samples are (1, 4), (2, 5) and (3, 6).
      if (layout_ == DpgLayout::Blocked) {
        for (int k = 0; k < count; ++k) points[k].re = nextNumber();
        for (int k = 0; k < count; ++k) points[k].im = nextNumber();
        return;
      }
      for (int k = 0; k < count;) {
        points[k].re = nextNumber();
        // The quadrature value must stand on the very next line; otherwise this in-phase value is
        // dropped and the search starts again.
        if (!reader.Next(line)) throw CJError(kDpgReadMessage);
        if (ReadNumber(line, value)) points[k++].im = static_cast<float>(value) * valueScale_;
      }
    });
    block.SetCenterFreq(centerFreqHz_);
    block.SetBandwidth(bandwidthHz_);
  }
  CJ_RETHROW_WITH("CJADIDpgTxtFile::ReadData")
}
