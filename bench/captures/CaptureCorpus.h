#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "captures/CaptureSignal.h"

// The captures that the bench scripts run the Release program on: every receiver's own signal at its
// own usual rate, long enough for runs of 4,194,304-sample blocks, and the short signals whose
// measurement the comparison of two builds watches (PSK/QAM below 2 samples a symbol and on repeating
// data). Each is made by the test signal generators, which are written apart from the receivers.
struct CaptureEntry {
  std::string_view name;  // the file is <name>.iqbin
  CaptureSignal (*make)();
  std::uint32_t noiseSeed;
};

// Every capture of the corpus, in the order the writer lists them.
std::span<const CaptureEntry> CaptureCorpus();

// Writes the capture to path as an ".iqbin" file with its modulation record: the pattern scaled to a
// power of 1 where the signal is on, repeated to the capture's length, moved by its carrier offset,
// with white noise from noiseSeed at its ratio.
void WriteCapture(const CaptureSignal& signal, std::uint32_t noiseSeed, const std::string& path);
