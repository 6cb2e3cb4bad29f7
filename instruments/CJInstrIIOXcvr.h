#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "instruments/CJInstrIIOLayout.h"
#include "instruments/CJInstrIIOXcvrSettings.h"

class CJCArrayTD;
struct iio_buffer;
struct iio_channel;
struct iio_context;
struct iio_device;

// Receive and transmit modes of the IIO transceiver.
enum IIOXcvrMode : int {
  IIO_MODE_SNAPSHOT = 1,  // a fresh buffer of the requested size for every acquisition
  IIO_MODE_STREAM = 2,    // one large buffer, refilled once per acquisition
};

// The libiio transceiver: connects to an Analog Devices board through libiio, has the board set up
// where the requested settings differ from what it was last set to, and acquires blocks of IQ
// samples as calibrated complex values. One thread owns it (the IIO manager thread); it has no lock.
// Every failure is a CJError with the operation's "CJInstrIIOXcvr::<Method>" on its trail.
class CJInstrIIOXcvr {
 public:
  // Values of the AD9361 filter file's rate lines, Hz; 0 where the file lacks them.
  struct RateFileValues {
    double xmtrSampleRateHz = 0.0;   // sixth number after "RTX"
    double xmtrBandwidthHz = 0.0;    // after "BWTX"
    double rcvrSampleRateHz = 0.0;   // sixth number after "RRX"
    double rcvrBandwidthHz = 0.0;    // after "BWRX"
  };

  // Disconnected; requested settings at their defaults but 15000 samples.
  CJInstrIIOXcvr();
  // Disconnects from the board.
  virtual ~CJInstrIIOXcvr();
  CJInstrIIOXcvr(const CJInstrIIOXcvr&) = delete;
  CJInstrIIOXcvr& operator=(const CJInstrIIOXcvr&) = delete;

  // Shows a status text ("Connecting", "Setting baseband configuration", " " clears); does nothing
  // here: the manager thread's transceiver posts it to the status bar.
  virtual void SetStatusText(const std::string& text);

  // Connects to the board of the requested connection unless it is the applied one already.
  void Connect();
  // Drops the connection; the applied settings go back to their defaults.
  void Disconnect();
  // One acquisition into the receive block; connects and sets the board up where needed. With a
  // connection type that is not IIO the block stays empty.
  void Receive();
  // Receive, then copies the block's samples and description into destination:
  // "Null pointer to pointer to return data.", "No data was acquired.".
  void GetRcvrData(CJCArrayTD* destination);

  // Keeps a copy of waveform (samples and description) to transmit; the transmit options count as
  // changed: "Null pointer to pointer to transmitter data.".
  void SetXmtrData(const CJCArrayTD* waveform);
  // Sends the stored waveform from the board's DAC when the transmitter is enabled; connects and sets
  // the board up where needed. Snapshot mode fills a cyclic buffer that the board repeats and pushes
  // again only after the waveform or a transmit option changed; stream mode pushes on every call.
  void Transmit();
  // For IIO connections: connects if needed and writes the report of every device, attribute and
  // channel of the board's libiio context to the interface file (a relative name is taken in the
  // per-user folder), debug attributes included on request.
  void IIOSaveInterface(bool includeDebugAttrs);

  // "LAN:<address>" (connection types 1 and 6), the USB name (2 and 4), else empty; at most 127
  // characters. Owned by the transceiver.
  const std::string& GetConnectionDescription();
  // The requested settings with all five parts marked changed.
  const CJInstrIIOXcvrSettings& GetRequestedSettings();
  // The requested settings with only the receiver and transmitter parts marked changed.
  const CJInstrIIOXcvrSettings& GetRcvrXmtrSettings();
  // Takes the parts that record marks changed into the requested settings; a part with a centre
  // frequency or a number of samples no board can use refuses the whole record
  // (CJInstrIIOXcvrSettings::CheckUsable).
  void SetSettings(const CJInstrIIOXcvrSettings& record);
  // What the board was last set to.
  [[nodiscard]] const CJInstrIIOXcvrSettings& GetAppliedSettings() const { return applied_; }

