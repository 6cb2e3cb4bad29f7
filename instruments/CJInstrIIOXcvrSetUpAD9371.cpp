/*
 * Sets up two transceivers in the same order: the shared boot step takes the table rates and
 * silences the tones, then the enabled directions get their channels, gain or attenuation, and
 * frequency. A direction's channels are remade when its channel number changes, so the applied
 * number is updated at the end of that direction. The AD9371 tunes its directions separately,
 * whereas the ADRV9009 moves both with one oscillator.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "instruments/CJInstrADI.h"
#include "instruments/IIOSetUpSupport.h"

#include <algorithm>

// The AD9371 and the ADRV9009 run the configuration they booted with: no file is loaded, and a rate
// code only selects the rates of the tables.

namespace {

constexpr int kBootConfigDdsTones = 8;
constexpr int kMaxBootConfigGaindB = 30;
constexpr int kMaxBootConfigAttenuationdB = 41;
// The AD9371's local oscillators tune over this range.
constexpr double kMinAD9371FreqHz = 300e6;
constexpr double kMaxAD9371FreqHz = 6e9;

bool IsADRV9009BootCode(int rateCode) {
  return rateCode == RATE_ADRV9009_ZCU102_BOOT || rateCode == RATE_ADRV9009_ZC706_BOOT;
}

}  // namespace

CJInstrIIOXcvr::PhyChannels CJInstrIIOXcvr::SetUpBootConfiguration() {
  // Comes before TakeTableRates, which then sees code 0 after a channel change and takes the rates
  // anew.
  ForgetChangedChannels();
  const PhyChannels phy = FindPhyChannels(false);
  TakeTableRates();
  // The tones are silenced once, until something clears the flag; their frequencies are left
  // alone.
  if (!ddsNcoSetUpDone_) {
    SilenceDdsTones(kBootConfigDdsTones);
    ddsNcoSetUpDone_ = true;
  }
  return phy;
}

void CJInstrIIOXcvr::SetUpAD9371() {
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  // This board has a single rate code, so whatever was requested is replaced before the
  // comparison.
  r.rate.code = RATE_AD9371_BOOT;
  const PhyChannels phy = SetUpBootConfiguration();
  if (rcvrEnabled_) {
    RenewRcvrChannels(a.rcvr.channel != r.rcvr.channel);
    if (RcvrGainDiffers()) WriteRcvrGain(phy.rx, {kMaxBootConfigGaindB, "manual", "automatic"});
    // The clamp changes the request: 100 MHz becomes 300 MHz and 7 GHz becomes 6 GHz, and that
    // value is the one compared and tuned.
    r.rcvr.centerFreqHz = std::clamp(r.rcvr.centerFreqHz, kMinAD9371FreqHz, kMaxAD9371FreqHz);
    iio_setup::Tune(Device(IIODeviceRole::Phy), "altvoltage0", "RX_LO_frequency", r.rcvr.centerFreqHz,
                    a.rcvr.centerFreqHz);
    RecordRcvrChannelAndSamples();
  }
  if (xmtrEnabled_) {
    RenewXmtrChannels(a.xmtr.channel != r.xmtr.channel);
    if (XmtrAttenuationDiffers()) WriteXmtrAttenuation(phy.tx, kMaxBootConfigAttenuationdB);
    r.xmtr.centerFreqHz = std::clamp(r.xmtr.centerFreqHz, kMinAD9371FreqHz, kMaxAD9371FreqHz);
    iio_setup::Tune(Device(IIODeviceRole::Phy), "altvoltage1", "TX_LO_frequency", r.xmtr.centerFreqHz,
                    a.xmtr.centerFreqHz);
    a.xmtr.channel = r.xmtr.channel;
  }
}

void CJInstrIIOXcvr::SetUpADRV9009() {
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  // Either boot code is kept; another code falls back to the ZCU102 one.
  if (!IsADRV9009BootCode(r.rate.code)) r.rate.code = RATE_ADRV9009_ZCU102_BOOT;
  const PhyChannels phy = SetUpBootConfiguration();
  // One local oscillator serves both directions.
  const auto tuneBoth = [&](double hz) {
    // The frequency is recorded for both directions, even if one is disabled, because the
    // oscillator has moved for both.
    iio_setup::WriteFrequency(iio_setup::RequireChannel(Device(IIODeviceRole::Phy), "TRX_LO", true), "frequency", hz);
    a.rcvr.centerFreqHz = a.xmtr.centerFreqHz = hz;
  };
  if (rcvrEnabled_) {
    // Receive decides when both directions are enabled: with 2.4 GHz for receive and 2.5 GHz for
    // transmit, both run at 2.4 GHz.
    r.xmtr.centerFreqHz = r.rcvr.centerFreqHz;
    RenewRcvrChannels(a.rcvr.channel != r.rcvr.channel);
    if (RcvrGainDiffers()) WriteRcvrGain(phy.rx, {kMaxBootConfigGaindB, "manual", "slow_attack"});
    if (iio_setup::FreqDiffers(a.rcvr.centerFreqHz, r.rcvr.centerFreqHz)) tuneBoth(r.rcvr.centerFreqHz);
    RecordRcvrChannelAndSamples();
  }
  if (xmtrEnabled_) {
    RenewXmtrChannels(a.xmtr.channel != r.xmtr.channel);
    if (XmtrAttenuationDiffers()) WriteXmtrAttenuation(phy.tx, kMaxBootConfigAttenuationdB);
    // With receive enabled the oscillator was dealt with above; transmit tunes it just when it is
    // alone.
    if (!rcvrEnabled_ && iio_setup::FreqDiffers(a.xmtr.centerFreqHz, r.xmtr.centerFreqHz)) {
      tuneBoth(r.xmtr.centerFreqHz);
    }
    a.xmtr.channel = r.xmtr.channel;
  }
}
