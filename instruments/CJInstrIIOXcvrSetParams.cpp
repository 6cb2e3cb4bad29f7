#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "instruments/CJInstrADI.h"
#include "instruments/IIOUncheckedWrites.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr char kInvalidModel[] = "Invalid instrument model.";
constexpr char kNoPhyChannel[] =
    "Error finding a channel for the device.\nAre you using the correct type of instrument?";
constexpr char kPluto2R2TRate[] = "The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.";
constexpr char kBasebandNotSet[] = "Error setting baseband configuration.";

constexpr std::size_t kRateFileBytes = 4096;
// The AD9361 takes a new filter only while it runs at this rate.
constexpr long long kFilterLoadRateHz = 30720000;
constexpr double kPluto2R2TMaxRateHz = 30.72e6;
constexpr double kRateToleranceHz = 1.0;
constexpr double kSetParamsFreqToleranceHz = 1.0;
constexpr int kMaxAD9361GaindB = 70;
constexpr int kMaxAD9361AttenuationdB = 70;

bool IsOnePairAD9361Model(int model) {
  return model == INSTR_FMCOMMS4 || model == INSTR_PLUTO || model == INSTR_ADRV9364;
}

// The phy channel of a receiver or transmitter channel: the one-pair boards have only the first.
const char* PhyChannelName(bool onePair, int channel) { return onePair || channel == 1 ? "voltage0" : "voltage1"; }

const iio_channel* FindChannel(const iio_device* device, const char* name, bool output) {
  return device != nullptr ? iio_device_find_channel(device, name, output) : nullptr;
}

const iio_channel* FindLocalOscillator(const iio_device* phy, const char* name) {
  const iio_channel* channel = FindChannel(phy, name, true);
  if (channel == nullptr) throw CJError(kNoPhyChannel);
  return channel;
}

bool FreqDiffers(double aHz, double bHz) { return std::fabs(aHz - bHz) > kSetParamsFreqToleranceHz; }

}  // namespace