  [[nodiscard]] bool GetRcvrEnabled() const { return rcvrEnabled_; }
  void SetRcvrEnabled(bool enabled) { rcvrEnabled_ = enabled; }
  [[nodiscard]] bool GetXmtrEnabled() const { return xmtrEnabled_; }
  void SetXmtrEnabled(bool enabled) { xmtrEnabled_ = enabled; }
  // IIOXcvrMode of the acquisitions.
  [[nodiscard]] int GetRcvrMode() const { return rcvrMode_; }
  void SetRcvrMode(int mode) { rcvrMode_ = mode; }
  // IIOXcvrMode of the transmissions.
  [[nodiscard]] int GetXmtrMode() const { return xmtrMode_; }
  void SetXmtrMode(int mode) { xmtrMode_ = mode; }
  // Buffer refills per snapshot acquisition, of which only the last is kept; values below 1 are ignored.
  [[nodiscard]] int GetRefillCount() const { return refillCount_; }
  void SetRefillCount(int count);
  // Transmit back-off: automatic by model, or the stored value in dB; raw transmit sends the
  // waveform's values unscaled. A change marks the transmit options changed.
  [[nodiscard]] bool GetAutoBackoff() const { return autoBackoff_; }
  void SetAutoBackoff(bool on);
  [[nodiscard]] float GetBackoffdB() const { return backoffdB_; }
  void SetBackoffdB(float backoffdB);
  [[nodiscard]] bool GetRawXmtr() const { return rawXmtr_; }
  void SetRawXmtr(bool raw);
  // Name of the interface report file; when empty the report goes to "IIO Interface.txt".
  [[nodiscard]] const std::string& GetInterfaceFileName() const { return interfaceFileName_; }
  void SetInterfaceFileName(const std::string& fileName) { interfaceFileName_ = fileName; }
  // Folder of the baseband files (AD9361 filter files, ADRV9002 stream and profile files); an empty
  // text clears it.
  [[nodiscard]] const std::string& GetBasebandDir() const { return basebandDir_; }
  void SetBasebandDir(const std::string& directory) { basebandDir_ = directory; }

  // Rates that the board set-up chose, Hz.
  [[nodiscard]] double GetRcvrSampleRate() const { return rcvrSampleRateHz_; }
  [[nodiscard]] double GetRcvrSpan() const { return rcvrSpanHz_; }
  [[nodiscard]] double GetXmtrSampleRate() const { return xmtrSampleRateHz_; }
  [[nodiscard]] double GetXmtrSpan() const { return xmtrSpanHz_; }
  // The description the board's libiio context gives; empty when none.
  [[nodiscard]] const std::string& GetContextDescription() const { return contextDescription_; }

  // Reads the AD9361 filter file of rateCode from basebandDir into buffer, which is cleared to zeros
  // first; the file must leave at least one zero byte. Returns the length of the contents up to the
  // first zero byte.
  static std::size_t ReadRateFile(int rateCode, const std::string& basebandDir, std::span<char> buffer);
  // Reads the ADRV9002 family's stream (profile) file of rateCode and rcvrPort into buffer, as ReadRateFile.
  static std::size_t ReadStreamFile(int rateCode, int rcvrPort, int model, const std::string& basebandDir,
                                    std::span<char> buffer);
  static std::size_t ReadJsonFile(int rateCode, int rcvrPort, int model, const std::string& basebandDir,
                                  std::span<char> buffer);
  // The rate lines of an AD9361 filter file's text; each from the first line that begins with its
  // keyword, whose numbers are read on that line alone.
  static RateFileValues ParseRateFile(std::string_view text);
  // The rate lines of the user filter file (rate code 17), whose contents ReadRateFile read from
  // basebandDir: "The baseband rate file \"<path>\" holds no rates." when no line begins with "RTX"
  // or "RRX" (an empty file too); otherwise both lines must give six clock rates:
  // "The baseband rate file \"<path>\" has no \"RRX\" line." for a missing one, "The clock rate <k>
  // on line <n> (\"RRX\") of the baseband rate file \"<path>\" is not a finite number above 0 Hz."
  // for one of the first five that is missing or not finite and above 0, and "The sample rate on line
  // <n> ..." likewise for the sixth, or for more than blanks after it on its line; "RTX" is checked
  // first.
  static RateFileValues ParseUserRateFile(std::string_view text, const std::string& basebandDir);

