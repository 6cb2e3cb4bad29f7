#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles/CJFileName.h"
#include "datafiles/CJTextLineReader.h"

class CJCArrayTD;
class CJDataFileInfo;

// The line layout of a generic text capture; the numbers are stored in settings.
enum GENERIC_TXT_FORMAT : int {
  GENERIC_TXT_FORMAT_NONE = 0,
  GENERIC_TXT_FORMAT_IQ = 3,   // I and Q per line; the caller gives the sample rate
  GENERIC_TXT_FORMAT_TIQ = 5,  // time in seconds, I and Q per line; the rate comes from the times
};

// Reads capture files that other tools write as plain columns of numbers, separated by blanks, tabs
// or commas. A line is a sample line when the numbers of its layout can be read from its start; all
// other lines (headers, comments, blank lines) are passed over wherever they stand. The sample numbers
// of a block count sample lines only. The file stays open while blocks follow one another, until
// the name is set again.
class CJGenericTxtIQInputFile {
 public:
  // Replaces the name (UTF-8; empty leaves none) and forgets the last scan.
  void SetFileName(std::string_view name);
  // Takes effect at the next scan (after the name is set again once a scan is done).
  void SetLineFormat(int format) { format_ = format; }
  // Scans the file unless a scan is kept and describes it: floating-point complex samples, the rate
  // from the time column (0 for GENERIC_TXT_FORMAT_IQ) as rate and bandwidth, centre 0, and the first
  // time value in the seconds of both stamps.
  void GetFileInfo(CJDataFileInfo& info);
  // Counts the sample lines of the whole file and finds the sample rate from the time column.
  void ReadFileParams();
  // Reads sampleCount samples from startSample (zeros outside the file), or the whole file, into
  // block, whose first sample lies at startSample / rate (0 when the rate is 0). The rate is the found
  // one for GENERIC_TXT_FORMAT_TIQ and givenSampleRateHz otherwise. A start outside the 32-bit range
  // is refused.
  void ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                double givenSampleRateHz, double givenCenterFreqHz, CJCArrayTD& block);

  [[nodiscard]] std::int64_t GetNumSamples() const { return numSamples_; }
  [[nodiscard]] double GetFoundSampleRate() const { return foundSampleRateHz_; }

 private:
  [[nodiscard]] int Columns() const { return format_ == GENERIC_TXT_FORMAT_TIQ ? 3 : 2; }
  // Makes reader_ ready for a block from sample line firstSample on and returns the number of the
  // sample line it reaches next: the kept reader when it stands where the last block ended and the
  // block starts there or later, the file opened again otherwise.
  std::int64_t PrepareReader(std::int64_t firstSample);

  bool headerRead_ = false;
  std::int64_t numSamples_ = 0;
  double foundSampleRateHz_ = 0.0;
  double firstTimeSec_ = 0.0;
  int format_ = GENERIC_TXT_FORMAT_NONE;
  CJFileName name_;
  // Where the sample line after the last block read starts, so that reading block after block walks
  // the file once.
  std::int64_t nextSampleIndex_ = 0;
  std::int64_t nextSampleOffset_ = 0;
  // Kept open between blocks, with its buffer, while the blocks follow one another.
  CJTextLineReader reader_;
};
