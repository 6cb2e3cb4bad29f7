/*
 * Sets up the AD9361 boards, whose sample rate depends on a filter file loaded into the phy
 * device. A changed rate code, or a changed channel on a two-pair board, first tears down both
 * directions and loads the filter; the enabled directions are then created again, given their gain
 * or attenuation, and tuned. The rates and spans come from the user's file or from the tables. The
 * applied values are recorded as the steps succeed, so a load that throws is tried again on the
 * next pass.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "instruments/CJInstrADI.h"
#include "instruments/IIOSetUpSupport.h"

#include <array>

namespace {

constexpr char kPluto2R2TRate[] = "The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.";
constexpr char kBasebandNotSet[] = "Error setting baseband configuration.";

constexpr std::size_t kRateFileBytes = 4096;
// The AD9361 takes a new filter only while it runs at this rate.
constexpr long long kFilterLoadRateHz = 30720000;
constexpr double kPluto2R2TMaxRateHz = 30.72e6;
constexpr double kRateToleranceHz = 1.0;
constexpr int kMaxAD9361GaindB = 70;
constexpr int kMaxAD9361AttenuationdB = 70;

bool IsOnePairAD9361Model(int model) {
  return model == INSTR_FMCOMMS4 || model == INSTR_PLUTO || model == INSTR_ADRV9364;
}

}  // namespace

void CJInstrIIOXcvr::SetUpAD9361Family() {
  const bool onePair = IsOnePairAD9361Model(applied_.model.code);
  // On a one-pair board all channel numbers lead to voltage0, so a change of number needs no new
  // filter. On the others this call must precede the rate comparison, which it makes fail when an
  // enabled direction changes channel.
  if (!onePair) ForgetChangedChannels();
  const PhyChannels phy = FindPhyChannels(onePair);
  if (applied_.rate.code != requested_.rate.code) {
    LoadAD9361Filter(phy, onePair ? phy : PreviousAD9361PhyChannels(phy));
  }
  if (rcvrEnabled_) SetUpAD9361Rcvr(phy.rx);
  if (xmtrEnabled_) SetUpAD9361Xmtr(phy.tx);
}

// The phy channels of the channels last set up, whose filters are switched off before a new filter
// is loaded; phy's own where the channel is unchanged or not found.
CJInstrIIOXcvr::PhyChannels CJInstrIIOXcvr::PreviousAD9361PhyChannels(const PhyChannels& phy) const {
  const iio_device* device = Device(IIODeviceRole::Phy);
  // Starting from the new channels leaves a valid pointer in place when the old channel cannot be
  // found.
  PhyChannels previous = phy;
  const auto previousOf = [&](int appliedChannel, int requestedChannel, bool output, const iio_channel*& channel) {
    if (appliedChannel == requestedChannel) return;
    const char* name = appliedChannel == 1 ? "voltage0" : "voltage1";
    if (const iio_channel* found = iio_setup::FindChannel(device, name, output)) channel = found;
  };
  previousOf(applied_.rcvr.channel, requested_.rcvr.channel, false, previous.rx);
  previousOf(applied_.xmtr.channel, requested_.xmtr.channel, true, previous.tx);
  return previous;
}

void CJInstrIIOXcvr::LoadAD9361Filter(const PhyChannels& phy, const PhyChannels& previous) {
  using namespace iio_unchecked;
  const int rateCode = requested_.rate.code;
  // Both directions are torn down before the rate changes beneath them; SetUpAD9361Rcvr and
  // SetUpAD9361Xmtr create the enabled ones again.
  IIODestroyReceive();
  IIODestroyTransmit();
  xmtrOptionsChanged_ = true;
  std::array<char, kRateFileBytes> file{};
  // The same bytes serve twice: the parser reads the user's rates from them, and the phy device
  // takes them as its filter configuration.
  const std::size_t length = ReadRateFile(rateCode, basebandDir_, file);
  double rcvrRateHz = 0.0, rcvrSpanHz = 0.0, xmtrRateHz = 0.0, xmtrSpanHz = 0.0;
  if (rateCode == RATE_AD9361_USER) {
    const RateFileValues values = ParseUserRateFile({file.data(), length}, basebandDir_);
    // A user file gives no separate receive span here, so the span equals the receive sample rate,
    // while the transmit span is the bandwidth from the file.
    rcvrRateHz = rcvrSpanHz = values.rcvrSampleRateHz;
    xmtrRateHz = values.xmtrSampleRateHz;
    xmtrSpanHz = values.xmtrBandwidthHz;
  } else {
    rcvrRateHz = CJInstrADI::GetSampleRate(rateCode);
    rcvrSpanHz = CJInstrADI::GetSpan(rateCode);
    xmtrRateHz = CJInstrADI::GetXmtrSampleRate(rateCode);
    xmtrSpanHz = CJInstrADI::GetXmtrSpan(rateCode);
  }
  // The 1 Hz tolerance lets a computed rate such as 30720000.4 pass, while 30720002 is refused.
  // The test precedes the assignments below, so a refused rate leaves the stored rates and spans
  // as they were.
  if (applied_.model.code == INSTR_PLUTO_2R2T && (rcvrRateHz > kPluto2R2TMaxRateHz + kRateToleranceHz ||
                                                  xmtrRateHz > kPluto2R2TMaxRateHz + kRateToleranceHz)) {
    throw CJError(kPluto2R2TRate);
  }
  rcvrSampleRateHz_ = rcvrRateHz;
  rcvrSpanHz_ = rcvrSpanHz;
  xmtrSampleRateHz_ = xmtrRateHz;
  xmtrSpanHz_ = xmtrSpanHz;

  WriteBool(previous.tx, "filter_fir_en", false);
  WriteBool(previous.rx, "filter_fir_en", false);
  // When a channel has not changed, both pointers are the same and its filter was switched off
  // just above.
  if (phy.tx != previous.tx) WriteBool(phy.tx, "filter_fir_en", false);
  if (phy.rx != previous.rx) WriteBool(phy.rx, "filter_fir_en", false);
  // The filters have to be off by now, and the rate has to be in place before the file is written
  // below.
  WriteInt(phy.tx, "sampling_frequency", kFilterLoadRateHz);
  WriteInt(phy.rx, "sampling_frequency", kFilterLoadRateHz);
  SetStatusText("Setting baseband configuration");
  if (!iio_setup::WriteDeviceFile(Device(IIODeviceRole::Phy), "filter_fir_config", {file.data(), length})) {
    throw CJError(kBasebandNotSet);
  }
  WriteBool(phy.tx, "filter_fir_en", true);
  WriteBool(phy.rx, "filter_fir_en", true);
  // Recorded after the file was accepted: an exception further up leaves the codes different, and
  // the next pass loads again.
  applied_.rate.code = rateCode;
  SetStatusText(" ");
}

void CJInstrIIOXcvr::SetUpAD9361Rcvr(const iio_channel* phyRx) {
  IIOCreateReceive();
  // The applied channel is still the old one here, so a new channel gets its port and gain even
  // when the gain number is unchanged.
  if (RcvrGainDiffers()) {
    iio_unchecked::WriteText(phyRx, "rf_port_select", "A_BALANCED");
    WriteRcvrGain(phyRx, {kMaxAD9361GaindB, "manual", "slow_attack"});
  }
  iio_setup::Tune(Device(IIODeviceRole::Phy), "RX_LO", "frequency", requested_.rcvr.centerFreqHz,
                  applied_.rcvr.centerFreqHz);
  RecordRcvrChannelAndSamples();
}

void CJInstrIIOXcvr::SetUpAD9361Xmtr(const iio_channel* phyTx) {
  IIOCreateTransmit();
  if (XmtrAttenuationDiffers()) {
    iio_unchecked::WriteText(phyTx, "rf_port_select", "A");
    WriteXmtrAttenuation(phyTx, kMaxAD9361AttenuationdB);
  }
  iio_setup::Tune(Device(IIODeviceRole::Phy), "TX_LO", "frequency", requested_.xmtr.centerFreqHz,
                  applied_.xmtr.centerFreqHz);
  // Recorded last because XmtrAttenuationDiffers compares this channel.
  applied_.xmtr.channel = requested_.xmtr.channel;
}