 private:
  struct ContextDeleter {
    void operator()(iio_context* context) const;
  };
  struct BufferDeleter {
    void operator()(iio_buffer* buffer) const;
  };
  // The enabled I and Q channels of one direction (Q null for real-valued boards) and their device.
  struct ChannelPair {
    iio_device* device = nullptr;
    iio_channel* i = nullptr;
    iio_channel* q = nullptr;
  };

  // Connection types 1 to 4 reach the board through libiio.
  static bool IsIIOConnection(int type) { return type >= CONNECT_IIO_LAN && type <= CONNECT_IIO_USB_SCAN; }
  void IIOConnect();
  // Puts the URI of the first board a USB scan finds into the requested USB name.
  void IIOFindUSBDescriptor();
  void IIODisconnect() noexcept;
  // Finds the devices of the requested model; the AD908x pair also gets its transmit FIFO enabled.
  void FindDevices(int model);
  [[nodiscard]] iio_device* Device(IIODeviceRole role) const { return devices_[static_cast<int>(role)]; }

  // Finds and enables the receive (transmit) channels of the applied model that are not held yet.
  void IIOCreateReceive();
  void IIOCreateTransmit();
  // Drops the receive (transmit) buffer and channels. A transmit buffer dropped takes its waveform off
  // the board, so the transmit options are marked changed and the next transmission sends it again.
  void IIODestroyReceive() noexcept;
  void IIODestroyTransmit() noexcept;
  // Finds and enables the channels of layout on the given device that pair does not hold yet.
  void EnableChannels(ChannelPair& pair, const IIOChannelPair& layout, IIODeviceRole firstDevice, bool output);

  void IIOTransmitSnapshot();
  void IIOTransmitStream();
  // The steps both transmit modes begin with: channels found, and false when nothing is to be sent
  // (options unchanged, a board without transmitter); the waveform's rate is checked.
  bool PrepareXmtr();
  // Scales the waveform's first numSamples points into the transmit buffer (made for bufferSamples
  // unless it has that size) and pushes it; "Transmitting" follows.
  void SendXmtrWaveform(int numSamples, int bufferSamples, bool cyclic);
  // Codes per unit of the normalised waveform: full scale less the back-off, or 1 for raw transmit.
  float XmtrScale();
  void MakeXmtrBuffer(int numSamples, bool cyclic);
  void DestroyXmtrBuffer() noexcept;
  void FillXmtrBuffer(int numSamples, float scale);

  void IIOReceiveSnapshot();
  void IIOReceiveStream();
  // Makes the receive buffer of numSamples on the receive device unless it has that size already.
  void MakeRcvrBuffer(int numSamples);
  // Refills the receive buffer; returns the bytes delivered.
  std::ptrdiff_t RefillRcvrBuffer();
  // Converts the buffer's codes into the receive block, at most maxSamples samples.
  void ConvertRcvrBuffer(int maxSamples, float scale);
  // Volts per ADC code of the applied settings, with the full-scale factor of rcvrPort.
  float RcvrScale(int rcvrPort);

  // The phy device's channels of the requested receiver and transmitter channels.
  struct PhyChannels {
    const iio_channel* rx = nullptr;
    const iio_channel* tx = nullptr;
  };
  // Limits and mode texts of a board's receive gain control.
  struct GainControl {
    int maxGaindB;
    const char* manualMode;
    const char* automaticMode;
  };

  // Writes the requested settings that differ from the applied ones to the board: one set-up per
  // board family, each in the order rate, one-time, receive, transmit.
  void IIOSetParams();
  void SetUpAD9361Family();
  void SetUpAD9371();
  void SetUpADRV9009();
  void SetUpADRV9002Family();
  void SetUpAD908xPair();
  void SetUpFMCDAQ2();
  void SetUpAD9467();
  void SetUpFMCOMMS11();
  void SetUpAD9172();

