#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/CJDateTime.h"

class CJCArrayTD;
class CJDataFileInfo;
class CJInputFile;

// What every 16-bit capture reader knows once its header was read.
struct CJCaptureHeader {
  std::int64_t numSamples = 0;
  float scaleFactor = 0.0f;
  double sampleRateHz = 0.0;
  double centerFreqHz = 0.0;
  double bandwidthHz = 0.0;
  double timeOriginSec = 0.0;
  CJDateTime dateTime;
};

// One key of a text header: a flag text, or a number after the key text.
struct CJHeaderKey {
  enum class Kind { Flag, SignedNumber, DigitNumber };
  const char* text;
  Kind kind;
  bool found = false;
  double value = 0.0;
  // A scan ends after the line on which the last stop key was found; a key that is no stop key is
  // taken only from the lines read up to then.
  bool stopKey = true;
};

// The rules the 16-bit capture readers (Xdat, SIQ, Agilent ".bin", R&S) share: file-name pairing,
// the line-by-line key scan of text headers, the date text, and cutting a block out of a file of
// little-endian 16-bit I/Q pairs.
class CJCaptureRules {
 public:
  // name cut at the last '.' of its last path component when that component, upper-cased, holds
  // one of the markers; otherwise name unchanged. Folders never take part.
  [[nodiscard]] static std::string MakeBaseFileName(std::string_view name,
                                                    std::initializer_list<const char*> markers);
  // True when the upper-cased last path component of name holds one of the markers.
  [[nodiscard]] static bool HasMarker(std::string_view name,
                                      std::initializer_list<const char*> markers);

  // "Programming error: file name must be set before calling <method>()." when name is shorter
  // than minLength.
  static void RequireFileName(std::string_view name, const char* method, std::size_t minLength = 1);
  // The number of 16-bit I/Q pairs the data file dataName holds (its length over 4);
  // CJError(openError) when it cannot be opened or its length told.
  [[nodiscard]] static std::int64_t CountSamples(const std::string& dataName,
                                                 const char* openError);
  // The description of a 16-bit capture: complex integer samples with the header's values; start
  // and reference time both the header's date.
  static void FillInfo(const CJCaptureHeader& header, CJDataFileInfo& info);

  // Scans the text file path line by line (lines longer than lineBufferBytes - 1 arrive in pieces)
  // until every stop key is found (and dateLine, when given, returned true once) or the file ends;
  // false when it cannot be opened.
  [[nodiscard]] static bool ScanHeaderFile(
      const std::string& path, int lineBufferBytes, std::vector<CJHeaderKey>& keys,
      const std::function<bool(std::string_view)>& dateLine = nullptr);
  // Tries every key not yet found on one line.
  static void ScanLine(std::string_view line, std::vector<CJHeaderKey>& keys);
  // The signal bandwidth of the Agilent headers: the width of the valid band between freqMin and
  // freqMax when both were found and it is narrower than the sample rate, else the sample rate (also
  // when the narrower value is 0).
  [[nodiscard]] static double ValidBandwidth(double sampleRateHz, const CJHeaderKey& freqMin,
                                             const CJHeaderKey& freqMax);

  // The date after keyword on line: year-month-day, separator, hour:minute:seconds; false when the
  // line holds none.
  [[nodiscard]] static bool ParseDateTime(std::string_view line, std::string_view keyword,
                                          char separator, CJDateTime& dateTime);

  // Decimal number at the start of text in the C locale; false when none converts.
  [[nodiscard]] static bool ToDouble(std::string_view text, double& value);
  [[nodiscard]] static bool ToInt(std::string_view text, int& value);
};

// Cuts blocks out of a file of little-endian 16-bit I/Q pairs. Keeps its integer buffer from one
// read to the next while the window size stays within a factor of two.
class CJInt16BlockReader {
 public:
  // Fills block with the window of an incremental read (or the whole file) from file, whose sample
  // data begin dataOffsetBytes into it, each integer times scaleFactor; throws readError when the
  // file holds fewer samples than the window needs.
  void Read(CJInputFile& file, const CJCaptureHeader& header, bool incremental,
            std::int64_t startSample, std::int32_t sampleCount, CJCArrayTD& block,
            const char* readError, std::int64_t dataOffsetBytes = 0);

 private:
  std::vector<std::int16_t> integers_;
};
