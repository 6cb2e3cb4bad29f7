/*
 * Writes complex samples as IQTxt text and reads back the header of such a file. GetFileInfo works
 * through ReadFileParams, which takes the name as an argument, while WriteToFile uses the name
 * stored by SetFileName; neither reading method changes the stored name. The header members are
 * shared by the reading methods and the getters, and headerRead_ tells whether they come from a
 * read that succeeded since the name was last set.
 */
#include "datafiles/CJIQTxtFile.h"

#include <cstdio>
#include <span>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/NumberText.h"
#include "datafiles/CJAtomicFileWriter.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileUtils.h"
#include "datafiles/CJTextLineReader.h"
#include "core/CJTextNumbers.h"

namespace {

constexpr char kHeaderMessage[] = "Error reading from IQTxt file. (Error reading header.)";

// One "Key value" header line: the key must stand in the line, the value right after it.
template <typename T, typename Parse>
T ReadKeyLine(CJTextLineReader& reader, std::string_view key, const std::string& missingKey,
              const std::string& badValue, Parse&& parse) {
  std::string_view line;
  // A missing line gives the general header error; a line without the key gives the caller's more
  // specific one.
  if (!reader.Next(line)) throw CJError(kHeaderMessage);
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) throw CJError(missingKey);
  // The key may stand anywhere in the line. Everything after it goes to the parser, leading blanks
  // included.
  std::string_view rest = line.substr(at + key.size());
  T value{};
  if (!parse(rest, value)) throw CJError(badValue);
  return value;
}

std::string Message(const char* what) {
  return std::string("Error reading from IQTxt file. (") + what + ")";
}

}  // namespace

void CJIQTxtFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
}

bool CJIQTxtFile::IsIQTxtFile(std::string_view name) {
  return CJFileUtils::NameHasMarker(name, ".IQTXT");
}

void CJIQTxtFile::ReadFileParams(std::string_view name) {
  try {
    // Cleared before anything can fail, so a failed read leaves the flag false, although the value
    // members still hold those of the last good read.
    headerRead_ = false;
    if (name.empty()) throw CJError("Null pointer to file name.");
    CJTextLineReader reader;
    if (!reader.Open(std::string(name).c_str())) throw CJError("Error opening IQTxt input file.");
    std::string_view line;
    if (!reader.Next(line)) throw CJError(Message("Error reading first line."));
    if (line.find("IQTxt v1") == std::string_view::npos) {
      throw CJError(
          "File is not a correctly formatted IQTxt file. (First line should be \"IQTxt v1\".)");
    }
    // Each of these calls consumes one line, so their order is the order the file must have:
    // count, rate, frequency.
    const auto numSamples = ReadKeyLine<long long>(
        reader, "NumSamples", Message("Error reading NumSamples."),
        Message("Error parsing NumSamples."), CJTextNumbers::ReadInt64);
    const auto sampleRateHz = ReadKeyLine<double>(
        reader, "SampleRate", Message("Error reading SampleRate."),
        Message("Error parsing SampleRate."), CJTextNumbers::ReadDouble);
    const auto centerFreqHz = ReadKeyLine<double>(
        reader, "CenterFreq", Message("Error reading CenterFreq."),
        Message("Error parsing CenterFreq."), CJTextNumbers::ReadDouble);
    if (numSamples < 0) throw CJError("Invalid number of samples for an IQTxt file.");
    // Written as a negation so that a NaN is refused along with zero and negative rates.
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid sample rate for an IQTxt file.");
    // The members change only after every check has passed, so they never mix the values of two
    // files.
    numSamples_ = numSamples;
    sampleRateHz_ = sampleRateHz;
    centerFreqHz_ = centerFreqHz;
    // The header has no line for a time origin.
    timeOriginSec_ = 0.0;
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJIQTxtFile::ReadFileParams")
}

void CJIQTxtFile::GetFileInfo(std::string_view name, CJDataFileInfo& info) {
  try {
    ReadFileParams(name);
    info = CJDataFileInfo::FloatingPointComplex(numSamples_, sampleRateHz_, centerFreqHz_,
                                                sampleRateHz_);
  }
  CJ_RETHROW_WITH("CJIQTxtFile::GetFileInfo")
}

void CJIQTxtFile::WriteToFile(const CJCArrayTD& array) const {
  try {
    if (array.GetData() == nullptr) throw CJError("Null pointer to the input data.");
    if (array.GetNumPoints() == 0) throw CJError("Invalid number of input points.");
    if (!(array.GetSampleRate() > 0.0)) throw CJError("Invalid sample rate.");
    if (!name_.IsSet()) throw CJError("Null pointer to file name.");

    // The checks above come before the writer exists, so a refused array or a missing name never
    // gets as far as creating output.
    CJAtomicFileWriter writer(name_.Get(), "Error creating the output IQTxt file.");
    constexpr char kWriteMessage[] = "Error writing the output IQTxt file.";
    const auto write = [&](const std::string& text) {
      writer.Write(std::as_bytes(std::span<const char>(text.data(), text.size())), kWriteMessage);
    };
    char count[32];
    // The count is right-aligned in 12 columns: 4096 is preceded by eight blanks of padding. An
    // int needs at most 11 characters, so the text is 25 characters long and fits the 32-byte
    // buffer with its null.
    std::snprintf(count, sizeof count, "NumSamples %12d\r\n", array.GetNumPoints());
    write(std::string("IQTxt v1\r\n") + count + "SampleRate " +
          FormatFixed(array.GetSampleRate(), 3) + "\r\nCenterFreq " +
          FormatFixed(array.GetCenterFreq(), 3) + "\r\n");
    std::string lines;
    constexpr std::size_t kFlushBytes = 1 << 16;
    for (const CJComplex& point : array.GetSpan()) {
      lines += FormatScientific(point.re, 6);
      lines += ' ';
      lines += FormatScientific(point.im, 6);
      lines += "\r\n";
      // Lines gather until there are at least 65536 bytes, so the writer gets large pieces instead
      // of one call per sample. The test follows a complete line, so a piece can run slightly
      // over.
      if (lines.size() >= kFlushBytes) {
        write(lines);
        lines.clear();
      }
    }
    // Writes what is left since the last flush; without it the final samples would be missing.
    write(lines);
    // Reached only when every write has returned without throwing, so a failure midway never
    // commits a partial file.
    writer.Commit(kWriteMessage);
  }
  CJ_RETHROW_WITH("CJIQTxtFile::WriteToFile")
}
