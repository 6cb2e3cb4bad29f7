#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJModFileInfo.h"

// What the input dialogs show of a capture file before it is chosen: its header (duration, number of
// samples, time origin, sample rate, centre frequency) and the signal description that a version-2
// ".iqbin" file carries. The file type is the data manager's own (CJMultiDataMgr::GetFileTypeFromName),
// and the header is read by a fresh reader of the data manager's table, so the read-out never
// describes a file as another type than the data manager reads, and never touches its readers.
// Text and CSV files carry no usable header: they are "deferred" until the data manager reads them
// with the layout the user picks.
class CJFileHeaderSummary {
 public:
  static constexpr char kUnsupportedExtensionMessage[] =
      "The extension of the specified file does not match a supported file format.";
  static constexpr char kDeferredText[] = "deferred";

  // A summary of no file: not read, every number 0, no description.
  CJFileHeaderSummary() = default;

  // Reads the header of the named file; CJError from the reader (missing file, bad header), or
  // kUnsupportedExtensionMessage for a name that no reader serves.
  [[nodiscard]] static CJFileHeaderSummary Read(const std::string& fileName);
  // Read for files of the given types (INPUT_FILE_TYPE) only: a name of any other type, a text file
  // too, throws kUnsupportedExtensionMessage.
  [[nodiscard]] static CJFileHeaderSummary ReadOfTypes(const std::string& fileName, std::span<const int> fileTypes);

  // True when a header was read (not for text files).
  [[nodiscard]] bool IsRead() const { return read_; }
  [[nodiscard]] bool IsDeferred() const { return deferred_; }
  [[nodiscard]] const CJDataFileInfo& Info() const { return info_; }
  [[nodiscard]] const CJModFileInfo& ModInfo() const { return modInfo_; }
  // Number of samples divided by the sample rate; 0 without a sample rate.
  [[nodiscard]] double DurationSec() const;
  // The sample count with "," before every group of three digits from the right.
  [[nodiscard]] std::string SampleCountText() const { return GroupThousands(info_.numSamples); }
  // "hh:mm:s.ssssss" ("-" first for negative seconds), after the file's date when it has one.
  [[nodiscard]] std::string TimeOriginText() const { return FormatTimeOrigin(info_.startTime); }
  // One line per item of the signal description; none without one.
  [[nodiscard]] std::vector<std::string> DescriptionLines() const;

  [[nodiscard]] static std::string GroupThousands(std::int64_t count);
  [[nodiscard]] static std::string FormatTimeOrigin(const CJDateTime& start);

 private:
  // Reads the header of a file that is not a text file, by its file type.
  [[nodiscard]] static CJFileHeaderSummary ReadHeader(const std::string& fileName, int fileType);

  bool read_ = false;
  bool deferred_ = false;
  CJDataFileInfo info_;
  CJModFileInfo modInfo_;
};