void CJInstrIIOXcvr::IIOSetParams() {
  try {
    if (!CJInstrADI::IsAD9361Family(applied_.model.code)) throw CJError(kInvalidModel);
    SetUpAD9361Family();
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOSetParams")
}

void CJInstrIIOXcvr::SetUpAD9361Family() {
  using namespace iio_unchecked;
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  const int model = a.model.code;
  const bool onePair = IsOnePairAD9361Model(model);
  const iio_device* phy = Device(IIODeviceRole::Phy);

  // Phy channels of the requested channels and, on the two-pair boards, of the channels last set up,
  // whose filters are switched off. A channel change repeats the whole rate set-up.
  const iio_channel* phyRx = FindChannel(phy, PhyChannelName(onePair, r.rcvr.channel), false);
  const iio_channel* phyTx = FindChannel(phy, PhyChannelName(onePair, r.xmtr.channel), true);
  const iio_channel* previousRx = phyRx;
  const iio_channel* previousTx = phyTx;
  if (!onePair) {
    if (rcvrEnabled_ && a.rcvr.channel != r.rcvr.channel) {
      a.rate.code = 0;
      a.rcvr.gaindB = -1;
    }
    if (xmtrEnabled_ && a.xmtr.channel != r.xmtr.channel) {
      a.rate.code = 0;
      a.xmtr.attenuationdB = -1;
    }
    if (a.rcvr.channel != r.rcvr.channel) {
      if (const iio_channel* c = FindChannel(phy, PhyChannelName(false, a.rcvr.channel), false)) previousRx = c;
    }
    if (a.xmtr.channel != r.xmtr.channel) {
      if (const iio_channel* c = FindChannel(phy, PhyChannelName(false, a.xmtr.channel), true)) previousTx = c;
    }
  }
  if (phyRx == nullptr || phyTx == nullptr) throw CJError(kNoPhyChannel);

  if (a.rate.code != r.rate.code) {
    IIODestroyReceive();
    IIODestroyTransmit();
    xmtrOptionsChanged_ = true;
    std::array<char, kRateFileBytes> file{};
    const std::size_t length = ReadRateFile(r.rate.code, basebandDir_, file);
    double rcvrRateHz = 0.0, rcvrSpanHz = 0.0, xmtrRateHz = 0.0, xmtrSpanHz = 0.0;
    if (r.rate.code == RATE_AD9361_USER) {
      const RateFileValues values = ParseRateFile({file.data(), length});
      rcvrRateHz = rcvrSpanHz = values.rcvrSampleRateHz;
      xmtrRateHz = values.xmtrSampleRateHz;
      xmtrSpanHz = values.xmtrBandwidthHz;
    } else {
      rcvrRateHz = CJInstrADI::GetSampleRate(r.rate.code);
      rcvrSpanHz = CJInstrADI::GetSpan(r.rate.code);
      xmtrRateHz = CJInstrADI::GetXmtrSampleRate(r.rate.code);
      xmtrSpanHz = CJInstrADI::GetXmtrSpan(r.rate.code);
    }
    if (model == INSTR_PLUTO_2R2T && (rcvrRateHz > kPluto2R2TMaxRateHz + kRateToleranceHz ||
                                      xmtrRateHz > kPluto2R2TMaxRateHz + kRateToleranceHz)) {
      throw CJError(kPluto2R2TRate);
    }
    rcvrSampleRateHz_ = rcvrRateHz;
    rcvrSpanHz_ = rcvrSpanHz;
    xmtrSampleRateHz_ = xmtrRateHz;
    xmtrSpanHz_ = xmtrSpanHz;

    WriteBool(previousTx, "filter_fir_en", false);
    WriteBool(previousRx, "filter_fir_en", false);
    if (phyTx != previousTx) WriteBool(phyTx, "filter_fir_en", false);
    if (phyRx != previousRx) WriteBool(phyRx, "filter_fir_en", false);
    WriteInt(phyTx, "sampling_frequency", kFilterLoadRateHz);
    WriteInt(phyRx, "sampling_frequency", kFilterLoadRateHz);
    SetStatusText("Setting baseband configuration");
    if (iio_device_attr_write_raw(phy, "filter_fir_config", file.data(), length) != static_cast<ssize_t>(length)) {
      throw CJError(kBasebandNotSet);
    }
    WriteBool(phyTx, "filter_fir_en", true);
    WriteBool(phyRx, "filter_fir_en", true);
    a.rate.code = r.rate.code;
    SetStatusText(" ");
  }

  if (rcvrEnabled_) {
    IIOCreateReceive();
    const bool bothManual =
        a.rcvr.gainControlMode == GAIN_CONTROL_MANUAL && r.rcvr.gainControlMode == GAIN_CONTROL_MANUAL;
    if (a.rcvr.channel != r.rcvr.channel || a.rcvr.gainControlMode != r.rcvr.gainControlMode ||
        (bothManual && a.rcvr.gaindB != r.rcvr.gaindB)) {
      WriteText(phyRx, "rf_port_select", "A_BALANCED");
      if (r.rcvr.gainControlMode == GAIN_CONTROL_AUTOMATIC) {
        WriteText(phyRx, "gain_control_mode", "slow_attack");
      } else {
        r.rcvr.gaindB = std::clamp(r.rcvr.gaindB, 0, kMaxAD9361GaindB);
        WriteText(phyRx, "gain_control_mode", "manual");
        WriteInt(phyRx, "hardwaregain", r.rcvr.gaindB);
      }
      a.rcvr.gainControlMode = r.rcvr.gainControlMode;
      a.rcvr.gaindB = r.rcvr.gaindB;
    }
    if (FreqDiffers(a.rcvr.centerFreqHz, r.rcvr.centerFreqHz)) {
      WriteInt(FindLocalOscillator(phy, "RX_LO"), "frequency", RoundToInt64(r.rcvr.centerFreqHz));
      a.rcvr.centerFreqHz = r.rcvr.centerFreqHz;
    }
    a.rcvr.channel = r.rcvr.channel;
    a.rcvr.numSamples = r.rcvr.numSamples;
    a.rcvr.gainAdjdB = r.rcvr.gainAdjdB;
  }

  if (xmtrEnabled_) {
    IIOCreateTransmit();
    if (a.xmtr.attenuationdB != r.xmtr.attenuationdB || a.xmtr.channel != r.xmtr.channel) {
      WriteText(phyTx, "rf_port_select", "A");
      r.xmtr.attenuationdB = std::clamp(r.xmtr.attenuationdB, 0, kMaxAD9361AttenuationdB);
      WriteDouble(phyTx, "hardwaregain", -static_cast<double>(r.xmtr.attenuationdB));
      a.xmtr.attenuationdB = r.xmtr.attenuationdB;
    }
    if (FreqDiffers(a.xmtr.centerFreqHz, r.xmtr.centerFreqHz)) {
      WriteInt(FindLocalOscillator(phy, "TX_LO"), "frequency", RoundToInt64(r.xmtr.centerFreqHz));
      a.xmtr.centerFreqHz = r.xmtr.centerFreqHz;
    }
    a.xmtr.channel = r.xmtr.channel;
  }
}
