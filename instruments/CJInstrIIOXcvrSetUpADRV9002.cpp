/*
 * Sets up the ADRV9002 boards, whose rates come from a stream file and a profile file. A change of
 * rate code, receive port or enabled channel tears down both directions and loads the pair of
 * files, unless the board's own profile is to be kept. The enabled directions are then created,
 * given tracking and gain or attenuation, and tuned through a pair of oscillators. The rate code
 * and port are recorded once loading has succeeded, so a failed load is repeated on the next pass.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "instruments/CJInstrADI.h"
#include "instruments/IIOSetUpSupport.h"

#include <string>
#include <vector>

namespace {

constexpr char kStreamNotSet[] = "Error setting stream configuration.";
constexpr char kProfileNotSet[] = "Error setting profile configuration.";

constexpr std::size_t kProfileFileBytes = 65536;
// Taking a stream or profile keeps the board busy for up to this long.
constexpr unsigned kProfileLoadTimeoutMs = 30000;
constexpr int kMaxADRV9002GaindB = 34;
constexpr int kMaxADRV9002AttenuationdB = 36;

// The two local oscillators of one direction ("RX" or "TX"), starting at phy output channel
// "altvoltage<first>": the ADRV9002 names their attribute "frequency", BytePipe numbers it.
void TuneLocalOscillatorPair(const iio_device* phy, int first, const char* direction, bool bytePipe, double hz) {
  // Both oscillators of the direction get the same frequency, whichever channel is in use. With
  // first 2 the channels are altvoltage2 and altvoltage3; BytePipe then takes TX1_LO_frequency and
  // TX2_LO_frequency.
  for (int k = 0; k < 2; ++k) {
    const std::string attr = bytePipe ? direction + std::to_string(k + 1) + "_LO_frequency" : "frequency";
    iio_setup::WriteFrequency(iio_setup::RequireChannel(phy, iio_setup::Numbered("altvoltage", first + k), true),
                              attr.c_str(), hz);
  }
}

}  // namespace

void CJInstrIIOXcvr::SetUpADRV9002Family() {
  // Must run before the test below, where the zeroed rate code brings about a new load for a
  // changed channel.
  ForgetChangedChannels();
  const PhyChannels phy = FindPhyChannels(false);
  // The port takes part because it helps to select both files.
  if (applied_.rate.code != requested_.rate.code || applied_.rcvr.port != requested_.rcvr.port) {
    LoadADRV9002Profile();
  }
  if (rcvrEnabled_) SetUpADRV9002Rcvr(phy.rx);
  if (xmtrEnabled_) SetUpADRV9002Xmtr(phy.tx);
}

// Rate code 300 keeps the profile that the board runs already and only takes the rates of the tables.
void CJInstrIIOXcvr::LoadADRV9002Profile() {
  const int rateCode = requested_.rate.code;
  const int port = requested_.rcvr.port;
  // The teardown applies to rate code 300 as well, since the stored rates change even when the
  // profile stays.
  IIODestroyReceive();
  IIODestroyTransmit();
  xmtrOptionsChanged_ = true;
  if (rateCode != RATE_ADRV9002_KEEP_PROFILE) {
    const iio_device* phy = Device(IIODeviceRole::Phy);
    SetStatusText("Setting profile");
    std::vector<char> file(kProfileFileBytes);
    // One heap buffer serves both files in turn. The stream has to be written before the profile
    // is read over it, and length is set afresh for the second file.
    std::size_t length = ReadStreamFile(rateCode, port, applied_.model.code, basebandDir_, file);
    // A failed load leaves the long time-out standing until the next load or connection.
    iio_unchecked::SetTimeout(context_.get(), kProfileLoadTimeoutMs);
    if (!iio_setup::WriteDeviceFile(phy, "stream_config", {file.data(), length})) throw CJError(kStreamNotSet);
    length = ReadJsonFile(rateCode, port, applied_.model.code, basebandDir_, file);
    if (!iio_setup::WriteDeviceFile(phy, "profile_config", {file.data(), length})) throw CJError(kProfileNotSet);
    // Ordinary calls should not wait 30 seconds, so the usual time-out returns once both files are
    // accepted.
    iio_unchecked::SetTimeout(context_.get(), iio_unchecked::kContextTimeoutMs);
    SetStatusText(" ");
  }
  rcvrSampleRateHz_ = CJInstrADI::GetSampleRate(rateCode);
  rcvrSpanHz_ = CJInstrADI::GetSpan(rateCode);
  xmtrSampleRateHz_ = CJInstrADI::GetXmtrSampleRate(rateCode);
  xmtrSpanHz_ = CJInstrADI::GetXmtrSpan(rateCode);
  // Reached when both writes succeeded or none was needed. After an exception the old code and
  // port remain, so the comparison in SetUpADRV9002Family still finds a difference.
  applied_.rate.code = rateCode;
  applied_.rcvr.port = port;
}

void CJInstrIIOXcvr::SetUpADRV9002Rcvr(const iio_channel* phyRx) {
  using namespace iio_unchecked;
  IIOCreateReceive();
  if (RcvrGainDiffers()) {
    // Tracking is switched on together with a gain or channel change, not on each pass.
    for (const char* tracking : {"dynamic_adc_switch_en", "hd_tracking_en", "quadrature_fic_tracking_en",
                                 "rfdc_tracking_en"}) {
      WriteBool(phyRx, tracking, true);
    }
    WriteText(phyRx, "digital_gain_control_mode", "Gain_Correction_automatic_control");
    // This board's name for manual control is "spi"; the gain is held to 0 through 34 dB.
    WriteRcvrGain(phyRx, {kMaxADRV9002GaindB, "spi", "automatic"});
  }
  // Compared here because two oscillators share one applied frequency, which is recorded after
  // both have been written.
  if (iio_setup::FreqDiffers(applied_.rcvr.centerFreqHz, requested_.rcvr.centerFreqHz)) {
    TuneLocalOscillatorPair(Device(IIODeviceRole::Phy), 0, "RX", applied_.model.code == INSTR_BYTEPIPE_X9002,
                            requested_.rcvr.centerFreqHz);
    applied_.rcvr.centerFreqHz = requested_.rcvr.centerFreqHz;
  }
  RecordRcvrChannelAndSamples();
}

void CJInstrIIOXcvr::SetUpADRV9002Xmtr(const iio_channel* phyTx) {
  using namespace iio_unchecked;
  IIOCreateTransmit();
  if (XmtrAttenuationDiffers()) {
    WriteBool(phyTx, "lo_leakage_tracking_en", true);
    WriteBool(phyTx, "quadrature_tracking_en", true);
    WriteXmtrAttenuation(phyTx, kMaxADRV9002AttenuationdB);
  }
  if (iio_setup::FreqDiffers(applied_.xmtr.centerFreqHz, requested_.xmtr.centerFreqHz)) {
    // The transmit pair follows the receive pair, so it starts at altvoltage2.
    TuneLocalOscillatorPair(Device(IIODeviceRole::Phy), 2, "TX", applied_.model.code == INSTR_BYTEPIPE_X9002,
                            requested_.xmtr.centerFreqHz);
    applied_.xmtr.centerFreqHz = requested_.xmtr.centerFreqHz;
  }
  applied_.xmtr.channel = requested_.xmtr.channel;
}
