/*
 * Brings a connected board from the settings in applied_ to those in requested_. IIOSetParams
 * picks the set-up for the board, and the set-ups share the helpers here to compare both copies,
 * write what differs and record what was written. Values outside a board's range are clamped in
 * requested_ itself, so that both copies agree afterwards and an unchanged request causes no
 * second write. The applied channel has to be recorded after the comparisons and the channel
 * renewal that depend on the old one.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJError.h"
#include "instruments/CJInstrADI.h"
#include "instruments/IIOSetUpSupport.h"

#include <algorithm>

namespace {

constexpr char kInvalidModel[] = "Invalid instrument model.";

// The phy channel of a receiver or transmitter channel: the one-pair boards have only the first.
const char* PhyChannelName(bool onePair, int channel) { return onePair || channel == 1 ? "voltage0" : "voltage1"; }

}  // namespace

// The choice rests on the applied model, so the model has to be recorded before this call. The
// family tests come first and the switch takes the single models.
void CJInstrIIOXcvr::IIOSetParams() {
  try {
    const int model = applied_.model.code;
    if (CJInstrADI::IsAD9361Family(model)) return SetUpAD9361Family();
    if (CJInstrADI::IsADRV9002Family(model)) return SetUpADRV9002Family();
    if (CJInstrADI::IsAD908xPair(model)) return SetUpAD908xPair();
    switch (model) {
      case INSTR_AD9371: return SetUpAD9371();
      case INSTR_ADRV9009: return SetUpADRV9009();
      case INSTR_FMC_DAQ2: return SetUpFMCDAQ2();
      case INSTR_AD9467: return SetUpAD9467();
      case INSTR_FMCOMMS11: return SetUpFMCOMMS11();
      case INSTR_AD9172: return SetUpAD9172();
      default: throw CJError(kInvalidModel);
    }
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOSetParams")
}

// Makes the later comparisons fail after a change of channel: code 0 forces the rate to be taken
// again, and -1 lies below the 0 dB floor to which the gain and attenuation writers clamp. It has
// to run before the rate codes are compared. The applied channel itself keeps its old value here,
// since later steps still compare it.
void CJInstrIIOXcvr::ForgetChangedChannels() {
  if (rcvrEnabled_ && applied_.rcvr.channel != requested_.rcvr.channel) {
    applied_.rate.code = 0;
    applied_.rcvr.gaindB = -1;
  }
  if (xmtrEnabled_ && applied_.xmtr.channel != requested_.xmtr.channel) {
    applied_.rate.code = 0;
    applied_.xmtr.attenuationdB = -1;
  }
}

// Looks up both directions whichever of them is enabled. Channels count from 1 here: 1 gives
// voltage0, and another number gives voltage1 unless the board has one pair.
CJInstrIIOXcvr::PhyChannels CJInstrIIOXcvr::FindPhyChannels(bool onePair) const {
  const iio_device* phy = Device(IIODeviceRole::Phy);
  return {iio_setup::RequireChannel(phy, PhyChannelName(onePair, requested_.rcvr.channel), false),
          iio_setup::RequireChannel(phy, PhyChannelName(onePair, requested_.xmtr.channel), true)};
}

// Returns true once per change of rate code, because the code is recorded here. A caller that has
// to rebuild channels must keep the result, as a second call returns false.
bool CJInstrIIOXcvr::TakeTableRates() {
  const int rateCode = requested_.rate.code;
  if (applied_.rate.code == rateCode) return false;
  rcvrSampleRateHz_ = CJInstrADI::GetRcvrSampleRate(rateCode);
  xmtrSampleRateHz_ = CJInstrADI::GetXmtrSampleRate(rateCode);
  rcvrSpanHz_ = CJInstrADI::GetSpan(rateCode);
  applied_.rate.code = rateCode;
  return true;
}

// Tones that the device lacks are skipped. Without a frequency the tones keep theirs and just
// their scale goes to 0.
void CJInstrIIOXcvr::SilenceDdsTones(int count, std::optional<long long> frequencyHz) {
  for (int tone = 0; tone < count; ++tone) {
    const iio_channel* channel =
        iio_setup::FindChannel(Device(IIODeviceRole::Xmtr), iio_setup::Numbered("altvoltage", tone), true);
    if (channel == nullptr) continue;
    if (frequencyHz) iio_unchecked::WriteInt(channel, "frequency", *frequencyHz);
    iio_unchecked::WriteInt(channel, "scale", 0);
  }
}

bool CJInstrIIOXcvr::RcvrGainDiffers() const {
  const auto& a = applied_.rcvr;
  const auto& r = requested_.rcvr;
  // Under automatic control the gain number is not sent to the board, so automatic with 20 dB and
  // automatic with 40 dB count as equal.
  const bool bothManual = a.gainControlMode == GAIN_CONTROL_MANUAL && r.gainControlMode == GAIN_CONTROL_MANUAL;
  return a.channel != r.channel || a.gainControlMode != r.gainControlMode || (bothManual && a.gaindB != r.gaindB);
}

bool CJInstrIIOXcvr::XmtrAttenuationDiffers() const {
  return applied_.xmtr.attenuationdB != requested_.xmtr.attenuationdB ||
         applied_.xmtr.channel != requested_.xmtr.channel;
}

void CJInstrIIOXcvr::WriteRcvrGain(const iio_channel* phyRx, const GainControl& control) {
  using namespace iio_unchecked;
  auto& r = requested_.rcvr;
  if (r.gainControlMode == GAIN_CONTROL_AUTOMATIC) {
    WriteText(phyRx, "gain_control_mode", control.automaticMode);
  } else {
    // With a maximum of 70, a request of 90 becomes 70 in requested_ too. The manual mode is
    // written before the gain so that the gain arrives under manual control.
    r.gaindB = std::clamp(r.gaindB, 0, control.maxGaindB);
    WriteText(phyRx, "gain_control_mode", control.manualMode);
    WriteInt(phyRx, "hardwaregain", r.gaindB);
  }
  applied_.rcvr.gainControlMode = r.gainControlMode;
  applied_.rcvr.gaindB = r.gaindB;
}

void CJInstrIIOXcvr::WriteXmtrAttenuation(const iio_channel* phyTx, int maxAttenuationdB) {
  int& attenuationdB = requested_.xmtr.attenuationdB;
  attenuationdB = std::clamp(attenuationdB, 0, maxAttenuationdB);
  // Attenuation is a positive number in the settings but a negative gain on the board: 10 is
  // written as -10.0.
  iio_unchecked::WriteDouble(phyTx, "hardwaregain", -static_cast<double>(attenuationdB));
  applied_.xmtr.attenuationdB = attenuationdB;
}

// Call this after RcvrGainDiffers and after any test for a changed receive channel, as both read
// the old applied channel.
void CJInstrIIOXcvr::RecordRcvrChannelAndSamples() {
  applied_.rcvr.channel = requested_.rcvr.channel;
  applied_.rcvr.numSamples = requested_.rcvr.numSamples;
  RecordRcvrGainAdjustment();
}

void CJInstrIIOXcvr::RecordRcvrGainAdjustment() { applied_.rcvr.gainAdjdB = requested_.rcvr.gainAdjdB; }

void CJInstrIIOXcvr::RecordFixedRcvrGain(int gaindB) {
  requested_.rcvr.gainControlMode = applied_.rcvr.gainControlMode = GAIN_CONTROL_MANUAL;
  requested_.rcvr.gaindB = applied_.rcvr.gaindB = gaindB;
}

void CJInstrIIOXcvr::RenewRcvrChannels(bool remake) {
  if (remake) IIODestroyReceive();
  IIOCreateReceive();
}

void CJInstrIIOXcvr::RenewXmtrChannels(bool remake) {
  if (remake) IIODestroyTransmit();
  IIOCreateTransmit();
}
