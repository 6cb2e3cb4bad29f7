#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "evallink/EvalLink.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "platform/CWPauseClock.h"

class CJCArrayTD;
class CJReadAceBinFile;
class CJReadAceXmlFile;
struct ACEAD908xBoard;

// The ACE transceiver: acquires blocks of IQ samples from an AD9081, AD9986 or ADRV9040 board that the
// vendor's ACE software drives. It never talks to the board: through the bridge EvalLink it reads the
// board's capture parameters from ACE (once per connection, at the first acquisition), asks ACE for a
// capture into files in a data-exchange directory that both computers reach, waits until the files
// are complete and reads them. One thread owns it (the ACE manager thread); it has no lock. Every
// failure is a CJError with the operation's "CWInstrACEXcvr::<Method>" on its trail.
//
// The directory holds the files under fixed names: "AD9081_peltadata.bin", "AD9986_peltadata.bin", and
// for ADRV9040 "ADRV9040_peltadata_Rx<c>_(Band_0).bin" or "ADRV9040_peltadata_ObsRx<c>.bin" with their
// "_meta.xml" descriptions. The Pelta directory is a local path joined with '/'; the ACE directory is
// joined with '\' when it holds one (ACE runs on Windows), else with '/'. Both lose their trailing
// separators, in the settings too. Before a capture the files it will write are deleted (nothing else
// of the directory); then the directory is looked at every poll interval. An AD9081 or AD9986 bin is
// complete once its size stays the same between two looks, which begin after the capture pause; that
// wait has a limit of its own and looks once more after the pause that passes it. An ADRV9040 bin is
// complete once it holds the sample count that its description gives; that wait ends with the first
// pause that passes the file delay of the settings. The waits run on the clock the transceiver is
// given.
class CWInstrACEXcvr {
 public:
  // ACE's remote-control port, for every connection type.
  static constexpr int kAcePort = 2357;
  // How often the directory is looked at while a capture is awaited.
  static constexpr std::chrono::milliseconds kPollInterval{500};
  // Time given to ACE to start writing an AD9081 or AD9986 capture before the first look.
  static constexpr std::chrono::milliseconds kCapturePause{500};
  // Longest wait for an AD9081 or AD9986 capture, from its request; the file delay of the settings is
  // the ADRV9040's alone.
  static constexpr std::chrono::milliseconds kAD908xCaptureLimit{10000};

  // No bridge, parameters not read, default settings; the waits run on clock, which must outlive the
  // transceiver. linkTimeoutMs: the bridge's time-out of the connection and of every request (tests
  // against a service on a loaded machine lengthen it).
  explicit CWInstrACEXcvr(CWPauseClock& clock = CWPauseClock::Steady(), int linkTimeoutMs = EvalLink::kTimeoutMs);
  // Deletes the bridge, which ends the ACE session.
  virtual ~CWInstrACEXcvr();
  CWInstrACEXcvr(const CWInstrACEXcvr&) = delete;
  CWInstrACEXcvr& operator=(const CWInstrACEXcvr&) = delete;

  // Shows a progress text ("Connecting", " " clears); does nothing here: the manager thread's
  // transceiver posts it to the status bar.
  virtual void SetStatusText(const std::string& text);

  // Creates the bridge on first use and connects it by the connection type (5 this computer, 6 the
  // IP address, 7 the host name; other types make no session). The parameters are read again at the
  // next acquisition. With only-read-bin set nothing is done.
  void Connect();
  // Deletes the bridge.
  void Disconnect();
  // One acquisition into the received block (see the class comment).
  void Receive();
  // Receive, then copies the block's samples and description into out: "Null pointer to pointer to
  // return data.", "No data was acquired.". A failure leaves out as it was.
  void GetRcvrData(CJCArrayTD* out);

  // The settings with all six parts marked changed.
  const CWInstrACEXcvrSettings& GetSettings();
  // The settings with only the receiver and transmitter parts marked changed.
  const CWInstrACEXcvrSettings& GetRcvrXmtrSettings();
  // Takes over the parts that record marks changed; they take effect at the next acquisition, and
  // what the parameter read takes from them (channel, observation flag, file delay) after the next
  // connect.
  void SetSettings(const CWInstrACEXcvrSettings& record);
  [[nodiscard]] int GetModel() const { return settings_.model.code; }
  // "Local" (type 5), "LAN:<address>" (6), the host name (7), else empty; at most 127 characters.
  const std::string& GetConnectionDescription();

