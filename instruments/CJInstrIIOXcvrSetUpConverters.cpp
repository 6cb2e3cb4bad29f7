/*
 * Sets up converter boards by replacing what a board cannot do with fixed values, comparing the
 * rest with the applied settings and writing to the device that holds the control. Tones and NCOs
 * are silenced once, guarded by ddsNcoSetUpDone_. TakeTableRates reports a new rate once, so its
 * result is kept to decide which channels to remake. Comparisons come before the applied values
 * are recorded. Some boards need no writes at all, and there the work is bookkeeping and the
 * renewal of channels.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "instruments/CJInstrADI.h"
#include "instruments/IIOSetUpSupport.h"

#include <algorithm>

// The data-converter boards: no phy device; their NCOs, DDS tones and gain stages sit on the
// converter devices themselves or on separate attenuator and amplifier devices.

namespace {

constexpr int kAD9081Channels = 4;
constexpr int kAD9082Channels = 2;
constexpr int kAD9081DdsTones = 16;
constexpr int kAD9082DdsTones = 8;
constexpr double kAD908xXmtrNcoGainScale = 0.5;
constexpr int kFMCDAQ2Channels = 2;
// The AD9467's second input runs through an amplifier of this gain.
constexpr int kAD9467AmplifiedInput = 2;
constexpr int kAD9467AmplifierGaindB = 15;
// Both FMCOMMS11 ranges are written to the hardware without a change of sign, so the receive gain
// is never positive while the transmit value may lie on either side of 0.
constexpr int kMinFMCOMMS11GaindB = -31;
constexpr int kMaxFMCOMMS11GaindB = 0;
constexpr int kMinFMCOMMS11AttenuationdB = -11;
constexpr int kMaxFMCOMMS11AttenuationdB = 20;
constexpr int kAD9172DdsTones = 8;
// The AD9172's tones idle at 1 Hz rather than 0.
constexpr long long kAD9172DdsIdleFrequencyHz = 1;

bool IsAD9082RateCode(int rateCode) {
  return rateCode == RATE_AD9082_1P5GSPS || rateCode == RATE_AD9082_1P47456GSPS ||
         rateCode == RATE_AD9082_245P76MSPS || rateCode == RATE_AD9082_307P2MSPS || rateCode == RATE_AD9082_625MSPS;
}

bool IsAD9172RateCode(int rateCode) {
  return rateCode == RATE_AD9172_368P64MSPS || rateCode == RATE_AD9172_375MSPS;
}

}  // namespace

void CJInstrIIOXcvr::SetUpAD908xPair() {
  CJInstrIIOXcvrSettings& r = requested_;
  const bool ad9081 = applied_.model.code == INSTR_AD9081;
  const int channels = ad9081 ? kAD9081Channels : kAD9082Channels;
  // Channels count from 0 on these boards: a request for 5 becomes 3 on the AD9081 and 1 on the
  // AD9082.
  r.rcvr.channel = std::clamp(r.rcvr.channel, 0, channels - 1);
  r.xmtr.channel = std::clamp(r.xmtr.channel, 0, channels - 1);
  // The AD9081 has one rate code; the AD9082 keeps a code that it knows and otherwise falls back
  // to 1.5 GSPS.
  if (ad9081) {
    r.rate.code = RATE_AD9081_250MSPS;
  } else if (!IsAD9082RateCode(r.rate.code)) {
    r.rate.code = RATE_AD9082_1P5GSPS;
  }
  if (!ddsNcoSetUpDone_) ResetAD908xNcos(ad9081 ? kAD9081DdsTones : kAD9082DdsTones, channels);
  // Both directions are torn down on a new rate, and the two calls below create those that are
  // enabled.
  if (TakeTableRates()) {
    IIODestroyReceive();
    IIODestroyTransmit();
    xmtrOptionsChanged_ = true;
  }
  if (rcvrEnabled_) SetUpAD908xRcvr();
  if (xmtrEnabled_) SetUpAD908xXmtr();
}

// The NCOs of both directions are channels of the receive device.
void CJInstrIIOXcvr::ResetAD908xNcos(int dacTones, int channels) {
  using namespace iio_unchecked;
  // The 0 is a frequency, so these tones lose both frequency and scale.
  SilenceDdsTones(dacTones, 0);
  for (int channel = 0; channel < channels; ++channel) {
    const iio_channel* nco =
        iio_setup::FindChannel(Device(IIODeviceRole::Rcvr), iio_setup::Numbered("voltage", channel, "_i"), true);
    // A channel that is not found is skipped, and the flag below is set all the same, so the reset
    // is not repeated for it.
    if (nco == nullptr) continue;
    WriteInt(nco, "en", 0);
    WriteInt(nco, "main_nco_frequency", 0);
    // Scale 0 mutes the transmit channel until SetUpAD908xXmtr tunes it and raises the scale
    // again.
    WriteDouble(nco, "channel_nco_gain_scale", 0.0);
  }
  ddsNcoSetUpDone_ = true;
}

void CJInstrIIOXcvr::SetUpAD908xRcvr() {
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  // Another ADC channel has its own NCO, which is tuned whatever it was set to.
  if (a.rcvr.channel != r.rcvr.channel) {
    IIODestroyReceive();
    a.rcvr.centerFreqHz = 0.0;
  }
  IIOCreateReceive();
  if (iio_setup::FreqDiffers(a.rcvr.centerFreqHz, r.rcvr.centerFreqHz)) {
    // The last argument tells the directions apart: voltage0_i as an input is the receive NCO, and
    // as an output the transmit NCO, both on this device.
    const iio_channel* nco = iio_setup::RequireChannel(Device(IIODeviceRole::Rcvr),
                                                       iio_setup::Numbered("voltage", r.rcvr.channel, "_i"), false);
    iio_setup::WriteFrequency(nco, "main_nco_frequency", r.rcvr.centerFreqHz);
    // The main NCO does the whole shift, so the channel NCO stays at 0 and adds no offset.
    iio_unchecked::WriteInt(nco, "channel_nco_frequency", 0);
    a.rcvr.centerFreqHz = r.rcvr.centerFreqHz;
  }
  // A requested gain or automatic mode is replaced by manual 0 dB in both copies.
  RecordFixedRcvrGain(0);
  RecordRcvrChannelAndSamples();
}

void CJInstrIIOXcvr::SetUpAD908xXmtr() {
  using namespace iio_unchecked;
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  if (a.xmtr.channel != r.xmtr.channel) {
    IIODestroyTransmit();
    // Clearing the applied frequency makes a nonzero request differ, so the newly chosen channel
    // is enabled and tuned even if the frequency is the same as before.
    a.xmtr.centerFreqHz = 0.0;
  }
  IIOCreateTransmit();
  if (iio_setup::FreqDiffers(a.xmtr.centerFreqHz, r.xmtr.centerFreqHz)) {
    const iio_channel* nco = iio_setup::RequireChannel(Device(IIODeviceRole::Rcvr),
                                                       iio_setup::Numbered("voltage", r.xmtr.channel, "_i"), true);
    // Undoes the reset for this channel: ResetAD908xNcos left it disabled at scale 0, so the
    // enable and the scale are written along with the frequency.
    WriteInt(nco, "en", 1);
    iio_setup::WriteFrequency(nco, "main_nco_frequency", r.xmtr.centerFreqHz);
    WriteInt(nco, "channel_nco_frequency", 0);
    WriteDouble(nco, "channel_nco_gain_scale", kAD908xXmtrNcoGainScale);
    a.xmtr.centerFreqHz = r.xmtr.centerFreqHz;
  }
  a.xmtr.channel = r.xmtr.channel;
}

// Nothing to write: both directions follow the requested settings whether they are enabled or not.
void CJInstrIIOXcvr::SetUpFMCDAQ2() {
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  // Kept in a variable because both directions need the answer and a second call would return
  // false.
  const bool rateChanged = TakeTableRates();

  r.rcvr.channel = std::clamp(r.rcvr.channel, 0, kFMCDAQ2Channels - 1);
  // Has to be worked out before RecordRcvrChannelAndSamples makes the two channels equal.
  const bool rcvrChannelChanged = a.rcvr.channel != r.rcvr.channel;
  RecordFixedRcvrGain(0);
  a.rcvr.centerFreqHz = r.rcvr.centerFreqHz;
  RecordRcvrChannelAndSamples();
  // Remade after the new channel and sample count are in applied_.
  if (rateChanged || rcvrChannelChanged) RenewRcvrChannels(true);

  r.xmtr.channel = std::clamp(r.xmtr.channel, 0, kFMCDAQ2Channels - 1);
  const bool xmtrChannelChanged = a.xmtr.channel != r.xmtr.channel;
  r.xmtr.attenuationdB = a.xmtr.attenuationdB = 0;
  a.xmtr.centerFreqHz = r.xmtr.centerFreqHz;
  a.xmtr.channel = r.xmtr.channel;
  // Changed transmit options also call for new channels, even at the same rate and channel.
  if (rateChanged || xmtrChannelChanged || xmtrOptionsChanged_) RenewXmtrChannels(true);
}

// Nothing to write: the gain of the selected input is known, and the ADC samples at baseband.
void CJInstrIIOXcvr::SetUpAD9467() {
  const bool rateChanged = TakeTableRates();
  // Input 2 reports 15 dB and another input 0 dB, whatever gain was requested.
  RecordFixedRcvrGain(requested_.rcvr.channel == kAD9467AmplifiedInput ? kAD9467AmplifierGaindB : 0);
  // A requested centre frequency is set back to 0 in both copies, so the settings show what the
  // board does.
  requested_.rcvr.centerFreqHz = applied_.rcvr.centerFreqHz = 0.0;
  RecordRcvrChannelAndSamples();
  if (rateChanged) RenewRcvrChannels(true);
}

void CJInstrIIOXcvr::SetUpFMCOMMS11() {
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  r.rate.code = RATE_FMCOMMS11_1P96608GSPS;
  bool remakeXmtr = xmtrEnabled_ && xmtrOptionsChanged_;
  // The differences are gathered before anything is recorded, and a disabled direction does not
  // count.
  bool write = (xmtrEnabled_ && (a.xmtr.attenuationdB != r.xmtr.attenuationdB ||
                                 iio_setup::FreqDiffers(a.xmtr.centerFreqHz, r.xmtr.centerFreqHz))) ||
               (rcvrEnabled_ && a.rcvr.gaindB != r.rcvr.gaindB);
  const bool samplesChanged = rcvrEnabled_ && a.rcvr.numSamples != r.rcvr.numSamples;
  const bool rateChanged = TakeTableRates();
  // A new rate forces the gains to be written and the transmit channels to be remade, whatever the
  // comparisons above found.
  if (rateChanged) remakeXmtr = write = true;
  // A new sample count alone remakes the receive channels without writing any gain.
  if (rateChanged || samplesChanged) {
    RenewRcvrChannels(true);
    a.rcvr.numSamples = r.rcvr.numSamples;
  }
  // The gain adjustment is just recorded, so it does not count as a reason to write.
  RecordRcvrGainAdjustment();

  if (write) WriteFMCOMMS11Gains();
  if (remakeXmtr) RenewXmtrChannels(true);
}

// The receive attenuator, the transmit amplifier and the DAC's NCO of the directions enabled.
void CJInstrIIOXcvr::WriteFMCOMMS11Gains() {
  using namespace iio_unchecked;
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  if (rcvrEnabled_) {
    // A request of 10 becomes 0 and one of -40 becomes -31, and the clamped value is recorded
    // below.
    r.rcvr.gaindB = std::clamp(r.rcvr.gaindB, kMinFMCOMMS11GaindB, kMaxFMCOMMS11GaindB);
    WriteInt(iio_setup::RequireChannel(Device(IIODeviceRole::Attenuator), "voltage0", true), "hardwaregain",
             r.rcvr.gaindB);
    r.rcvr.gainControlMode = GAIN_CONTROL_MANUAL;
    a.rcvr.gainControlMode = r.rcvr.gainControlMode;
    a.rcvr.gaindB = r.rcvr.gaindB;
  }
  // Frequency and channel are taken over without a write, even when receive is disabled.
  a.rcvr.centerFreqHz = r.rcvr.centerFreqHz;
  a.rcvr.channel = r.rcvr.channel;
  if (xmtrEnabled_) {
    r.xmtr.attenuationdB = std::clamp(r.xmtr.attenuationdB, kMinFMCOMMS11AttenuationdB, kMaxFMCOMMS11AttenuationdB);
    // The amplifier takes the attenuation as it stands: its own sign convention.
    WriteInt(iio_setup::RequireChannel(Device(IIODeviceRole::Amplifier), "voltage0", true), "hardwaregain",
             r.xmtr.attenuationdB);
    // The DAC's NCO does not take 0 Hz.
    const double ncoHz = iio_setup::FreqDiffers(r.xmtr.centerFreqHz, 0.0) ? r.xmtr.centerFreqHz : 1.0;
    iio_setup::WriteFrequency(iio_setup::RequireChannel(Device(IIODeviceRole::Xmtr), "altvoltage4", true),
                              "frequency_nco", ncoHz);
    a.xmtr.attenuationdB = r.xmtr.attenuationdB;
    a.xmtr.centerFreqHz = r.xmtr.centerFreqHz;
  }
  a.xmtr.channel = r.xmtr.channel;
}

// A transmit-only DAC: the receive settings are taken over as they are requested.
void CJInstrIIOXcvr::SetUpAD9172() {
  using namespace iio_unchecked;
  CJInstrIIOXcvrSettings& r = requested_;
  CJInstrIIOXcvrSettings& a = applied_;
  const iio_device* dac = Device(IIODeviceRole::Xmtr);
  bool remakeXmtr = xmtrOptionsChanged_;
  if (!IsAD9172RateCode(r.rate.code)) r.rate.code = RATE_AD9172_368P64MSPS;
  // TakeTableRates stands first because the second operand would otherwise cut it off, and the
  // rates would not be taken on the first set-up.
  if (TakeTableRates() || !ddsNcoSetUpDone_) remakeXmtr = true;
  if (!ddsNcoSetUpDone_) {
    // The tones are muted by scale 0, and the outputs voltage0 and voltage1 are then disabled
    // where they exist.
    SilenceDdsTones(kAD9172DdsTones, kAD9172DdsIdleFrequencyHz);
    for (const char* channel : {"voltage0", "voltage1"}) {
      if (const iio_channel* output = iio_setup::FindChannel(dac, channel, true)) WriteInt(output, "enable", 0);
    }
    ddsNcoSetUpDone_ = true;
  }
  if (!xmtrEnabled_) return;
  // There is one transmit channel, numbered 0. The request is changed as well, since it is copied
  // whole below.
  r.xmtr.channel = a.xmtr.channel = 0;
  WriteInt(iio_setup::RequireChannel(dac, "voltage6", true), "enable", 1);
  // Tuning compares against the old applied frequency, so it has to come before the copy of all
  // transmit settings.
  iio_setup::Tune(dac, "voltage6", "frequency", r.xmtr.centerFreqHz, a.xmtr.centerFreqHz);
  a.xmtr = r.xmtr;
  a.rcvr = r.rcvr;
  // The channels are remade last, when applied_ holds the new settings.
  if (remakeXmtr) RenewXmtrChannels(true);
}
