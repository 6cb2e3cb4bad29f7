/*
 * Reads columns of numbers in two stages. A scan of the whole file counts the sample lines,
 * derives the rate and notes where the first sample line starts; GetFileInfo and ReadData run it
 * while headerRead_ is false. ReadData then walks forward to the wanted line, fills the block and
 * notes the line after it, so that the following block can go on from there. The line format must
 * be set before the scan.
 */
#include "datafiles/CJGenericTxtIQInputFile.h"

#include <limits>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJReadWindow.h"
#include "datafiles/CJTextLineReader.h"
#include "core/CJTextNumbers.h"

namespace {
constexpr char kGenericTxtOpenMessage[] = "Error opening input file.";
constexpr char kGenericTxtReadMessage[] = "Error reading data from file.";
}  // namespace

// nextSampleIndex_ and nextSampleOffset_ may keep old values here, because the scan that
// headerRead_ now forces sets both.
void CJGenericTxtIQInputFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
  reader_.Close();
}

// With 300 noted as the next sample line, a block from 500 on starts at 300 and leaves 200 lines
// for ReadData to pass over; a block from 100 on starts at the top of the file, and 0 is returned.
std::int64_t CJGenericTxtIQInputFile::PrepareReader(std::int64_t firstSample) {
  // Sample lines before the block are passed over from the nearest known line on.
  const bool fromNext = nextSampleIndex_ <= firstSample;
  // The offsets differ after a scan, or after a read that failed part way; the file is then opened
  // again and sought to the last noted line.
  if (fromNext && reader_.IsOpen() && reader_.Offset() == nextSampleOffset_) {
    return nextSampleIndex_;
  }
  // Opened again rather than sought, so that a file rewritten since is read as it is now.
  if (!reader_.Open(name_.CStr())) throw CJError(kGenericTxtOpenMessage);
  if (!fromNext) return 0;
  reader_.Seek(nextSampleOffset_);
  return nextSampleIndex_;
}

void CJGenericTxtIQInputFile::ReadFileParams() {
  try {
    if (!name_.IsSet()) {
      throw CJError("Programming error: File name must be set before calling ReadFileParams().");
    }
    if (format_ != GENERIC_TXT_FORMAT_IQ && format_ != GENERIC_TXT_FORMAT_TIQ) {
      throw CJError("Programming error: Data format be set before calling ReadFileParams().");
    }
    // The scan leaves the reader at the end; the first block opens the file again.
    if (!reader_.Open(name_.CStr())) throw CJError(kGenericTxtOpenMessage);
    if (reader_.Size() < 0) throw CJError("Error determining total file size.");
    const int columns = Columns();
    std::int64_t count = 0;
    std::int64_t firstOffset = 0;
    double firstTime = 0.0;
    double lastTime = 0.0;
    double values[3];
    std::string_view line;
    for (std::int64_t offset = reader_.Offset(); reader_.Next(line); offset = reader_.Offset()) {
      if (!CJTextNumbers::ReadLeading(line, values, columns)) continue;
      if (count == 0) {
        firstOffset = offset;
        firstTime = values[0];
      }
      lastTime = values[0];
      ++count;
    }
    if (count == 0) throw CJError("No valid data found in input file.");
    double rate = 0.0;
    if (format_ == GENERIC_TXT_FORMAT_TIQ) {
      // Also refuses a single sample line, whose first and last times are equal, and NaN.
      if (!(lastTime > firstTime)) throw CJError("Invalid time values in input file.");
      // N lines span N - 1 intervals: 1001 lines from 0 s to 0.001 s give 1000 / 0.001 = 1 MHz.
      rate = static_cast<double>(count - 1) / (lastTime - firstTime);
    } else {
      firstTime = 0.0;
    }
    // Stored only after the checks above have passed, so a failed scan leaves the earlier values
    // alone.
    numSamples_ = count;
    foundSampleRateHz_ = rate;
    firstTimeSec_ = firstTime;
    nextSampleIndex_ = 0;
    nextSampleOffset_ = firstOffset;
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJGenericTxtIQInputFile::ReadFileParams")
}

void CJGenericTxtIQInputFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    if (!headerRead_) ReadFileParams();
    info = CJDataFileInfo::FloatingPointComplex(numSamples_, foundSampleRateHz_, 0.0,
                                                foundSampleRateHz_);
    info.startTime.seconds = firstTimeSec_;
    info.referenceTime.seconds = firstTimeSec_;
  }
  CJ_RETHROW_WITH("CJGenericTxtIQInputFile::GetFileInfo")
}

void CJGenericTxtIQInputFile::ReadData(bool incremental, std::int64_t startSample,
                                       std::int32_t sampleCount, double givenSampleRateHz,
                                       double givenCenterFreqHz, CJCArrayTD& block) {
  try {
    if (!headerRead_) ReadFileParams();
    if (incremental && (startSample < std::numeric_limits<std::int32_t>::min() ||
                        startSample > std::numeric_limits<std::int32_t>::max())) {
      throw CJError("The start sample is outside the range of text files.");
    }
    const double rate =
        format_ == GENERIC_TXT_FORMAT_TIQ ? foundSampleRateHz_ : givenSampleRateHz;
    const CJReadWindow window = CJReadWindow::Make(incremental, startSample, sampleCount, numSamples_);
    std::int64_t index = PrepareReader(window.firstSample);
    window.Fill(block, rate, 0.0, [&](CJComplex* points) {
      const int columns = Columns();
      const int iColumn = columns - 2;
      double values[3];
      std::string_view line;
      int stored = 0;
      while (stored < window.samplesToRead) {
        if (!reader_.Next(line)) throw CJError(kGenericTxtReadMessage);
        if (!CJTextNumbers::ReadLeading(line, values, columns)) continue;
        // The index counts each sample line, passed over or stored, and so ends on the line after
        // the block.
        if (index++ < window.firstSample) continue;
        points[stored].re = static_cast<float>(values[iColumn]);
        points[stored].im = static_cast<float>(values[iColumn + 1]);
        ++stored;
      }
      nextSampleIndex_ = index;
      nextSampleOffset_ = reader_.Offset();
    });
    // A rate of 0 gives no time axis; the block then starts at 0.
    block.SetTimeOrigin(rate > 0.0 ? static_cast<double>(window.startSample) / rate : 0.0);
    block.SetCenterFreq(givenCenterFreqHz);
    block.SetBandwidth(foundSampleRateHz_);
  }
  CJ_RETHROW_WITH("CJGenericTxtIQInputFile::ReadData")
}
