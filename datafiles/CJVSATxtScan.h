#pragma once

#include <string>
#include <string_view>

#include "datafiles/CJCaptureRules.h"

class CJCArrayTD;

// What tells the two VSA text layouts apart (Agilent's export and ADI's): what makes a data line, and
// the layout's own messages.
struct CJVSATxtLayout {
  // Reads I and Q from the start of a line; false when the line is not a data line.
  bool (*readDataLine)(std::string_view line, float& i, float& q);
  // Thrown when the header holds no "XDelta" value.
  const char* xDeltaMissingMessage;
  // Thrown by a data read of a file without data lines.
  const char* noDataMessage;
};

// The text exports of the VSA tools: header lines holding the keys "XDelta", "InputCenter",
// "FreqValidMin", "FreqValidMax" and "XStart", then one data line of I and Q per sample. The tools
// read them through a 128-byte line buffer, so a longer line counts as pieces of 127 characters, each
// a line of its own.
namespace CJVSATxtScan {

// Scans the header of path up to its first data line (or until all five keys are found), then counts
// the data lines of the whole file from its first line. Sample rate timeUnit / XDelta (0 for an XDelta
// of 0), bandwidth the valid band's width where it is narrower than the rate, centre frequency
// "InputCenter", time origin -"XStart". Throws openMessage when the file cannot be opened.
[[nodiscard]] CJCaptureHeader ReadHeader(const std::string& path, const CJVSATxtLayout& layout,
                                         double timeUnit, const char* openMessage);

// Makes block the whole file: the samples of the first header.numSamples data lines (zeros where the
// file now holds fewer), with the header's rate, time origin, centre frequency and bandwidth. Refuses
// a file without samples (layout.noDataMessage) and a rate of 0 ("Invalid sample rate.").
void ReadData(const std::string& path, const CJVSATxtLayout& layout, const CJCaptureHeader& header,
              const char* openMessage, CJCArrayTD& block);

}  // namespace CJVSATxtScan
