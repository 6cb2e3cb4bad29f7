/*
 * Manages the session with ACE and turns a board's capture parameters into the state that an
 * acquisition works from. Connect opens the link and marks the parameters as unread; the next
 * Receive has ACEGetParams read them, then runs ACEReceive. ACEGetParams picks the board family by
 * model code, and the family's reader checks the wanted channel and fills in the signal
 * description and file paths. The settings are input and output at once: channel, gain adjustment
 * and directories are corrected in place. Parameter reads go through ConnectedLink, so a lost
 * session surfaces as an error there.
 */
#include "instruments/CWInstrACEXcvr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "evallink/EvalLink.h"
#include "instruments/CJInstrADI.h"
#include "instruments/CJReadAceBinFile.h"
#include "instruments/CJReadAceXmlFile.h"
#include "instruments/InstrTextLimits.h"
#include "platform/TextConversion.h"

namespace {

constexpr char kCreateFailed[] = "An error occurred while trying to create the ACE Api object.";
constexpr char kConnectFailed[] = "Error connecting to ACE.";
constexpr char kNotConnected[] = "Not connected to ACE.";
constexpr char kChannelNotEnabled[] = "The desired receiver channel is not enabled in ACE.";
constexpr char kObsChannelNotEnabled[] = "The desired observation receiver channel is not enabled in ACE.";
constexpr char kDDCNotEnabled[] = "The coarse DDC for the desired receiver channel is not enabled in ACE.";
constexpr char kPeltaDirInvalid[] = "The Pelta directory is not valid.";
constexpr char kACEDirInvalid[] = "The ACE directory is not valid.";
constexpr char kRemoteDirInvalid[] = "The ACE remote directory is not valid.";
constexpr char kACEInvalidModel[] = "Invalid instrument model.";
constexpr char kNullReturnData[] = "Null pointer to pointer to return data.";
constexpr char kACENoData[] = "No data was acquired.";
constexpr char kNullXmtrData[] = "Null pointer to pointer to transmitter data.";

constexpr char kADRV9040Path[] = "\\System\\Subsystem_1\\ADRV9040 Board\\ADRV9040";
constexpr int kAD908xChannels = 4;
constexpr int kADRV9040RxChannels = 8;
constexpr int kADRV9040ObsChannels = 2;
constexpr float kMaxGainAdjdB = 100.0f;

// Texts kept for the status bar: at most this many characters, end included.
constexpr std::size_t kACEMaxDescriptionChars = 128;
// Host names and addresses are handed to the bridge as narrow texts of at most this many bytes, end
// included.
constexpr std::size_t kMaxHostBytes = 512;
// The bridge's error text is read into a buffer of this many characters.
constexpr int kMaxErrorChars = 2048;
// Messages are formatted into at most this many characters.
constexpr std::size_t kMaxMessageChars = 2148;

// The wait for the capture files: a delay that is not a number or negative would never end the wait or
// never start it; one beyond what ACE is told in milliseconds is cut to that.
float FileDelaySec(float requestedSec) {
  // The integer division gives 2147483 whole seconds, which is 2147483000 ms and still fits an
  // int.
  constexpr float kMaxSec = static_cast<float>(INT_MAX / 1000);
  // The finite test has to come first, because clamp does not turn a NaN into a number. A delay of
  // -3 becomes 0, and so does infinity, which is not cut to the maximum.
  return std::isfinite(requestedSec) ? std::clamp(requestedSec, 0.0f, kMaxSec) : 0.0f;
}

std::string Indexed(const char* before, int index, const char* after = "") {
  return before + std::to_string(index) + after;
}

// directory followed by name with one separator between; directory loses its trailing '/' and '\'
// in place, so the settings keep the trimmed form.
std::string JoinDirectory(std::string& directory, const std::string& name, char separator) {
  try {
    if (directory.empty()) throw CJError(kRemoteDirInvalid);
    // For a text made of separators only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased. The second empty test exists for that case.
    directory.erase(directory.find_last_not_of("/\\") + 1);
    if (directory.empty()) throw CJError(kRemoteDirInvalid);
    return directory + separator + name;
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::SetFilename")
}

}  // namespace

// What tells the AD9081 and the AD9986 apart.
struct ACEAD908xBoard {
  int model;
  const char* boardPath;
  const char* devicePath;
  const char* useCaseName;
  // A view of one of the constant arrays below, which last as long as the program, so the table
  // can hold it without owning anything.
  std::span<const int> useCases;
  const char* unknownUseCase;
  int rateCode;
  // Highest channel index, counted from 0, that the settings may select. It does not limit how
  // many enable flags are read: that loop covers kAD908xChannels for both boards.
  int maxChannel;
  const char* fileName;  // the capture's name in the directory; the bin file adds ".bin"
};

namespace {

constexpr int kAD9081UseCases[] = {10, 11, 12, 13, 14};
constexpr int kAD9986UseCases[] = {10, 12};

const ACEAD908xBoard kAD908xBoards[] = {
    {INSTR_AD9081, "\\System\\Subsystem_1\\AD9081-FMCA-EBZ", "\\System\\Subsystem_1\\AD9081-FMCA-EBZ\\AD9081",
     "virtual-parameter-ez_use_case_ad9081", kAD9081UseCases, "Unknown ACE use case for the AD9081.",
     RATE_AD9081_ACE, 3, "AD9081_peltadata"},
    {INSTR_AD9986, "\\System\\Subsystem_1\\AD9986-FMCB-EBZ", "\\System\\Subsystem_1\\AD9986-FMCB-EBZ\\AD9986",
     "virtual-parameter-ez_use_case_ad9986", kAD9986UseCases, "Unknown ACE use case for the AD9986.", RATE_AD9986_ACE, 1,
     "AD9986_peltadata"},
};

// The result points into the constant table and stays valid. Null means that the model is not of
// this family, which ACEGetParams takes as the cue to try the ADRV9040.
const ACEAD908xBoard* FindAD908xBoard(int model) {
  for (const auto& board : kAD908xBoards) {
    if (board.model == model) return &board;
  }
  return nullptr;
}

}  // namespace

CWInstrACEXcvr::CWInstrACEXcvr(CWPauseClock& clock, int linkTimeoutMs) : clock_(clock), linkTimeoutMs_(linkTimeoutMs) {}

// Defaulted here because the header only declares some of the types held by its unique_ptr
// members, and deleting those objects needs the full definitions included above.
CWInstrACEXcvr::~CWInstrACEXcvr() = default;

void CWInstrACEXcvr::SetStatusText(const std::string& /*text*/) {}

void CWInstrACEXcvr::Connect() {
  try {
    SetStatusText("Connecting");
    ACEConnect();
    // Also reached in files-only mode, where ACEConnect returns early, so a Connect there still
    // makes the next Receive take the settings in again.
    paramsRead_ = false;
    SetStatusText(" ");
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::Connect")
}

void CWInstrACEXcvr::Disconnect() {
  try {
    SetStatusText("Disconnecting");
    ACEDisconnect();
    SetStatusText(" ");
    paramsRead_ = false;
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::Disconnect")
}

void CWInstrACEXcvr::ACEConnect() {
  try {
    if (settings_.rcvr.onlyReadBin) return;
    if (!link_) {
      // Kept even when Create fails: the next connect then reports the failed connection.
      link_ = std::make_unique<EvalLink>(linkTimeoutMs_);
      if (!link_->Create()) throw CJError(WithLinkError(kCreateFailed));
    }
    // Starts as true so that a connection type without a session is not reported as a failed
    // connect. ConnectedLink raises the error later, when a parameter is wanted.
    bool connected = true;
    switch (settings_.connection.type) {
      case CONNECT_ACE_LOCAL: connected = link_->Connect(kAcePort); break;
      case CONNECT_ACE_IP:
        connected = link_->Connect(kAcePort, TruncatedBytes(settings_.connection.ipAddress, kMaxHostBytes).c_str());
        break;
      case CONNECT_ACE_HOST:
        connected = link_->Connect(kAcePort, TruncatedBytes(settings_.connection.hostName, kMaxHostBytes).c_str());
        break;
      default: break;
    }
    if (!connected) throw CJError(kConnectFailed);
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::ACEConnect")
}

// The next ACEConnect then builds a new bridge. After a failed Create this is also what allows
// Create to be tried again, since ACEConnect skips it while link_ is set.
void CWInstrACEXcvr::ACEDisconnect() { link_.reset(); }

void CWInstrACEXcvr::GetRcvrData(CJCArrayTD* out) {
  try {
    // Checked before Receive, so that no capture is started without a place for its result.
    if (out == nullptr) throw CJError(kNullReturnData);
    Receive();
    if (received_->GetNumPoints() <= 0) throw CJError(kACENoData);
    // Receive has created received_ by now, and out is touched only after the point count has
    // passed.
    out->Set(received_.get());
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::GetRcvrData")
}

void CWInstrACEXcvr::Receive() {
  try {
    if (!received_) received_ = std::make_unique<CJCArrayTD>();
    // Emptied before anything can fail, so a failed acquisition does not leave the samples of the
    // previous one behind.
    received_->Clear();
    if (!paramsRead_) {
      ACEGetParams();
      // Set only after a complete read. If ACEGetParams throws, the flag stays false and the next
      // Receive reads all parameters again.
      paramsRead_ = true;
    }
    ACEReceive();
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::Receive")
}

// The reference is to the live settings, and this call and GetRcvrXmtrSettings both rewrite the
// change flags in them. A caller that needs the flags to last must copy the record.
const CWInstrACEXcvrSettings& CWInstrACEXcvr::GetSettings() {
  settings_.SetAllChanged(true);
  return settings_;
}

const CWInstrACEXcvrSettings& CWInstrACEXcvr::GetRcvrXmtrSettings() {
  settings_.SetAllChanged(false);
  settings_.rcvr.changed = true;
  settings_.xmtr.changed = true;
  return settings_;
}

void CWInstrACEXcvr::SetSettings(const CWInstrACEXcvrSettings& record) { settings_.ApplyChanged(record); }

// The returned reference is to a member that the next call builds anew from the current settings.
const std::string& CWInstrACEXcvr::GetConnectionDescription() {
  try {
    const auto& connection = settings_.connection;
    switch (connection.type) {
      case CONNECT_ACE_LOCAL: connectionDescription_ = "Local"; break;
      case CONNECT_ACE_IP: connectionDescription_ = Truncated("LAN:" + connection.ipAddress, kACEMaxDescriptionChars); break;
      case CONNECT_ACE_HOST: connectionDescription_ = Truncated(connection.hostName, kACEMaxDescriptionChars); break;
      default: connectionDescription_.clear(); break;
    }
    return connectionDescription_;
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::GetConnectionDescription")
}

void CWInstrACEXcvr::SetXmtrData(const CJCArrayTD* waveform) {
  try {
    if (waveform == nullptr) throw CJError(kNullXmtrData);
    if (!xmtrBlock_) xmtrBlock_ = std::make_unique<CJCArrayTD>();
    xmtrBlock_->Set(waveform);
    xmtrDataHeld_ = true;
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::SetXmtrData")
}

bool CWInstrACEXcvr::IsADRV9040FilesOnly() const {
  return settings_.rcvr.onlyReadBin && settings_.model.code == INSTR_ADRV9040;
}

std::string CWInstrACEXcvr::WithLinkError(const std::string& message) const {
  wchar_t text[kMaxErrorChars];
  // The order of the tests matters: text is uninitialised until GetErrorString has succeeded, so
  // its first character is looked at last. Without a usable error text the plain message is
  // returned.
  if (!link_ || !link_->GetErrorString(text, kMaxErrorChars) || text[0] == L'\0') return message;
  return Truncated(message + "\nError = " + WideToMultiByte(text), kMaxMessageChars);
}

// The reference is valid only until ACEDisconnect deletes the bridge, so callers use it at once
// and do not keep it.
EvalLink& CWInstrACEXcvr::ConnectedLink() {
  if (!link_ || !link_->IsConnected()) throw CJError(kNotConnected);
  return *link_;
}

// Parameter names are looked up relative to this path, so it must be set before the ReadParameter
// calls that depend on it.
void CWInstrACEXcvr::SetContextPath(const char* path) { ConnectedLink().SetContextPath(path); }

// The getter passed in fixes T: with GetBoolParameter the result is a bool, with
// GetDecimalParameter the type that getter fills.
template <typename T>
T CWInstrACEXcvr::ReadParameter(bool (EvalLink::*get)(const char*, T&), const std::string& name) {
  T value{};
  if (!(ConnectedLink().*get)(name.c_str(), value)) {
    throw CJError(WithLinkError("Error reading the ACE parameter \"" + name + "\"."));
  }
  return value;
}

void CWInstrACEXcvr::ACEGetParams() {
  try {
    // Only the ADRV9040 has a files-only mode; the other boards need ACE for every capture.
    if (!IsADRV9040FilesOnly()) {
      // With only-read-bin set, ACEConnect does nothing, so these boards are refused here even if
      // a bridge from an earlier connect still exists.
      if (settings_.rcvr.onlyReadBin) throw CJError(kNotConnected);
      // Called only for its check; the returned reference is not needed. It fails before any
      // setting or member is altered.
      ConnectedLink();
    }
    if (const ACEAD908xBoard* board = FindAD908xBoard(settings_.model.code)) {
      ReadAD908xParams(*board);
    } else if (settings_.model.code == INSTR_ADRV9040) {
      ReadADRV9040Params();
    } else {
      throw CJError(kACEInvalidModel);
    }
    // A reference into the settings, so GetSettings shows the corrected value: 150 becomes 100,
    // -150 becomes -100, and a value that is not finite becomes 0.
    float& gainAdjdB = settings_.rcvr.gainAdjdB;
    gainAdjdB = std::isfinite(gainAdjdB) ? std::clamp(gainAdjdB, -kMaxGainAdjdB, kMaxGainAdjdB) : 0.0f;
  }
  CJ_RETHROW_WITH("CWInstrACEXcvr::ACEGetParams")
}

void CWInstrACEXcvr::ReadAD908xParams(const ACEAD908xBoard& board) {
  // Clamped in the settings themselves: channel 5 on the AD9986 becomes 1 there too.
  int& wanted = settings_.rcvr.channel;
  wanted = std::clamp(wanted, 0, board.maxChannel);

  SetContextPath(board.boardPath);
  const int useCase = ReadParameter(&EvalLink::GetIntParameter, board.useCaseName);
  settings_.rate.code = board.rateCode;
  if (std::find(board.useCases.begin(), board.useCases.end(), useCase) == board.useCases.end()) {
    throw CJError(board.unknownUseCase);
  }

  // The use case belongs to the board's path; all reads from here on belong to the device's path.
  SetContextPath(board.devicePath);
  isComplex_ = ReadParameter(&EvalLink::GetBoolParameter, "virtual-parameter-iscomplex");
  sampleRateHz_ = ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-samplefreq");
  // Real samples span only half the sample rate, hence half the factor. At 250 MHz this gives 200
  // MHz for complex data and 100 MHz for real data.
  bandwidthHz_ = (isComplex_ ? 0.8 : 0.4) * sampleRateHz_;

  // The capture interleaves the enabled channels only, so the wanted channel's place in a frame is
  // its rank among them.
  enabledChannels_ = 0;
  // With channels 0, 2 and 3 enabled and 2 wanted, the rank is 1 and the count ends at 3. The loop
  // must go on past the wanted channel, because the full count is the width of a frame.
  for (int c = 0; c < kAD908xChannels; ++c) {
    const bool enabled = ReadParameter(&EvalLink::GetBoolParameter, Indexed("virtual-parameter-ch", c, "-isenabled"));
    if (c == wanted) {
      if (!enabled) throw CJError(kChannelNotEnabled);
      channelRank_ = enabledChannels_;
    }
    if (enabled) ++enabledChannels_;
  }

  channel_ = wanted;
  // Real captures keep 0. Complex ones get the sum of both oscillators: 1.0e9 coarse and 5.0e6
  // fine give 1.005e9.
  centerFreqHz_ = 0.0;
  if (isComplex_) {
    if (!ReadParameter(&EvalLink::GetBoolParameter, Indexed("virtual-parameter-rx_coarse_ddc_", channel_, "_en"))) {
      throw CJError(kDDCNotEnabled);
    }
    centerFreqHz_ = ReadParameter(&EvalLink::GetDecimalParameter, Indexed("virtual-parameter-rx_coarse_nco_", channel_)) +
                    ReadParameter(&EvalLink::GetDecimalParameter, Indexed("virtual-parameter-rx_fine_nco_", channel_));
  }
  sampleCount_ = ReadParameter(&EvalLink::GetBigIntParameter, Indexed("virtual-parameter-ch", channel_, "-samplecount"));
  // The empty second name says that this family has no description file, and BuildPaths then
  // clears localXmlPath_.
  BuildPaths(std::string(board.fileName) + ".bin", "", board.fileName);
}

void CWInstrACEXcvr::ReadADRV9040Params() {
  const bool isObs = settings_.rcvr.isObservation;
  int& wanted = settings_.rcvr.channel;
  // The upper end depends on the receiver kind: 0 to 1 for observation, 0 to 7 otherwise.
  wanted = std::clamp(wanted, 0, (isObs ? kADRV9040ObsChannels : kADRV9040RxChannels) - 1);
  isComplex_ = true;
  channel_ = wanted;

  if (settings_.rcvr.onlyReadBin) {
    // This path makes no use of the link, and the zero replaces a rate left from an earlier read.
    sampleRateHz_ = 0.0;
  } else {
    SetContextPath(kADRV9040Path);
    const int channels = isObs ? kADRV9040ObsChannels : kADRV9040RxChannels;
    for (int c = 0; c < channels; ++c) {
      const bool enabled = ReadParameter(&EvalLink::GetBoolParameter,
                                         Indexed(isObs ? "virtual-parameter-orx" : "virtual-parameter-rx", c,
                                                 "-runtime-enable"));
      if (c == wanted && !enabled) throw CJError(isObs ? kObsChannelNotEnabled : kChannelNotEnabled);
    }
    if (isObs) {
      // A reading of 122.88 becomes 122880000 Hz.
      sampleRateHz_ = ReadParameter(&EvalLink::GetDecimalParameter,
                                    Indexed("virtual-parameter-orx-channel-", channel_, "-output-sample-frequency")) *
                      1e6;
      bandwidthHz_ = 0.8 * sampleRateHz_;
      // The sum of the two oscillator values is negated as well as scaled: 100 and 20 give
      // -120000000.
      centerFreqHz_ = -(ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-orx-adc-nco-ftw") +
                        ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-orx-dp-nco-ftw")) *
                      1e6;
      // An attenuation is a loss, so a reading of 10 is kept as a gain of -10 dB.
      aceGaindB_ = -static_cast<float>(
          ReadParameter(&EvalLink::GetIntParameter, Indexed("virtual-parameter-orx", channel_, "-attenuation")));
    } else {
      sampleRateHz_ =
          ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-rx-output-sample-rate-profile-0-band-0") * 1e6;
      bandwidthHz_ = ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-rx-output-signal-bw-profile-0-band-0");
      centerFreqHz_ = ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-lo0-runtime-frequency");
      const int gainCode = ReadParameter(&EvalLink::GetByteParameter, Indexed("virtual-parameter-rx", channel_, "-gain"));
      // Code 255 stands for 0 dB and each step below it takes off half a dB, so 195 gives -30 dB.
      aceGaindB_ = static_cast<float>(gainCode - 255) * 0.5f;
    }
    // The sample time is in microseconds.
    const double samples = ReadParameter(&EvalLink::GetDecimalParameter, "virtual-parameter-sample-time") * 1e-6 *
                           sampleRateHz_;
    // Needs sampleRateHz_ from above: 100 microseconds at 245.76 MHz make 24576 samples. The clamp
    // comes before the conversion so that the rounded result fits an int.
    sampleCount_ = static_cast<int>(std::lround(std::clamp(samples, 0.0, static_cast<double>(INT_MAX))));
    fileDelaySec_ = FileDelaySec(settings_.rcvr.fileDelaySec);
  }
  const std::string name = isObs ? Indexed("ADRV9040_peltadata_ObsRx", channel_)
                                 : Indexed("ADRV9040_peltadata_Rx", channel_, "_(Band_0)");
  // The name for ACE is only the common prefix, without channel or extension, unlike the names of
  // the local files.
  BuildPaths(name + ".bin", name + "_meta.xml", "ADRV9040_peltadata_");
}

void CWInstrACEXcvr::BuildPaths(const std::string& binName, const std::string& xmlName,
                                const std::string& captureName) {
  auto& directories = settings_.directories;
  // An empty directory is caught here to name the setting at fault; one made of separators only is
  // caught by JoinDirectory with its own message.
  if (directories.peltaDirectory.empty()) throw CJError(kPeltaDirInvalid);
  localBinPath_ = JoinDirectory(directories.peltaDirectory, binName, '/');
  localXmlPath_ = xmlName.empty() ? std::string() : JoinDirectory(directories.peltaDirectory, xmlName, '/');
  if (directories.aceDirectory.empty()) throw CJError(kACEDirInvalid);
  const bool aceOnWindows = directories.aceDirectory.find('\\') != std::string::npos;
  aceCapturePath_ = JoinDirectory(directories.aceDirectory, captureName, aceOnWindows ? '\\' : '/');
}
