#pragma once

#include <optional>
#include <span>
#include <string>

// The libiio devices a board is reached through, by the role the transceiver gives them.
enum class IIODeviceRole : int { Phy, Rcvr, Rcvr2, Xmtr, Xmtr2, Attenuator, Amplifier, Count };

// One device to find at connection: its libiio name and the name its "not found" error gives.
struct IIODeviceLookup {
  IIODeviceRole role;
  const char* name;
  const char* errorName;
};

// One channel of a device: found by id or name, or by its position when index >= 0.
struct IIOChannelRef {
  std::string name;
  int index = -1;
};

// The I and Q channels a board receives or transmits on.
struct IIOChannelPair {
  bool onSecondDevice = false;  // the second receive or transmit device (ADRV9002 family, channel 2)
  IIOChannelRef i;
  IIOChannelRef q;              // unused when real
  bool real = false;            // one real-valued channel
  bool unnamedInErrors = false; // a missing channel is reported without "I" or "Q"
};

// Which libiio devices and channels each board model uses, and how its ADC codes scale; tables only,
// callable from any thread. Models are InstrModel codes.
class CJInstrIIOLayout {
 public:
  CJInstrIIOLayout() = delete;

  // The devices of a model in the order they are looked up; nullopt for models without a device.
  static std::optional<std::span<const IIODeviceLookup>> Devices(int model);
  // Receive channels of a model for a receiver channel; nullopt for models that do not receive.
  static std::optional<IIOChannelPair> RcvrChannels(int model, int rcvrChannel);
  // Transmit channels of a model for a transmitter channel; nullopt for models that do not transmit.
  static std::optional<IIOChannelPair> XmtrChannels(int model, int xmtrChannel);
  // Input channel of the phy device whose "hardwaregain" reports the gain that the board's automatic
  // gain control chose; nullopt for models without a phy device.
  static std::optional<std::string> PhyGainChannel(int model, int rcvrChannel);
  // Models whose ADC delivers one real value per sample.
  static bool IsRcvrRealValued(int model);
  // Volts per ADC code before the full-scale factor and the gains; formatScale is the scale of the
  // receive channel's data format (used by the real-valued boards only). 1 for other models.
  static float RcvrBaseScale(int model, float formatScale);
};
