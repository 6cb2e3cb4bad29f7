/*
 * Turns a header of name="value" attributes into capture settings and streams windows of 16-bit
 * I/Q samples from the data file. Parse collects everything in a Parsed value before the reader's
 * members are touched, so a header that fails leaves the earlier results in place. ReadData
 * depends on those results, opens the data file on first use and keeps it open for the next block.
 * The data file's name comes from the stored base name, so SetFileName must come before the first
 * read.
 */
#include "datafiles/CJReadXdatFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <span>
#include <vector>

#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"

namespace {

// The value of attribute name="...": the text right after the opening quote, or none.
std::optional<std::string_view> Attribute(std::string_view text, std::string_view name) {
  // Including the equals sign and quote means that a longer name starting the same way does not
  // match: "samples" does not find samples_total="5". The first match wins.
  const std::string pattern = std::string(name) + "=\"";
  const std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  // The view runs on to the end of the whole header, not to the closing quote, so callers must
  // find the end of the value themselves.
  return text.substr(at + pattern.size());
}

std::optional<double> Number(std::string_view text, std::string_view name) {
  double value = 0.0;
  const auto found = Attribute(text, name);
  if (!found || !CJCaptureRules::ToDouble(*found, value)) return std::nullopt;
  return value;
}

std::optional<double> Frequency(std::string_view text, std::string_view name) {
  const auto value = Number(text, name);
  if (!value) return std::nullopt;
  // The attribute can be dereferenced because Number has just found it. A value such as "2.4 GHz"
  // becomes 2.4 * 1e9.
  return *value * CJReadXdatFile::GetUnitMultiplier(*Attribute(text, name));
}

// year:day:hour:minute:seconds up to the closing quote; missing fields are 0.
std::optional<CJDateTime> Time(std::string_view text, std::string_view name) {
  auto value = Attribute(text, name);
  if (!value) return std::nullopt;
  std::string_view rest = value->substr(0, value->find('"'));
  int fields[4] = {0, 0, 0, 0};
  double seconds = 0.0;
  // "2009:045:13:30:05.5" gives year 2009, day 45, hour 13, minute 30 and 5.5 seconds. A field
  // that does not parse counts as 0 and the loop goes on with the next one; anything after a fifth
  // field is ignored.
  for (int i = 0; i < 5 && !rest.empty(); ++i) {
    const std::size_t colon = rest.find(':');
    const std::string_view field = rest.substr(0, colon);
    if (i < 4) {
      if (!CJCaptureRules::ToInt(field, fields[i])) fields[i] = 0;
    } else if (!CJCaptureRules::ToDouble(field, seconds)) {
      seconds = 0.0;
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  CJDateTime time;
  // A negative day leaves the default date, while the clock fields below are still set.
  if (fields[1] >= 0) time.SetFromDayOfYear(fields[1], fields[0]);
  time.hour = fields[2];
  time.minute = fields[3];
  time.seconds = seconds;
  return time;
}

std::string ReadHeaderText(const std::string& headerName) {
  CJInputFile file;
  if (!file.Open(headerName.c_str())) {
    throw CJError("Error opening Xdat header file: " + headerName);
  }
  const std::int64_t size = file.Size();
  if (size < 0) throw CJError("Error reading from Xdat header file.");
  // A header above kMaxHeaderBytes is cut, not refused; attributes beyond the first 1048576 bytes
  // count as missing.
  std::string text(static_cast<std::size_t>(std::min(size, CJReadXdatFile::kMaxHeaderBytes)), '\0');
  if (file.ReadAt(0, std::as_writable_bytes(std::span(text.data(), text.size()))) != text.size()) {
    throw CJError("Error reading from Xdat header file.");
  }
  return text;
}

}  // namespace

// Everything one header yields, held apart from the reader until parsing has succeeded. The
// initial values stand when an optional attribute is missing or unreadable.
struct CJReadXdatFile::Parsed {
  CJCaptureHeader header;
  float attenuation = 0.0f;
  int bitsPerComponent = 16;
  int markerCount = 0;
  CJDateTime calibrationTime;
};

CJReadXdatFile::Parsed CJReadXdatFile::Parse(const std::string& headerName) {
  const std::string text = ReadHeaderText(headerName);
  Parsed parsed;
  CJCaptureHeader& header = parsed.header;
  const auto sampleRate = Number(text, "sample_rate");
  const auto scale = Number(text, "scale_factor");
  parsed.attenuation = static_cast<float>(Number(text, "attenuation").value_or(0.0));
  header.centerFreqHz = Frequency(text, "center_frequency").value_or(0.0);
  auto bandwidth = Frequency(text, "span");
  // "span" takes precedence over "acquisition_bandwidth"; when neither is present the sample rate
  // serves as the bandwidth further down.
  if (!bandwidth) bandwidth = Frequency(text, "acquisition_bandwidth");
  std::optional<std::int64_t> samples;
  if (const auto value = Attribute(text, "samples")) {
    std::int64_t count = 0;
    // from_chars does not skip spaces, so a value written as " 5000" needs this step to be read as
    // 5000.
    const char* first = value->data();
    while (first < value->data() + value->size() && *first == ' ') ++first;
    if (std::from_chars(first, value->data() + value->size(), count).ec == std::errc()) {
      samples = count;
    }
  }
  if (const auto encoding = Attribute(text, "data_encoding")) {
    const std::size_t at = encoding->find("int");
    int bits = 0;
    // The digits right after "int" give the width, so "int16" yields 16. Other widths are accepted
    // here, which lets the header still be shown; ReadData refuses them.
    if (at != std::string_view::npos && CJCaptureRules::ToInt(encoding->substr(at + 3), bits)) {
      parsed.bitsPerComponent = bits;
    }
  }
  std::string markers;
  if (ExtractMarkerFiles(text, markers)) {
    const std::size_t at = markers.find(" count=\"");
    int count = 0;
    // The 8 is the length of the pattern searched for above, its leading space and opening quote
    // included, so the number starts right there.
    if (at != std::string::npos &&
        CJCaptureRules::ToInt(std::string_view(markers).substr(at + 8), count)) {
      parsed.markerCount = count;
    }
  }
  const auto calibration = Time(text, "time_calibration");
  const auto start = Time(text, "start_capture");
  if (!samples) throw CJError("The number of samples was not found in the Xdat header file.");
  if (!sampleRate) throw CJError("The sample rate was not found in the Xdat header file.");
  if (!scale) throw CJError("The scale factor was not found in the Xdat header file.");
  // A negative count claims no samples; the data file bounds every read anyway.
  header.numSamples = std::max<std::int64_t>(*samples, 0);
  header.sampleRateHz = *sampleRate;
  header.scaleFactor = static_cast<float>(*scale);
  header.bandwidthHz = bandwidth.value_or(header.sampleRateHz);
  // The capture start is preferred, then the calibration time, then a default date. The next line
  // works the other way round: without a calibration time it takes the date chosen here.
  header.dateTime = start.value_or(calibration.value_or(CJDateTime{}));
  parsed.calibrationTime = calibration.value_or(header.dateTime);
  return parsed;
}

void CJReadXdatFile::SetFileName(const std::string& name) {
  try {
    // Clearing first means that a failure in the next line leaves no name, rather than the name of
    // the previous capture.
    baseName_.clear();
    baseName_ = MakeBaseFileName(name);
  }
  CJ_RETHROW_WITH("CJReadXdatFile::SetFileName")
}

void CJReadXdatFile::ReadHeader() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "ReadHeader");
    Take(Parse(MakeHeaderFileName(baseName_)));
  }
  CJ_RETHROW_WITH("CJReadXdatFile::ReadHeader")
}

void CJReadXdatFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    CJCaptureRules::RequireFileName(baseName_, "GetFileInfo");
    // The marker count stays as the last ReadHeader left it, so info reports 0 markers if
    // ReadHeader has not run.
    TakeWithoutMarkers(Parse(MakeHeaderFileName(baseName_)));
    FillInfo(info);
  }
  CJ_RETHROW_WITH("CJReadXdatFile::GetFileInfo")
}

void CJReadXdatFile::GetFileInfo(const std::string& headerName, CJDataFileInfo& info) {
  try {
    TakeWithoutMarkers(Parse(headerName));
    FillInfo(info);
  }
  CJ_RETHROW_WITH("CJReadXdatFile::GetFileInfo")
}

void CJReadXdatFile::Take(const Parsed& parsed) {
  TakeWithoutMarkers(parsed);
  markerCount_ = parsed.markerCount;
}

void CJReadXdatFile::TakeWithoutMarkers(const Parsed& parsed) {
  header_ = parsed.header;
  attenuation_ = parsed.attenuation;
  bitsPerComponent_ = parsed.bitsPerComponent;
  calibrationTime_ = parsed.calibrationTime;
}

void CJReadXdatFile::FillInfo(CJDataFileInfo& info) const {
  CJCaptureRules::FillInfo(header_, info);
  info.numMarkers = markerCount_;
  info.attenuation = attenuation_;
  info.referenceTime = calibrationTime_;
}

