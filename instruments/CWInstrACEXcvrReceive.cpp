#include "instruments/CWInstrACEXcvr.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJFileUtils.h"
#include "evallink/EvalLink.h"
#include "instruments/CJInstrADI.h"
#include "instruments/CJReadAceBinFile.h"
#include "instruments/CJReadAceXmlFile.h"
#include "platform/TextConversion.h"

namespace {

constexpr char kNullXmlPath[] = "Null pointer to Pelta xml file name.";
constexpr char kNullBinPath[] = "Null pointer to Pelta bin file name.";
constexpr char kNullCapturePath[] = "Null pointer to ACE bin file name.";
constexpr char kCaptureFailed[] = "An error occurred while capturing data using ACE.";
constexpr char kNoXmlFile[] =
    "The xml file did not appear in the data exchange directory before the desired file delay.";
constexpr char kNoBinFile[] =
    "The bin file did not appear in the data exchange directory before the desired file delay.";

// ADRV9040 values are scaled to volts into 50 ohms: full scale of the observation and the receiver paths.
constexpr double kObsFullScaledB = -7.0;
constexpr double kRxFullScaledB = -26.0;

// The file's size in bytes; none when it cannot be read.
std::optional<std::uintmax_t> FileSize(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

// Removes a file left by an earlier capture (a link itself, never what it points to).
void RemoveOldFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

double DecibelsToFactor(double dB) { return std::pow(10.0, dB / 20.0); }

}  // namespace

template <typename Ready>
bool CWInstrACEXcvr::AwaitFile(CWPauseClock::TimePoint start, std::chrono::duration<double> limit,
                               PastLimit pastLimit, Ready&& ready) const {
  for (;;) {
    if (ready()) return true;
    if (pastLimit == PastLimit::LookOnceMore && clock_.Now() - start > limit) return false;
    clock_.Pause(kPollInterval);
    if (pastLimit == PastLimit::Fail && clock_.Now() - start > limit) return false;
  }
}

void CWInstrACEXcvr::ACEReceive() {
  try {
    const bool isADRV9040 = settings_.model.code == INSTR_ADRV9040;
    if (isADRV9040 && localXmlPath_.empty()) throw CJError(kNullXmlPath);
    if (localBinPath_.empty()) throw CJError(kNullBinPath);
    if (aceCapturePath_.empty()) throw CJError(kNullCapturePath);
    if (!binReader_) binReader_ = std::make_unique<CJReadAceBinFile>();
    if (!xmlReader_) xmlReader_ = std::make_unique<CJReadAceXmlFile>();
    if (!received_) received_ = std::make_unique<CJCArrayTD>();
    received_->Clear();
    if (isADRV9040) {
      ReceiveADRV9040();
    } else {
      ReceiveAD908x();
    }
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::ACEReceive")
}

void CWInstrACEXcvr::ReceiveAD908x() {
  const float scale = CJInstrADI::GetFullScale(settings_.model.code, 1) / 32767.0f *
                      static_cast<float>(DecibelsToFactor(settings_.rcvr.gainAdjdB));
  // A bin of an earlier capture must never be taken for this one.
  RemoveOldFile(localBinPath_);
  if (!ConnectedLink().AsyncRawCaptureToFile(MultiByteToWide(aceCapturePath_).c_str())) {
    throw CJError(WithLinkError(kCaptureFailed));
  }
  const CWPauseClock::TimePoint start = clock_.Now();
  clock_.Pause(kCapturePause);
  // ACE writes the bin while the capture runs: it is complete once its size stays between two looks.
  // Settling needs two looks, so a bin written just before the limit is judged by one look after it.
  std::optional<std::uintmax_t> lastSize;
  const bool complete = AwaitFile(start, kAD908xCaptureLimit, PastLimit::LookOnceMore, [&] {
    const std::optional<std::uintmax_t> size = FileSize(localBinPath_);
    const bool settled = size && *size > 0 && size == lastSize;
    lastSize = size;
    return settled;
  });
  if (!complete) throw CJError(kNoBinFile);

  ReadBin(enabledChannels_, channelRank_, CJReadAceBinFile::kFormatInt16, scale);
}

void CWInstrACEXcvr::ReceiveADRV9040() {
  const bool filesOnly = settings_.rcvr.onlyReadBin;
  CJReadAceXmlFile& xml = *xmlReader_;
  xml.SetFileName(localXmlPath_);
  if (filesOnly) {
    xml.ReadFile();
  } else {
    // Only the two files of this capture go; the rest of the directory is the user's.
    RemoveOldFile(localBinPath_);
    RemoveOldFile(localXmlPath_);
    const int delayMs = static_cast<int>(std::lround(fileDelaySec_ * 1000.0f));
    if (!ConnectedLink().DataCaptureToFile(MultiByteToWide(aceCapturePath_).c_str(), sampleCount_, delayMs)) {
      throw CJError(WithLinkError(kCaptureFailed));
    }
    const CWPauseClock::TimePoint start = clock_.Now();
    const std::chrono::duration<double> delay(fileDelaySec_);
    // The description is written first; one that is there but cannot be read yet is looked at again.
    std::optional<CJError> xmlError;
    const bool described = AwaitFile(start, delay, PastLimit::Fail, [&] {
      if (!CJFileUtils::FileExists(localXmlPath_)) return false;
      try {
        xml.ReadFile();
        return true;
      } catch (const CJError& error) {
        xmlError = error;
        return false;
      }
    });
    if (!described) throw xmlError ? *xmlError : CJError(kNoXmlFile);
    const std::uintmax_t valueBytes = xml.GetDataFormat() == CJReadAceBinFile::kFormatDouble ? 8 : 2;
    const std::uintmax_t expectedBytes =
        static_cast<std::uintmax_t>(std::max(xml.GetSampleCount(), 0)) * valueBytes * (xml.IsComplex() ? 2 : 1);
    const bool complete = AwaitFile(start, delay, PastLimit::Fail, [&] {
      const std::optional<std::uintmax_t> size = FileSize(localBinPath_);
      return size && *size >= expectedBytes;
    });
    if (!complete) throw CJError(kNoBinFile);
  }
  isComplex_ = xml.IsComplex();
  sampleRateHz_ = xml.GetSampleFrequency();
  if (filesOnly) bandwidthHz_ = 0.8 * sampleRateHz_;

  ReadBin(1, 0, xml.GetDataFormat(), 1.0f);

  double factor = 1.0;
  if (settings_.rcvr.rescale) {
    factor = DecibelsToFactor(settings_.rcvr.isObservation ? kObsFullScaledB : kRxFullScaledB) *
             DecibelsToFactor(-aceGaindB_);
  }
  factor *= DecibelsToFactor(settings_.rcvr.gainAdjdB);
  received_->Multiply(static_cast<float>(factor));
}

void CWInstrACEXcvr::ReadBin(int numChannels, int position, int dataFormat, float scale) {
  CJReadAceBinFile& reader = *binReader_;
  reader.SetFileName(localBinPath_);
  reader.SetNumChannels(numChannels);
  reader.SetChannel(position);
  reader.SetDataFormat(dataFormat);
  reader.SetScaleFactor(scale);
  reader.SetIsComplex(isComplex_);
  reader.SetSampleRate(sampleRateHz_);
  reader.SetBandwidth(bandwidthHz_);
  reader.SetCenterFreq(centerFreqHz_);
  reader.ReadNumDataPoints();
  reader.ReadData();
  received_->Set(reader.GetData());
}
