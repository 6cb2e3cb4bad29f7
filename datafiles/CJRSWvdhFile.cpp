/*
 * Converts between blocks of complex samples and an R&S header and data file pair, both named from
 * one base name. The header results are the shared state: when reading, GetFileInfo fills them
 * from the files and ReadData scales with them; when writing, the setters fill them for
 * WriteHeader and WriteData. The text header holds a level in dB instead of the scale factor, so
 * two inverse conversions link them. Every open, create and close goes through CloseOpenDataFile,
 * which releases the file being read and puts a written one in place.
 */
#include "datafiles/CJRSWvdhFile.h"

#include <cmath>
#include <new>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "datafiles/CJAtomicFileWriter.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/RSHeaderText.h"

namespace {

constexpr int kWvdhLineBufferBytes = 1024;
constexpr float kWvdhFullScale = 32767.0f;
constexpr char kDataWriteError[] = "Error writing data to R&S wvd data file.";

// These values index the list that WvdhKeys returns, so both must keep the same order; a key added
// to one has to go to the same position in the other.
enum WvdhKey { kWvdhType, kWvdhClock, kWvdhFrequency, kWvdhRefLevel, kWvdhComponents };

// The reference level in dB of a 16-bit sample amplitude (the scale factor times full scale).
float RefLevelFromAmplitude(float amplitude) {
  // An amplitude of 10 gives a power of 1 and thus 30 dB; an amplitude of 1 gives 0.01 and 10 dB.
  const float power = amplitude * amplitude / 100.0f;
  // Zero has no logarithm, so a floor value stands in for it. Written as a negation, the test also
  // catches NaN, and it catches amplitudes so small that their square becomes 0.
  if (!(power > 0.0f)) return -200.0f;
  return static_cast<float>(10.0 * std::log10(static_cast<double>(power)) + 30.0);
}

std::vector<CJHeaderKey> WvdhKeys() {
  using Kind = CJHeaderKey::Kind;
  return {{.text = "TYPE:RAW16LE", .kind = Kind::Flag},
          {.text = "CLOCK", .kind = Kind::SignedNumber},
          {.text = "FREQUENCY", .kind = Kind::SignedNumber},
          {.text = "REFLEVEL", .kind = Kind::SignedNumber, .stopKey = false},
          {.text = "COMPONENTS:IQ", .kind = Kind::Flag}};
}

}  // namespace

CJRSWvdhFile::CJRSWvdhFile() = default;

CJRSWvdhFile::~CJRSWvdhFile() {
  // A destructor cannot throw: a data file that cannot be put in place is reported instead.
  try {
    CloseOpenDataFile();
  } catch (CJError& error) {
    ReportErrorWith(error, "CJRSWvdhFile::~CJRSWvdhFile");
  } catch (const std::bad_alloc&) {
    ReportError(CJError(QERR_ALLOC, "CJRSWvdhFile::~CJRSWvdhFile"));
  }
}

