/*
 * Reads capture settings from a text header of known keys and streams 16-bit I/Q samples from the
 * data file beside it. ScanHeader checks the header and returns its settings; the sample count
 * comes from the data file instead, and only when the information is requested through the stored
 * name. ReadData needs a nonzero scale and sample rate from an earlier GetFileInfo, opens the data
 * file on first use and leaves it open between blocks.
 */
#include "datafiles/CJSIQFile.h"

#include <vector>

#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"

namespace {

constexpr int kSIQLineBufferBytes = 128;
constexpr const char* kHeaderFileError = "Error opening SIQ header file.";

// These values index the list built by SIQKeys, so both must keep the same order; a key inserted
// in only one of them would shift the later lookups.
enum SIQKey { kSIQDesignation, kSIQNumberFormat, kSIQSampleRate, kSIQDataScale, kSIQCenter, kSIQBandwidth, kSIQBigEndian };

// A flag key includes the expected value in its text, so a header with another number format
// counts as having none. That is why the message in ScanHeader names both cases.
std::vector<CJHeaderKey> SIQKeys() {
  using Kind = CJHeaderKey::Kind;
  return {{"RSASIQHT:", Kind::Flag},
          {"NumberFormat:IQ-Int16", Kind::Flag},
          {"SampleRate", Kind::SignedNumber},
          {"DataScale", Kind::SignedNumber},
          {"CenterFrequency", Kind::SignedNumber},
          {"AcqBandwidth", Kind::SignedNumber},
          {"DataByteOrder:BigEndian", Kind::Flag}};
}

}  // namespace

void CJSIQFile::SetFileName(const std::string& name) {
  try {
    baseName_.clear();
    baseName_ = MakeBaseFileName(name);
  }
  CJ_RETHROW_WITH("CJSIQFile::SetFileName")
}

void CJSIQFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    CJCaptureRules::RequireFileName(baseName_, "GetFileInfo");
    // The header stays in a local until the samples are counted, so a failure at the data file
    // leaves the earlier results unchanged.
    CJCaptureHeader header = ScanHeader(MakeHeaderFileName(baseName_));
    header.numSamples =
        CJCaptureRules::CountSamples(MakeDataFileName(baseName_), "Error opening SIQ data file.");
    header_ = header;
    CJCaptureRules::FillInfo(header_, info);
  }
  CJ_RETHROW_WITH("CJSIQFile::GetFileInfo")
}

void CJSIQFile::GetFileInfo(const std::string& headerName, CJDataFileInfo& info) {
  try {
    // Only the header is read here. The name is not stored, so a later ReadData still takes its
    // data file from SetFileName.
    header_ = ScanHeader(headerName);
    CJCaptureRules::FillInfo(header_, info);
  }
  CJ_RETHROW_WITH("CJSIQFile::GetFileInfo")
}

CJCaptureHeader CJSIQFile::ScanHeader(const std::string& headerName) {
  std::vector<CJHeaderKey> keys = SIQKeys();
  CJCaptureHeader header;
  const bool opened = CJCaptureRules::ScanHeaderFile(
      headerName, kSIQLineBufferBytes, keys,
      [&header](std::string_view line) { return ParseDateTime(line, header.dateTime); });
  // This check comes before the key checks; otherwise a header that could not be opened would be
  // reported as lacking its designation.
  if (!opened) throw CJError(kHeaderFileError);
  if (!keys[kSIQDesignation].found) {
    throw CJError("The file designation \"RSASIQHT\" was not found in the SIQ file.");
  }
  if (!keys[kSIQNumberFormat].found) {
    throw CJError("The number format was not found, or was not a known format, in the SIQ file.");
  }
  if (!keys[kSIQSampleRate].found) {
    throw CJError("The parameter \"SampleRate\" was not found in the SIQ file.");
  }
  if (!keys[kSIQDataScale].found) {
    throw CJError("The parameter \"DataScale\" was not found in the SIQ file.");
  }
  // The samples are always read as little-endian; a header that says otherwise would give noise.
  if (keys[kSIQBigEndian].found) {
    throw CJError("Big-endian sample data is not supported in SIQ files.");
  }
  header.sampleRateHz = keys[kSIQSampleRate].value;
  header.scaleFactor = static_cast<float>(keys[kSIQDataScale].value);
  // Centre frequency and bandwidth have no check above: a header without them is accepted.
  header.centerFreqHz = keys[kSIQCenter].value;
  header.bandwidthHz = keys[kSIQBandwidth].value;
  return header;
}

void CJSIQFile::OpenDataFile() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "OpenDataFile");
    const std::string dataName = MakeDataFileName(baseName_);
    if (!dataFile_.Open(dataName.c_str())) {
      throw CJError("Error opening SIQ data file: " + dataName);
    }
  }
  CJ_RETHROW_WITH("CJSIQFile::OpenDataFile")
}

void CJSIQFile::ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                         CJCArrayTD& block) {
  try {
    if (header_.scaleFactor == 0.0f || header_.sampleRateHz == 0.0) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for SIQ data "
          "files.");
    }
    // A file that is already open is used without comparing names, so after SetFileName the old
    // one must be closed or OpenDataFile called.
    if (!dataFile_.IsOpen()) OpenDataFile();
    blocks_.Read(dataFile_, header_, incremental, startSample, sampleCount, block,
                 "Error reading data from SIQ data file.");
  }
  CJ_RETHROW_WITH("CJSIQFile::ReadData")
}

bool CJSIQFile::IsSIQFile(const std::string& name) {
  return CJCaptureRules::HasMarker(name, {".SIQH", ".SIQD"});
}

// The header and data names are both built on this result, so "run.siqh" leads to "run.siqd" and
// the other way round.
std::string CJSIQFile::MakeBaseFileName(const std::string& name) {
  return CJCaptureRules::MakeBaseFileName(name, {".SIQH", ".SIQD"});
}

std::string CJSIQFile::MakeHeaderFileName(const std::string& name) {
  return MakeBaseFileName(name) + ".siqh";
}

std::string CJSIQFile::MakeDataFileName(const std::string& name) {
  return MakeBaseFileName(name) + ".siqd";
}

bool CJSIQFile::ParseDateTime(std::string_view line, CJDateTime& dateTime) {
  return CJCaptureRules::ParseDateTime(line, "TimeRefWallTime", 'T', dateTime);
}
