/*
 * Binds the shared VSA text scanner to one dialect: a line parser and a set of messages that go
 * with every call. ReadHeader must succeed before ReadData, because the data read uses the header_
 * it stored; headerRead_ records that. Setting a new name or starting another header read
 * withdraws the flag.
 */
#include "datafiles/CJAgilentVSATxtFile.h"

#include "core/CJError.h"
#include "datafiles/CJDataFileInfo.h"
#include "core/CJTextNumbers.h"
#include "datafiles/CJVSATxtScan.h"

namespace {

constexpr char kAgilentTxtOpenMessage[] = "Error opening Agilent txt file.";

// Two numbers apart by white space, as "%f%f" reads them; anything after them does not count.
bool ReadAgilentDataLine(std::string_view line, float& i, float& q) {
  // Parsed as double and narrowed to float only once both numbers converted, so a refused line
  // leaves i and q untouched.
  double values[2];
  if (!CJTextNumbers::ReadDouble(line, values[0]) || !CJTextNumbers::ReadDouble(line, values[1])) {
    return false;
  }
  i = static_cast<float>(values[0]);
  q = static_cast<float>(values[1]);
  return true;
}

// The header scan and the data read get the same layout, so both judge by the same parser what a
// data line is.
constexpr CJVSATxtLayout kAgilentLayout = {
    ReadAgilentDataLine,
    "The parameter \"XDelta\" was not found in the Agilent txt file.",
    "No valid data found in Agilent txt file.",
};

}  // namespace

void CJAgilentVSATxtFile::SetFileName(std::string_view name) {
  name_.Set(name);
  headerRead_ = false;
}

void CJAgilentVSATxtFile::ReadHeader() {
  try {
    // Cleared before the scan, so a failed read also blocks ReadData, even if an earlier one
    // succeeded.
    headerRead_ = false;
    CJCaptureRules::RequireFileName(name_.Get(), "ReadHeader");
    header_ = CJVSATxtScan::ReadHeader(name_.Get(), kAgilentLayout, 1.0, kAgilentTxtOpenMessage);
    headerRead_ = true;
  }
  CJ_RETHROW_WITH("CJAgilentVSATxtFile::ReadHeader")
}

void CJAgilentVSATxtFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    ReadHeader();
    // The rate is passed twice on purpose of the interface: the last argument is the bandwidth,
    // and the narrower header_.bandwidthHz is not used here.
    info = CJDataFileInfo::FloatingPointComplex(header_.numSamples, header_.sampleRateHz,
                                                header_.centerFreqHz, header_.sampleRateHz);
  }
  CJ_RETHROW_WITH("CJAgilentVSATxtFile::GetFileInfo")
}

void CJAgilentVSATxtFile::ReadData(CJCArrayTD& block) {
  try {
    CJCaptureRules::RequireFileName(name_.Get(), "ReadData");
    if (!headerRead_) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for Agilent "
          "txt files.");
    }
    CJVSATxtScan::ReadData(name_.Get(), kAgilentLayout, header_, kAgilentTxtOpenMessage, block);
  }
  CJ_RETHROW_WITH("CJAgilentVSATxtFile::ReadData")
}