void CJRSWvdhFile::SetFileName(const std::string& name) {
  try {
    // Cleared first so that, if deriving the new base name throws, the object is left without a
    // name and does not go on using the former pair.
    baseName_.clear();
    baseName_ = MakeBaseFileName(name);
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::SetFileName")
}

void CJRSWvdhFile::GetFileInfo(CJDataFileInfo& info) {
  try {
    CJCaptureRules::RequireFileName(baseName_, "GetFileInfo");
    CJCaptureHeader header = ScanHeader(MakeHeaderFileName(baseName_));
    header.numSamples = CJCaptureRules::CountSamples(MakeDataFileName(baseName_),
                                                     "Error opening R&S wvd data file.");
    // Stored only after both the header and the data file's length were read, so a failure in
    // either keeps the former results whole.
    header_ = header;
    CJCaptureRules::FillInfo(header_, info);
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::GetFileInfo")
}

void CJRSWvdhFile::GetFileInfo(const std::string& headerName, CJDataFileInfo& info) {
  try {
    // Works without SetFileName: the base name is neither read nor changed, and no data file is
    // looked at.
    header_ = ScanHeader(headerName);
    CJCaptureRules::FillInfo(header_, info);
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::GetFileInfo")
}

CJCaptureHeader CJRSWvdhFile::ScanHeader(const std::string& headerName) {
  std::vector<CJHeaderKey> keys = WvdhKeys();
  CJCaptureHeader header;
  // The scan records in keys what it finds, while the callback picks the date out of the header's
  // lines.
  const bool opened = CJCaptureRules::ScanHeaderFile(
      headerName, kWvdhLineBufferBytes, keys,
      [&header](std::string_view line) { return ParseDate(line, header.dateTime); });
  if (!opened) throw CJError("Error opening R&S wvh header file.");
  if (!keys[kWvdhType].found) {
    throw CJError(
        "The data type descriptor \"{TYPE:RAW16LE}\" was not found in the R&S wvh header file.");
  }
  if (!keys[kWvdhClock].found) {
    throw CJError("The parameter \"CLOCK\" was not found in the R&S wvh header file.");
  }
  header.sampleRateHz = keys[kWvdhClock].value;
  // A header without FREQUENCY is accepted, unlike one without CLOCK.
  header.centerFreqHz = keys[kWvdhFrequency].value;
  // The bandwidth is not read from the header but taken as 80 % of the sample rate: 100 MHz gives
  // 80 MHz.
  header.bandwidthHz = 0.8 * header.sampleRateHz;
  // Without a reference level full scale becomes 1, so a stored 32767 is read as 1.0.
  header.scaleFactor = keys[kWvdhRefLevel].found
                           ? ScaleFactorFromRefLevel(static_cast<float>(keys[kWvdhRefLevel].value))
                           : 1.0f / kWvdhFullScale;
  return header;
}

void CJRSWvdhFile::OpenDataFile() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "OpenDataFile");
    // Also puts a data file still being written in place, so it is complete under its name before
    // the open below looks for it.
    CloseOpenDataFile();
    const std::string dataName = MakeDataFileName(baseName_);
    if (!dataFile_.Open(dataName.c_str())) {
      throw CJError("Error opening R&S wvd data file: " + dataName);
    }
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::OpenDataFile")
}

void CJRSWvdhFile::CreateDataFile() {
  try {
    CJCaptureRules::RequireFileName(baseName_, "CreateDataFile");
    // An earlier data file is finished first. If that fails, the error leaves before a new writer
    // exists.
    CloseOpenDataFile();
    const std::string dataName = MakeDataFileName(baseName_);
    dataWriter_ = std::make_unique<CJAtomicFileWriter>(
        dataName, ("Error creating R&S wvd data file: " + dataName).c_str());
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::CreateDataFile")
}

void CJRSWvdhFile::CloseDataFile() {
  try {
    CloseOpenDataFile();
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::CloseDataFile")
}

void CJRSWvdhFile::CloseOpenDataFile() {
  // The input is closed before the commit, so a commit that throws does not leave it open.
  dataFile_.Close();
  if (!dataWriter_) return;
  // Dropped before the commit, so a failed commit leaves no writer behind.
  const std::unique_ptr<CJAtomicFileWriter> writer = std::move(dataWriter_);
  writer->Commit(kDataWriteError);
}

void CJRSWvdhFile::ReadData(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                            CJCArrayTD& block) {
  try {
    // Zero in either value is taken as the sign that no header was read. A header whose CLOCK is 0
    // passes ScanHeader and is refused here.
    if (header_.scaleFactor == 0.0f || header_.sampleRateHz == 0.0) {
      throw CJError(
          "Programming error: ReadHeader() must be called before calling ReadData() for R&S wvd "
          "data files.");
    }
    // Opens on the first read and finds the file open on the next ones, which makes a separate
    // OpenDataFile call optional.
    if (!dataFile_.IsOpen()) OpenDataFile();
    blocks_.Read(dataFile_, header_, incremental, startSample, sampleCount, block,
                 "Error reading data from R&S wvd data file.");
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::ReadData")
}

void CJRSWvdhFile::WriteHeader() { WriteHeader(std::chrono::system_clock::now()); }

void CJRSWvdhFile::WriteHeader(std::chrono::system_clock::time_point now) {
  try {
    CJCaptureRules::RequireFileName(baseName_, "WriteHeader");
    CJAtomicFileWriter writer(MakeHeaderFileName(baseName_), "Error creating R&S wvh header file.");
    // The field names must agree with those in WvdhKeys: ScanHeader refuses a header without the
    // type field or CLOCK.
    const std::string text =
        "{TYPE:RAW16LE}{COMPONENTS:IQ}{RESOLUTION:16}" + RSHeaderText::DateField(now) +
        RSHeaderText::NumberField("CLOCK", header_.sampleRateHz, 6) +
        RSHeaderText::NumberField("REFLEVEL", RefLevelFromScaleFactor(header_.scaleFactor), 2) +
        RSHeaderText::NumberField("FREQUENCY", header_.centerFreqHz, 6);
    constexpr char kWriteError[] = "Error writing to R&S wvh header file.";
    writer.Write(text, kWriteError);
    writer.Commit(kWriteError);
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::WriteHeader")
}

void CJRSWvdhFile::WriteData(const CJCArrayTD& block) {
  try {
    // Tested before the scale factor, so an empty block is accepted even when none was set.
    if (block.GetNumPoints() == 0) return;
    // The encoder gets the reciprocal of the factor, so zero would mean a division by zero.
    if (header_.scaleFactor == 0.0f) {
      throw CJError(
          "Programming error: Scale factor must be set before calling WriteData() for R&S wvd "
          "data files.");
    }
    if (!dataWriter_) CreateDataFile();
    try {
      // With a scale factor of 0.0001, a component of 0.5 is stored as 5000.
      encoder_.Write(block.GetSpan(), 1.0f / header_.scaleFactor, 1.0f, *dataWriter_,
                     kDataWriteError);
    } catch (const CJError&) {
      // The writer removed its temporary file; a later close has nothing to put in place.
      dataWriter_.reset();
      // With the writer gone, another WriteData would start a new data file and not continue this
      // one.
      throw;
    }
  }
  CJ_RETHROW_WITH("CJRSWvdhFile::WriteData")
}

float CJRSWvdhFile::ScaleFactorFromRefLevel(float refLevel) {
  // Undoes RefLevelFromAmplitude step by step: 30 dB gives a power of 1, then an amplitude of 10
  // and a factor of 10 / 32767, about 0.000305.
  const auto power =
      static_cast<float>(std::pow(10.0, (static_cast<double>(refLevel) - 30.0) / 10.0));
  const auto amplitude = static_cast<float>(std::sqrt(static_cast<double>(power * 100.0f)));
  return amplitude / kWvdhFullScale;
}

float CJRSWvdhFile::RefLevelFromScaleFactor(float scaleFactor) {
  // A factor of 0 does not survive the round trip: it becomes -200 dB, which converts back to
  // about 9.7e-16.
  return RefLevelFromAmplitude(scaleFactor * kWvdhFullScale);
}

// A peak of 1 gives an amplitude of 1.41421, a level of 13.01 dB and a factor of about 0.00004316,
// so the value 1 is stored as about 23,170. A peak of 0 ends at the -200 dB floor and still gives
// a factor above 0, which WriteData accepts.
float CJRSWvdhFile::CalcScaleFactor(float peak) {
  // The peak complex magnitude taken as the amplitude of a sine: the largest sample then lands at
  // sqrt(2) * peak, about 23,170 of the 32,767 steps, and no component reaches the limit.
  return ScaleFactorFromRefLevel(RefLevelFromAmplitude(peak * 1.4142135f));
}

bool CJRSWvdhFile::IsWvdhFile(std::string_view name) {
  return CJCaptureRules::HasMarker(name, {".WVH", ".WVD"});
}

std::string CJRSWvdhFile::MakeBaseFileName(const std::string& name) {
  return CJCaptureRules::MakeBaseFileName(name, {".WVH", ".WVD"});
}

std::string CJRSWvdhFile::MakeHeaderFileName(const std::string& name) {
  // The marker is removed before the extension is added, so the name of either file of the pair
  // leads to the header.
  return MakeBaseFileName(name) + ".wvh";
}

std::string CJRSWvdhFile::MakeDataFileName(const std::string& name) {
  return MakeBaseFileName(name) + ".wvd";
}

bool CJRSWvdhFile::ParseDate(std::string_view line, CJDateTime& dateTime) {
  return CJCaptureRules::ParseDateTime(line, "DATE", ';', dateTime);
}