  // Steps the families share (CJInstrIIOXcvrSetParams.cpp).
  // A changed channel of an enabled direction makes the whole rate set-up run again.
  void ForgetChangedChannels();
  // The phy channels of the requested channels; the one-pair boards have only the first.
  [[nodiscard]] PhyChannels FindPhyChannels(bool onePair) const;
  // When the requested rate code is not the applied one: receive and transmit sample rates and the
  // receive span from the tables, and the code recorded. Returns whether the code changed.
  bool TakeTableRates();
  // "scale" := 0 on the transmit device's DDS tones "altvoltage0" to "altvoltage<count - 1>", each
  // after its "frequency" := frequencyHz where one is given.
  void SilenceDdsTones(int count, std::optional<long long> frequencyHz = std::nullopt);
  // The receive gain differs from what the board was set to: another channel, another mode, or
  // another gain in manual mode.
  [[nodiscard]] bool RcvrGainDiffers() const;
  // Writes the gain control mode (and the clamped gain in manual mode) on phyRx and records them.
  void WriteRcvrGain(const iio_channel* phyRx, const GainControl& control);
  // The attenuation or the transmitter channel differs from what the board was set to.
  [[nodiscard]] bool XmtrAttenuationDiffers() const;
  // Writes the clamped attenuation as a negative gain on phyTx and records it.
  void WriteXmtrAttenuation(const iio_channel* phyTx, int maxAttenuationdB);
  // Records the receiver fields every family takes over once its receive section has run.
  void RecordRcvrChannelAndSamples();
  // Every family takes the gain adjustment over, so that it scales the samples of every board and an
  // unchanged adjustment asks for no further set-up.
  void RecordRcvrGainAdjustment();
  // Boards without a receive gain control: manual mode at a fixed gain, requested and applied.
  void RecordFixedRcvrGain(int gaindB);
  // Drops the receive (transmit) channels when remake is set, then finds and enables what is missing.
  void RenewRcvrChannels(bool remake);
  void RenewXmtrChannels(bool remake);

  // Family steps (CJInstrIIOXcvrSetUp<family>.cpp).
  // The AD9371 and ADRV9009 steps before their receive and transmit sections; returns the phy channels.
  PhyChannels SetUpBootConfiguration();
  void LoadAD9361Filter(const PhyChannels& phy, const PhyChannels& previous);
  [[nodiscard]] PhyChannels PreviousAD9361PhyChannels(const PhyChannels& phy) const;
  void SetUpAD9361Rcvr(const iio_channel* phyRx);
  void SetUpAD9361Xmtr(const iio_channel* phyTx);
  void LoadADRV9002Profile();
  void SetUpADRV9002Rcvr(const iio_channel* phyRx);
  void SetUpADRV9002Xmtr(const iio_channel* phyTx);
  // Silences the AD908x pair's DDS tones and switches its transmit NCOs off, once per connection.
  void ResetAD908xNcos(int dacTones, int channels);
  void SetUpAD908xRcvr();
  void SetUpAD908xXmtr();
  void WriteFMCOMMS11Gains();

  bool rcvrEnabled_ = true;
  bool xmtrEnabled_ = true;
  int refillCount_ = 1;
  float rcvrFormatScale_ = 1.0f;
  double rcvrSampleRateHz_ = 0.0;
  double rcvrSpanHz_ = 0.0;
  int rcvrMode_ = IIO_MODE_SNAPSHOT;
  bool xmtrOptionsChanged_ = false;
  bool autoBackoff_ = true;
  bool rawXmtr_ = false;
  float backoffdB_ = 0.0f;
  double xmtrSampleRateHz_ = 0.0;
  double xmtrSpanHz_ = 0.0;
  int xmtrMode_ = IIO_MODE_SNAPSHOT;
  bool ddsNcoSetUpDone_ = false;

  CJInstrIIOXcvrSettings requested_;
  CJInstrIIOXcvrSettings applied_;
  std::unique_ptr<CJCArrayTD> rcvrBlock_;
  std::string interfaceFileName_ = "IIO Interface.txt";
  std::string basebandDir_ = " ";
  std::string connectionDescription_;
  std::string contextDescription_;

  std::unique_ptr<iio_context, ContextDeleter> context_;
  std::array<iio_device*, static_cast<int>(IIODeviceRole::Count)> devices_{};
  ChannelPair rcvrChannels_;
  ChannelPair xmtrChannels_;
  std::unique_ptr<iio_buffer, BufferDeleter> rcvrBuffer_;
  int rcvrBufferSamples_ = 0;
  std::unique_ptr<CJCArrayTD> xmtrWaveform_;
  std::unique_ptr<iio_buffer, BufferDeleter> xmtrBuffer_;
  int xmtrBufferSamples_ = 0;
};
