/*
 * Reads a capture stored as a pair of files whose names differ only in their ending: a text header
 * and raw 16-bit I/Q data. SetFileName cuts the given name to a base, and each read builds the two
 * full names from it again. ReadHeader and ReadNumDataPoints fill separate parts of header_, and
 * ReadData needs both: the scale and rate from the header, the sample count from the data file's
 * length. GetFileInfo runs the two in that order and copies the result out.
 */
#include "datafiles/CJAgilentBinFile.h"

#include <vector>

#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJInputFile.h"

namespace {

constexpr int kLineBufferBytes = 128;
constexpr const char* kDataFileError = "Error opening Agilent bin data file.";

// These are indexes into the keys vector of ReadHeader, so both must keep the same order.
enum Key { kYScale, kXDelta, kCenter, kFreqMin, kFreqMax, kXStart };

}  // namespace

void CJAgilentBinFile::SetFileName(const std::string& name) {
  try {
    // Cleared first, so that if making the base name throws, no earlier name stays in use.
    baseName_.clear();
    baseName_ = MakeBaseFileName(name);
  }
  CJ_RETHROW_WITH("CJAgilentBinFile::SetFileName")
}

void CJAgilentBinFile::ReadHeader() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "ReadHeader", 2);
    using Kind = CJHeaderKey::Kind;
    // YScale is a DigitNumber, so a minus sign before it is skipped; the others may be negative.
    std::vector<CJHeaderKey> keys = {
        {"YScale", Kind::DigitNumber},        {"XDelta", Kind::SignedNumber},
        {"InputCenter", Kind::SignedNumber},  {"FreqValidMin", Kind::SignedNumber},
        {"FreqValidMax", Kind::SignedNumber}, {"XStart", Kind::SignedNumber}};
    if (!CJCaptureRules::ScanHeaderFile(MakeHeaderFileName(baseName_), kLineBufferBytes, keys)) {
      throw CJError("Error opening Agilent bin header file.");
    }
    if (!keys[kXDelta].found) {
      throw CJError("The parameter \"XDelta\" was not found in the Agilent bin file.");
    }
    if (!keys[kYScale].found) {
      throw CJError("The parameter \"YScale\" was not found in the Agilent bin file.");
    }
    // Built apart and assigned at the end, so a header that is refused leaves header_ as it was.
    CJCaptureHeader header;
    // The count comes from ReadNumDataPoints, not from the text, so it is carried over.
    header.numSamples = header_.numSamples;
    header.scaleFactor = static_cast<float>(keys[kYScale].value);
    const double xDelta = keys[kXDelta].value;
    // An XDelta of 1e-6 s gives 1e6 Hz. An XDelta of 0 gives rate 0, which ReadData then refuses.
    header.sampleRateHz = xDelta == 0.0 ? 0.0 : 1.0 / xDelta;
    header.centerFreqHz = keys[kCenter].value;
    header.bandwidthHz =
        CJCaptureRules::ValidBandwidth(header.sampleRateHz, keys[kFreqMin], keys[kFreqMax]);
    header.timeOriginSec = -keys[kXStart].value;
    header_ = header;
  }
  CJ_RETHROW_WITH("CJAgilentBinFile::ReadHeader")
}

void CJAgilentBinFile::ReadNumDataPoints() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "ReadNumDataPoints", 2);
    header_.numSamples =
        CJCaptureRules::CountSamples(MakeDataFileName(baseName_), kDataFileError);
  }
  CJ_RETHROW_WITH("CJAgilentBinFile::ReadNumDataPoints")
}

void CJAgilentBinFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    ReadHeader();
    ReadNumDataPoints();
    // The header carries no date: start and reference time stay 0.
    CJCaptureRules::FillInfo(header_, info);
  }
  CJ_RETHROW_WITH("CJAgilentBinFile::GetFileInfo")
}

void CJAgilentBinFile::ReadData(bool incremental, std::int64_t startSample,
                                std::int32_t sampleCount, CJCArrayTD& block) {
  try {
    CJCaptureRules::RequireFileName(baseName_, "ReadData", 2);
    // Both values start at 0, so 0 stands for a header not yet read. The count is not tested here,
    // but the window is made from it, so ReadNumDataPoints has to come first too.
    if (header_.scaleFactor == 0.0f || header_.sampleRateHz == 0.0) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for Agilent "
          "bin data files.");
    }
    CJInputFile data;
    if (!data.Open(MakeDataFileName(baseName_).c_str())) throw CJError(kDataFileError);
    CJInt16BlockReader blocks;
    blocks.Read(data, header_, incremental, startSample, sampleCount, block,
                "Error reading data from Agilent bin data file.");
  }
  CJ_RETHROW_WITH("CJAgilentBinFile::ReadData")
}

bool CJAgilentBinFile::IsAgilentBinFile(const std::string& name) {
  return CJCaptureRules::HasMarker(name, {".BIN.TXT", ".BIN"});
}

std::string CJAgilentBinFile::MakeBaseFileName(const std::string& name) {
  return CJCaptureRules::MakeBaseFileName(name, {".BIN.TXT", ".BIN"});
}

// One cut removes one ending, so "cap.bin.txt" needs two: first "cap.bin", then "cap". A bare
// "cap" holds no marker and passes through both unchanged.
std::string CJAgilentBinFile::MakeHeaderFileName(const std::string& name) {
  return MakeBaseFileName(MakeBaseFileName(name)) + ".bin.txt";
}

std::string CJAgilentBinFile::MakeDataFileName(const std::string& name) {
  return MakeBaseFileName(MakeBaseFileName(name)) + ".bin";
}
