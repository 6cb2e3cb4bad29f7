/*
 * Turns a VSA text export into a capture header and a sample block, with the layout's readDataLine
 * deciding what counts as a data line. ReadHeader makes two passes, one for the keys and one to
 * count samples; ReadData later relies on that count to size the block. Both open the file through
 * the same helper, so lines are cut into the same pieces and the count fits the read.
 */
#include "datafiles/CJVSATxtScan.h"

#include <algorithm>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJReadWindow.h"
#include "datafiles/CJTextLineReader.h"

namespace {

// The tools' 128-byte line buffer, its terminating zero taken off.
constexpr std::size_t kVSATxtPieceBytes = 127;

// Indexes into the keys vector of ReadHeader; the two orders must stay the same.
enum VSATxtKey { kVSATxtXDelta, kVSATxtCenter, kVSATxtFreqMin, kVSATxtFreqMax, kVSATxtXStart };

void Open(CJTextLineReader& reader, const std::string& path, const char* openMessage) {
  if (!reader.Open(path.c_str())) throw CJError(openMessage);
  reader.SetPieceBytes(kVSATxtPieceBytes);
}

}  // namespace

namespace CJVSATxtScan {

CJCaptureHeader ReadHeader(const std::string& path, const CJVSATxtLayout& layout, double timeUnit,
                           const char* openMessage) {
  using Kind = CJHeaderKey::Kind;
  std::vector<CJHeaderKey> keys = {{"XDelta", Kind::SignedNumber},
                                   {"InputCenter", Kind::SignedNumber},
                                   {"FreqValidMin", Kind::SignedNumber},
                                   {"FreqValidMax", Kind::SignedNumber},
                                   {"XStart", Kind::SignedNumber}};
  const auto allFound = [&] {
    return std::all_of(keys.begin(), keys.end(), [](const CJHeaderKey& k) { return k.found; });
  };
  CJTextLineReader reader;
  Open(reader, path, openMessage);
  std::string_view line;
  float i = 0.0f;
  float q = 0.0f;
  // The first data line ends the scan and is not searched for keys. Its values in i and q are
  // discarded, since this pass only needs the test's answer.
  while (!allFound() && reader.Next(line) && !layout.readDataLine(line, i, q)) {
    CJCaptureRules::ScanLine(line, keys);
  }
  if (!keys[kVSATxtXDelta].found) throw CJError(layout.xDeltaMissingMessage);

  CJCaptureHeader header;
  // The key scan has already consumed lines, perhaps including the first data line, so counting
  // starts again from the top.
  reader.Seek(0);
  while (reader.Next(line)) {
    if (layout.readDataLine(line, i, q)) ++header.numSamples;
  }
  const double xDelta = keys[kVSATxtXDelta].value;
  header.scaleFactor = 1.0f;
  // A time unit of 1 and an XDelta of 0.00001 give 100000 Hz. A zero or negative XDelta still
  // yields a header, but its rate makes ReadData throw.
  header.sampleRateHz = xDelta != 0.0 ? timeUnit / xDelta : 0.0;
  header.bandwidthHz =
      CJCaptureRules::ValidBandwidth(header.sampleRateHz, keys[kVSATxtFreqMin], keys[kVSATxtFreqMax]);
  header.centerFreqHz = keys[kVSATxtCenter].value;
  header.timeOriginSec = -keys[kVSATxtXStart].value;
  return header;
}

void ReadData(const std::string& path, const CJVSATxtLayout& layout, const CJCaptureHeader& header,
              const char* openMessage, CJCArrayTD& block) {
  CJTextLineReader reader;
  Open(reader, path, openMessage);
  if (header.numSamples == 0) throw CJError(layout.noDataMessage);
  if (!(header.sampleRateHz > 0.0)) throw CJError("Invalid sample rate.");
  const CJReadWindow window = CJReadWindow::Make(false, 0, 0, header.numSamples);
  window.Fill(block, header.sampleRateHz, header.timeOriginSec, [&](CJComplex* points) {
    int stored = 0;
    std::string_view line;
    // The count is tested before a line is read, so a file that has gained data lines since the
    // header read cannot write past the block.
    while (stored < window.samplesToRead && reader.Next(line)) {
      // The parser writes straight into the next free point. If it refuses the line, stored stays
      // put, and that point is overwritten by the next data line or by the zero fill.
      if (layout.readDataLine(line, points[stored].re, points[stored].im)) ++stored;
    }
    CJArrayMath::ZeroFill(points + stored, window.samplesToRead - stored);
  });
  block.SetCenterFreq(header.centerFreqHz);
  block.SetBandwidth(header.bandwidthHz);
}

}  // namespace CJVSATxtScan
