/*
 * Holds the parsing and block-cutting steps shared by capture readers. For a text header,
 * ScanHeaderFile feeds lines to ScanLine, which marks keys as found and stores their numbers; the
 * caller then decides which missing keys are errors. The number parsers ignore the locale and
 * accept text after the number. For the data, CJInt16BlockReader turns a sample window into byte
 * offsets, checks it against the file's length, and converts the integers to scaled complex
 * points. It relies on a header filled in beforehand.
 */
#include "datafiles/CJCaptureRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJInputFile.h"
#include "datafiles/CJReadWindow.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The field from pos up to the next delimiter (at most 63 characters) as an int; pos moves past
// the delimiter.
bool IntField(std::string_view line, std::size_t& pos, char delimiter, int& value) {
  const std::size_t end = line.find(delimiter, pos);
  // On failure pos does not move.
  if (end == std::string_view::npos || end - pos > 63) return false;
  if (!CJCaptureRules::ToInt(line.substr(pos, end - pos), value)) return false;
  pos = end + 1;
  return true;
}

bool SkipToDigit(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && !IsDigit(line[pos])) ++pos;
  return pos < line.size();
}

}  // namespace

bool CJCaptureRules::HasMarker(std::string_view name, std::initializer_list<const char*> markers) {
  return std::any_of(markers.begin(), markers.end(),
                     [&](const char* m) { return CJFileUtils::NameHasMarker(name, m); });
}

std::string CJCaptureRules::MakeBaseFileName(std::string_view name,
                                             std::initializer_list<const char*> markers) {
  // Tested on the whole last component, so a marker may stand before another ending, as ".BIN"
  // does in "cap.bin.txt".
  if (!HasMarker(name, markers)) return std::string(name);
  const std::string_view last = CJFileUtils::LastComponent(name);
  const std::size_t dot = last.find_last_of('.');
  const std::size_t folderLength = name.size() - last.size();
  // For "/a.b/cap.bin.txt" the folder part is 5 characters and the last dot is at 7, so 12
  // characters remain: "/a.b/cap.bin". Only one ending goes per call.
  return std::string(name.substr(0, folderLength + dot));
}

void CJCaptureRules::RequireFileName(std::string_view name, const char* method,
                                     std::size_t minLength) {
  if (name.size() < minLength) {
    throw CJError(std::string("Programming error: file name must be set before calling ") + method +
                  "().");
  }
}

std::int64_t CJCaptureRules::CountSamples(const std::string& dataName, const char* openError) {
  CJInputFile data;
  if (!data.Open(dataName.c_str()) || data.Size() < 0) throw CJError(openError);
  // A pair takes 4 bytes, and an incomplete pair at the end is not counted: 4002 bytes give 1000
  // samples.
  return data.Size() / 4;
}

void CJCaptureRules::FillInfo(const CJCaptureHeader& header, CJDataFileInfo& info) {
  info.isComplex = true;
  info.isFloatingPoint = false;
  info.numSamples = header.numSamples;
  info.scaleFactor = header.scaleFactor;
  info.sampleRateHz = header.sampleRateHz;
  info.centerFreqHz = header.centerFreqHz;
  info.bandwidthHz = header.bandwidthHz;
  info.timeOriginSec = header.timeOriginSec;
  info.startTime = header.dateTime;
  info.referenceTime = header.dateTime;
}

bool CJCaptureRules::ToDouble(std::string_view text, double& value) {
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  if (pos < text.size() && text[pos] == '+') ++pos;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  // Parsing stops at the first character that does not fit, so "2.5 MHz" gives 2.5. When nothing
  // converts or the number is out of range, value keeps its old content.
  return std::from_chars(first, last, value).ec == std::errc();
}

bool CJCaptureRules::ToInt(std::string_view text, int& value) {
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
  if (pos < text.size() && text[pos] == '+') ++pos;
  // "12abc" gives 12 and "7.9" gives 7; a number too large for int is refused.
  return std::from_chars(text.data() + pos, text.data() + text.size(), value).ec == std::errc();
}

void CJCaptureRules::ScanLine(std::string_view line, std::vector<CJHeaderKey>& keys) {
  for (CJHeaderKey& key : keys) {
    // The first usable occurrence in the file wins; later lines cannot overwrite it.
    if (key.found) continue;
    // This is a case-sensitive substring search, so the key may stand anywhere on the line, and
    // one line can satisfy several keys.
    const std::size_t at = line.find(key.text);
    if (at == std::string_view::npos) continue;
    if (key.kind == CJHeaderKey::Kind::Flag) {
      key.found = true;
      continue;
    }
    std::size_t pos = at + std::strlen(key.text);
    // After the key, everything up to the number is skipped. With "-0.25" a SignedNumber stops at
    // the minus and gives -0.25, while a DigitNumber passes it and gives 0.25.
    const bool signAllowed = key.kind == CJHeaderKey::Kind::SignedNumber;
    while (pos < line.size() && !IsDigit(line[pos]) && !(signAllowed && line[pos] == '-')) ++pos;
    // If no number follows, the key stays open and a later line may still supply it.
    if (pos < line.size() && ToDouble(line.substr(pos), key.value)) key.found = true;
  }
}

