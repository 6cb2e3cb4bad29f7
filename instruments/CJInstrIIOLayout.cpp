#include "instruments/CJInstrIIOLayout.h"

#include "instruments/CJInstrADI.h"

#include <array>
#include <cmath>

namespace {

using Role = IIODeviceRole;

// The error names of the receive and transmit devices drop the "cf-" prefix of the libiio names;
// in the other tables both names are equal.
constexpr std::array<IIODeviceLookup, 3> kAD9361 = {{
    {Role::Phy, "ad9361-phy", "ad9361-phy"},
    {Role::Rcvr, "cf-ad9361-lpc", "ad9361-lpc"},
    {Role::Xmtr, "cf-ad9361-dds-core-lpc", "ad9361-dds-core-lpc"},
}};
constexpr std::array<IIODeviceLookup, 3> kAD9371 = {{
    {Role::Phy, "ad9371-phy", "ad9371-phy"},
    {Role::Rcvr, "axi-ad9371-rx-hpc", "axi-ad9371-rx-hpc"},
    {Role::Xmtr, "axi-ad9371-tx-hpc", "axi-ad9371-tx-hpc"},
}};
constexpr std::array<IIODeviceLookup, 3> kADRV9009 = {{
    {Role::Phy, "adrv9009-phy", "adrv9009-phy"},
    {Role::Rcvr, "axi-adrv9009-rx-hpc", "axi-adrv9009-rx-hpc"},
    {Role::Xmtr, "axi-adrv9009-tx-hpc", "axi-adrv9009-tx-hpc"},
}};
// Each channel has its own receive and transmit device, so all five must be present. The second
// ones are selected by onSecondDevice in the channel pair.
constexpr std::array<IIODeviceLookup, 5> kADRV9002 = {{
    {Role::Phy, "adrv9002-phy", "adrv9002-phy"},
    {Role::Rcvr, "axi-adrv9002-rx-lpc", "axi-adrv9002-rx-lpc"},
    {Role::Rcvr2, "axi-adrv9002-rx2-lpc", "axi-adrv9002-rx2-lpc"},
    {Role::Xmtr, "axi-adrv9002-tx-lpc", "axi-adrv9002-tx-lpc"},
    {Role::Xmtr2, "axi-adrv9002-tx2-lpc", "axi-adrv9002-tx2-lpc"},
}};
// Both models of the pair use these ad9081 names, also INSTR_AD9082. There is no phy entry, which
// is why PhyGainChannel gives nullopt for them.
constexpr std::array<IIODeviceLookup, 2> kAD908x = {{
    {Role::Rcvr, "axi-ad9081-rx-hpc", "axi-ad9081-rx-hpc"},
    {Role::Xmtr, "axi-ad9081-tx-hpc", "axi-ad9081-tx-hpc"},
}};
constexpr std::array<IIODeviceLookup, 2> kFMCDAQ2 = {{
    {Role::Rcvr, "axi-ad9680-hpc", "axi-ad9680-hpc"},
    {Role::Xmtr, "axi-ad9144-hpc", "axi-ad9144-hpc"},
}};
constexpr std::array<IIODeviceLookup, 1> kAD9467 = {{
    {Role::Rcvr, "cf-ad9467-core-lpc", "cf-ad9467-core-lpc"},
}};
// The attenuator and amplifier are as mandatory as the converters: CJInstrIIOXcvr::FindDevices
// throws on the first device of a list that is missing.
constexpr std::array<IIODeviceLookup, 4> kFMCOMMS11 = {{
    {Role::Rcvr, "axi-ad9625-hpc", "axi-ad9625-hpc"},
    {Role::Xmtr, "axi-ad9162-hpc", "axi-ad9162-hpc"},
    {Role::Attenuator, "hmc1119", "hmc1119"},
    {Role::Amplifier, "adl5240", "adl5240"},
}};
constexpr std::array<IIODeviceLookup, 1> kAD9172 = {{
    {Role::Xmtr, "axi-ad9172-hpc", "axi-ad9172-hpc"},
}};

bool IsOnePairAD9361(int model) {
  return model == INSTR_FMCOMMS4 || model == INSTR_PLUTO || model == INSTR_ADRV9364;
}

bool IsTwoPairAD9361(int model) {
  return model == INSTR_ADRV9361 || model == INSTR_FMCOMMS3 || model == INSTR_PLUTO_2R2T;
}

// The index of -1 marks the reference as one to be found by name.
IIOChannelRef Named(const std::string& name) { return {name, -1}; }
// The channel number goes into the name unchanged: "voltage", 1 and "_i" give "voltage1_i".
IIOChannelRef Numbered(const char* prefix, int channel, const char* suffix) {
  return Named(prefix + std::to_string(channel) + suffix);
}

// Channel 1 on the first pair, any other channel on the second: by name or by position.
IIOChannelPair ByPairName(int channel) {
  return channel == 1 ? IIOChannelPair{false, Named("voltage0"), Named("voltage1")}
                      : IIOChannelPair{false, Named("voltage2"), Named("voltage3")};
}
// The empty name is not used, because an index of 0 or more selects by position; channel 2 gives
// positions 2 and 3.
IIOChannelPair ByPairIndex(int channel) {
  return channel == 1 ? IIOChannelPair{false, {"", 0}, {"", 1}} : IIOChannelPair{false, {"", 2}, {"", 3}};
}

// The Q reference stays at its default and must not be looked up. Both flags are set, so a missing
// channel is reported without "I" or "Q".
IIOChannelPair Real(IIOChannelRef channel) { return {false, std::move(channel), {}, true, true}; }

}  // namespace