void CJReadXdatFile::OpenDataFile() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "OpenDataFile");
    const std::string dataName = MakeDataFileName(baseName_);
    if (!dataFile_.Open(dataName.c_str())) {
      throw CJError("Error opening Xdat data file: " + dataName);
    }
  }
  CJ_RETHROW_WITH("CJReadXdatFile::OpenDataFile")
}

void CJReadXdatFile::ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                              CJCArrayTD& block) {
  try {
    if (!incremental) {
      throw CJError("Programming error: full reads of xdat files are not supported.");
    }
    if (header_.scaleFactor == 0.0f || header_.sampleRateHz == 0.0) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for Xdat data "
          "files.");
    }
    if (bitsPerComponent_ != 16) {
      throw CJError("Reading of Xdat data files is only supported for 16-bit sample resolutions.");
    }
    // An open file is used as it is. SetFileName does not close it, so call OpenDataFile or
    // CloseDataFile after changing to another capture.
    if (!dataFile_.IsOpen()) OpenDataFile();
    CJCaptureHeader scaled = header_;
    // The scale is raised in a copy, so each 16-bit integer is multiplied by 65536 times the
    // header's factor while Header() still returns the factor as read. A factor of 1/65536 would
    // make one integer step equal 1.
    scaled.scaleFactor = header_.scaleFactor * 65536.0f;
    blocks_.Read(dataFile_, scaled, incremental, startSample, sampleCount, block,
                 "Error reading data from Xdat data file.");
  }
  CJ_RETHROW_WITH("CJReadXdatFile::ReadData")
}

std::string CJReadXdatFile::MakeBaseFileName(const std::string& name) {
  return CJCaptureRules::MakeBaseFileName(name, {".XDAT", ".XHDR", ".XMRK"});
}

// The base name is derived again here, so any member of the set can be passed: "run.xdat" leads to
// "run.xhdr".
std::string CJReadXdatFile::MakeHeaderFileName(const std::string& name) {
  return MakeBaseFileName(name) + ".xhdr";
}

std::string CJReadXdatFile::MakeDataFileName(const std::string& name) {
  return MakeBaseFileName(name) + ".xdat";
}

double CJReadXdatFile::GetUnitMultiplier(std::string_view valueText) {
  const std::size_t quote = valueText.find('"');
  // A closing quote that is missing or at least 128 characters away means no unit is looked for,
  // which also bounds the copy below.
  if (quote == std::string_view::npos || quote >= 128) return 1.0;
  std::string upper(valueText.substr(0, quote));
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("GHZ") != std::string::npos) return 1e9;
  if (upper.find("MHZ") != std::string::npos) return 1e6;
  if (upper.find("KHZ") != std::string::npos) return 1e3;
  return 1.0;
}

bool CJReadXdatFile::ExtractMarkerFiles(std::string_view text, std::string& block) {
  block.clear();
  constexpr std::string_view kOpen = "<marker_files>";
  constexpr std::string_view kClose = "</marker_files>";
  const std::size_t open = text.find(kOpen);
  const std::size_t close = text.find(kClose);
  if (open == std::string_view::npos || close == std::string_view::npos) return false;
  const std::size_t end = close + kClose.size();
  // Both positions are unsigned, so the test keeps end - open from wrapping when the closing tag
  // stands before the opening one. The block then stays empty, yet the result is true because both
  // tags exist.
  if (end > open) block = text.substr(open, std::min(end - open, kMarkerBlockBytes));
  return true;
}