double CJCaptureRules::ValidBandwidth(double sampleRateHz, const CJHeaderKey& freqMin,
                                      const CJHeaderKey& freqMax) {
  if (!freqMin.found || !freqMax.found) return sampleRateHz;
  // The order of the limits does not matter. With a rate of 1.28e6, limits of 9.5e6 and 10.5e6
  // give 1e6; limits 2e6 apart give the rate.
  const double band = std::min(sampleRateHz, std::fabs(freqMax.value - freqMin.value));
  return band != 0.0 ? band : sampleRateHz;
}

bool CJCaptureRules::ScanHeaderFile(const std::string& path, int lineBufferBytes,
                                    std::vector<CJHeaderKey>& keys,
                                    const std::function<bool(std::string_view)>& dateLine) {
  // The unique_ptr closes the file on every way out, also when dateLine throws.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"),
                                                             &std::fclose);
  if (!file) return false;
  std::vector<char> line(static_cast<std::size_t>(lineBufferBytes));
  // Without a date function the date counts as found and does not hold up the end of the scan.
  bool dateFound = !dateLine;
  const auto allFound = [&] {
    return dateFound && std::all_of(keys.begin(), keys.end(),
                                    [](const CJHeaderKey& k) { return k.found || !k.stopKey; });
  };
  // The test comes before each read, so no line is read after the last stop key. Each piece is
  // scanned alone, so the buffer must be long enough to hold a key together with its number.
  while (!allFound() && std::fgets(line.data(), lineBufferBytes, file.get()) != nullptr) {
    const std::string_view text(line.data(), std::strlen(line.data()));
    ScanLine(text, keys);
    if (!dateFound) dateFound = dateLine(text);
  }
  // True means only that the file was opened; callers must look at the found flags.
  return true;
}

bool CJCaptureRules::ParseDateTime(std::string_view line, std::string_view keyword, char separator,
                                   CJDateTime& dateTime) {
  const std::size_t at = line.find(keyword);
  if (at == std::string_view::npos) return false;
  std::size_t pos = at + keyword.size();
  // Filled apart, so a line that fails halfway leaves the caller's dateTime unchanged.
  CJDateTime result;
  // The parts must be tried in this order, because each success moves pos to the start of the next
  // field. The seconds come last and have no delimiter, so they may carry a fraction, as in
  // "14:07:09.5".
  if (!SkipToDigit(line, pos) || !IntField(line, pos, '-', result.year) ||
      !IntField(line, pos, '-', result.month) || !IntField(line, pos, separator, result.day) ||
      !SkipToDigit(line, pos) || !IntField(line, pos, ':', result.hour) ||
      !IntField(line, pos, ':', result.minute) || !SkipToDigit(line, pos) ||
      !ToDouble(line.substr(pos), result.seconds)) {
    return false;
  }
  dateTime = result;
  return true;
}

void CJInt16BlockReader::Read(CJInputFile& file, const CJCaptureHeader& header, bool incremental,
                              std::int64_t startSample, std::int32_t sampleCount, CJCArrayTD& block,
                              const char* readError, std::int64_t dataOffsetBytes) {
  const CJReadWindow window =
      CJReadWindow::Make(incremental, startSample, sampleCount, header.numSamples);
  const std::size_t values = 2 * static_cast<std::size_t>(window.samplesToRead);
  // A header's sample count is only a claim: the file must hold the samples before any buffer is
  // sized for them.
  if (window.samplesToRead > 0 &&
      (file.Size() - dataOffsetBytes) / 4 <
          window.firstSample + static_cast<std::int64_t>(window.samplesToRead)) {
    // A file with 4000 bytes of data holds 1000 samples, so a window of 200 samples starting at
    // 900 would need 1100 and is refused.
    throw CJError(readError);
  }
  // A buffer of 1000 integers serves a read of 600, but is replaced for one of 400, since 1000 is
  // more than twice that. The old memory is released first, so both buffers are not held at once.
  if (integers_.size() < values || integers_.size() > 2 * values) {
    integers_.clear();
    integers_.shrink_to_fit();
    integers_.resize(values);
  }
  window.Fill(block, header.sampleRateHz, header.timeOriginSec, [&](CJComplex* points) {
    // Limited to the wanted values, because a reused buffer may be larger than the window.
    const std::span<std::byte> bytes = std::as_writable_bytes(std::span(integers_.data(), values));
    if (file.ReadAt(dataOffsetBytes + 4 * window.firstSample, bytes) != bytes.size()) {
      throw CJError(readError);
    }
    // Little-endian on every host: assembled from the bytes.
    const auto* raw = reinterpret_cast<const unsigned char*>(integers_.data());
    const auto value = [&](std::size_t i) {
      // The low byte comes first: 0x34, 0xFE gives 0xFE34, which as a signed value is -460, and
      // with a scale of 0.5 the result is -230.
      const auto bits = static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
      return static_cast<float>(static_cast<std::int16_t>(bits)) * header.scaleFactor;
    };
    for (std::size_t i = 0; i < values; i += 2) points[i / 2] = CJComplex{value(i), value(i + 1)};
  });
  // Fill receives only the rate and the time origin, so the centre frequency and date are added
  // here.
  block.SetCenterFreq(header.centerFreqHz);
  block.dateTime = header.dateTime;
}