// The returned span refers to constants of static duration, so callers may keep it. An engaged
// result is never empty; nullopt alone stands for no devices.
std::optional<std::span<const IIODeviceLookup>> CJInstrIIOLayout::Devices(int model) {
  if (CJInstrADI::IsAD9361Family(model)) return kAD9361;
  if (CJInstrADI::IsADRV9002Family(model)) return kADRV9002;
  if (CJInstrADI::IsAD908xPair(model)) return kAD908x;
  switch (model) {
    case INSTR_AD9371: return kAD9371;
    case INSTR_ADRV9009: return kADRV9009;
    case INSTR_FMC_DAQ2: return kFMCDAQ2;
    case INSTR_AD9467: return kAD9467;
    case INSTR_FMCOMMS11: return kFMCOMMS11;
    case INSTR_AD9172: return kAD9172;
    default: return std::nullopt;
  }
}

std::optional<IIOChannelPair> CJInstrIIOLayout::RcvrChannels(int model, int rcvrChannel) {
  // One-pair boards get channel 1 whatever was requested, so a leftover channel 2 setting still
  // selects voltage0 and voltage1.
  if (IsOnePairAD9361(model)) return ByPairName(1);
  if (IsTwoPairAD9361(model)) return ByPairName(rcvrChannel);
  if (CJInstrADI::IsADRV9002Family(model)) {
    // The channel names are the same for both receivers; only the device changes, so channel 2 is
    // voltage0_i and voltage0_q of the second receive device.
    return IIOChannelPair{rcvrChannel != 1, Named("voltage0_i"), Named("voltage0_q")};
  }
  if (CJInstrADI::IsAD908xPair(model)) {
    return IIOChannelPair{false, Numbered("voltage", rcvrChannel, "_i"), Numbered("voltage", rcvrChannel, "_q")};
  }
  switch (model) {
    case INSTR_AD9371:
    case INSTR_ADRV9009: return ByPairIndex(rcvrChannel);
    case INSTR_FMC_DAQ2: return Real(Numbered("voltage", rcvrChannel, ""));
    case INSTR_AD9467:
    case INSTR_FMCOMMS11: return Real(Named("voltage0"));
    default: return std::nullopt;
  }
}

std::optional<IIOChannelPair> CJInstrIIOLayout::XmtrChannels(int model, int xmtrChannel) {
  if (IsOnePairAD9361(model)) return ByPairName(1);
  // AD9371 transmit channels are found by name, although its receive channels are found by
  // position.
  if (IsTwoPairAD9361(model) || model == INSTR_AD9371) return ByPairName(xmtrChannel);
  if (CJInstrADI::IsADRV9002Family(model)) {
    return IIOChannelPair{xmtrChannel != 1, Named("voltage0"), Named("voltage1")};
  }
  if (CJInstrADI::IsAD908xPair(model)) {
    return IIOChannelPair{false, Numbered("voltage", xmtrChannel, "_i"), Numbered("voltage", xmtrChannel, "_q")};
  }
  switch (model) {
    case INSTR_ADRV9009: return ByPairIndex(xmtrChannel);
    case INSTR_FMC_DAQ2: return Real(Numbered("voltage", xmtrChannel, ""));
    // Complex data, hence real is false, but with errors that do not say "I" or "Q"; AD9172 uses
    // the same two names with the usual errors.
    case INSTR_FMCOMMS11: return IIOChannelPair{false, Named("voltage0_i"), Named("voltage0_q"), false, true};
    case INSTR_AD9172: return IIOChannelPair{false, Named("voltage0_i"), Named("voltage0_q")};
    default: return std::nullopt;
  }
}

std::optional<std::string> CJInstrIIOLayout::PhyGainChannel(int model, int rcvrChannel) {
  if (IsOnePairAD9361(model)) return "voltage0";
  if (IsTwoPairAD9361(model) || CJInstrADI::IsADRV9002Family(model) || model == INSTR_AD9371 ||
      model == INSTR_ADRV9009) {
    return rcvrChannel == 1 ? "voltage0" : "voltage1";
  }
  return std::nullopt;
}

// Has to name the same models for which RcvrChannels returns a Real pair.
bool CJInstrIIOLayout::IsRcvrRealValued(int model) {
  return model == INSTR_FMC_DAQ2 || model == INSTR_AD9467 || model == INSTR_FMCOMMS11;
}

float CJInstrIIOLayout::RcvrBaseScale(int model, float formatScale) {
  // Single-precision arithmetic in the order of the ADC data sheets' conversions.
  const float code15 = std::ldexp(1.0f, -15);
  // A power of two, exact in single precision: 2^-11 is 1/2048, so code 1024 becomes 0.5. The
  // format scale is ignored here.
  if (CJInstrADI::IsAD9361Family(model)) return std::ldexp(1.0f, -11);
  if (CJInstrADI::IsADRV9002Family(model) || model == INSTR_AD9371 || model == INSTR_ADRV9009) {
    return std::ldexp(1.0f, -13);
  }
  if (CJInstrADI::IsAD908xPair(model)) return 6.0474118e-5f;
  switch (model) {
    // The format scale is taken relative to a fixed divisor, so a scale of 0.125732 leaves 1.03 /
    // 32768, about 3.14e-5 per code. The product is evaluated from left to right, and regrouping
    // it could change the last bits.
    case INSTR_FMC_DAQ2: return formatScale / 0.125732f * 1.03f * code15;
    case INSTR_AD9467: return formatScale / 0.038146f * 1.25f * code15;
    case INSTR_FMCOMMS11: return formatScale / 0.427246f * code15;
    default: return 1.0f;
  }
}