  // The paths that the last parameter read built: the bin file as this computer names it, and the
  // capture name given to ACE.
  [[nodiscard]] const std::string& GetLocalBinPath() const { return localBinPath_; }
  [[nodiscard]] const std::string& GetACECapturePath() const { return aceCapturePath_; }

  [[nodiscard]] bool GetRcvrEnabled() const { return rcvrEnabled_; }
  void SetRcvrEnabled(bool enabled) { rcvrEnabled_ = enabled; }
  [[nodiscard]] bool GetXmtrEnabled() const { return xmtrEnabled_; }
  void SetXmtrEnabled(bool enabled) { xmtrEnabled_ = enabled; }
  // Keeps a copy of the waveform; no ACE board transmits it: "Null pointer to pointer to transmitter
  // data.".
  void SetXmtrData(const CJCArrayTD* waveform);

 private:
  void ACEConnect();
  void ACEDisconnect();
  // Reads the capture parameters of the board and builds the file paths.
  void ACEGetParams();
  void ReadAD908xParams(const ACEAD908xBoard& board);
  void ReadADRV9040Params();
  // Capture and read of each board family.
  void ACEReceive();
  void ReceiveAD908x();
  void ReceiveADRV9040();
  // Reads the channel at position of numChannels from the local bin file into the received block,
  // with the capture's description.
  void ReadBin(int numChannels, int position, int dataFormat, float scale);
  // The three directory-dependent paths of the board; captureName is the ACE name of the capture.
  void BuildPaths(const std::string& binName, const std::string& xmlName, const std::string& captureName);
  // What a wait does once a pause has taken it more than its limit past its start.
  enum class PastLimit { Fail, LookOnceMore };
  // Looks until ready() holds, pausing a poll interval between looks; false once a pause has taken
  // the wait more than limit past start, after one more look when pastLimit says so.
  template <typename Ready>
  bool AwaitFile(CWPauseClock::TimePoint start, std::chrono::duration<double> limit, PastLimit pastLimit,
                 Ready&& ready) const;
  // A parameter of the current context path; a failed read raises "Error reading the ACE parameter ...".
  template <typename T>
  T ReadParameter(bool (EvalLink::*get)(const char*, T&), const std::string& name);
  void SetContextPath(const char* path);
  // message, followed by "\nError = " and the bridge's error text when it has one.
  [[nodiscard]] std::string WithLinkError(const std::string& message) const;
  // The bridge of a session: "Not connected to ACE." without one.
  EvalLink& ConnectedLink();
  [[nodiscard]] bool IsADRV9040FilesOnly() const;

  CWPauseClock& clock_;
  const int linkTimeoutMs_;
  bool paramsRead_ = false;
  bool rcvrEnabled_ = true;
  bool xmtrEnabled_ = true;
  bool isComplex_ = true;
  int sampleCount_ = 0;
  int enabledChannels_ = 0;  // AD9081, AD9986: channels enabled in ACE
  int channelRank_ = 0;      // AD9081, AD9986: place of the channel among the enabled ones
  int channel_ = 0;
  float fileDelaySec_ = 1.0f;  // ADRV9040: longest wait for the capture files
  float aceGaindB_ = 0.0f;  // ADRV9040: the receiver gain ACE reports
  double sampleRateHz_ = 0.0;
  double bandwidthHz_ = 0.0;
  double centerFreqHz_ = 0.0;
  bool xmtrDataHeld_ = false;
  CWInstrACEXcvrSettings settings_;
  std::unique_ptr<CJCArrayTD> received_;
  std::unique_ptr<CJCArrayTD> xmtrBlock_;
  std::string connectionDescription_;
  std::unique_ptr<EvalLink> link_;
  std::unique_ptr<CJReadAceBinFile> binReader_;
  std::unique_ptr<CJReadAceXmlFile> xmlReader_;
  std::string localBinPath_;
  std::string localXmlPath_;
  std::string aceCapturePath_;
};
