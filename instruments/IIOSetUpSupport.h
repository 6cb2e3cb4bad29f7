#pragma once

// Channel look-ups and comparisons that the board set-ups of the transceiver share. Included by the
// transceiver's sources only (it brings in libiio's header).

#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "instruments/IIOUncheckedWrites.h"

#include <cmath>
#include <string>
#include <string_view>

namespace iio_setup {

inline constexpr char kNoPhyChannel[] =
    "Error finding a channel for the device.\nAre you using the correct type of instrument?";

// Centre frequencies closer than this are the same setting.
inline constexpr double kFreqToleranceHz = 1.0;

inline bool FreqDiffers(double aHz, double bHz) { return std::fabs(aHz - bHz) > kFreqToleranceHz; }

// The channel of a device by id or name; null when the device or the channel is missing.
inline const iio_channel* FindChannel(const iio_device* device, const std::string& name, bool output) {
  return device != nullptr ? iio_device_find_channel(device, name.c_str(), output) : nullptr;
}

// A channel the set-up must write to: a board without it is not the board the model names.
inline const iio_channel* RequireChannel(const iio_device* device, const std::string& name, bool output) {
  const iio_channel* channel = FindChannel(device, name, output);
  if (channel == nullptr) throw CJError(kNoPhyChannel);
  return channel;
}

// "<prefix><number><suffix>", the id of one of a device's numbered channels.
inline std::string Numbered(const char* prefix, int number, const char* suffix = "") {
  return prefix + std::to_string(number) + suffix;
}

// Frequencies are written as whole hertz, rounded half away from zero.
inline void WriteFrequency(const iio_channel* channel, const char* attr, double hz) {
  iio_unchecked::WriteInt(channel, attr, RoundToInt64(hz));
}

// Writes requestedHz to attr of the named channel and records it in appliedHz when the two differ by
// more than 1 Hz.
inline void Tune(const iio_device* device, const char* channelName, const char* attr, double requestedHz,
                 double& appliedHz) {
  if (!FreqDiffers(appliedHz, requestedHz)) return;
  WriteFrequency(RequireChannel(device, channelName, true), attr, requestedHz);
  appliedHz = requestedHz;
}

// Loads a baseband file into a device attribute; true only when the board took all of it.
inline bool WriteDeviceFile(const iio_device* device, const char* attr, std::string_view contents) {
  return iio_device_attr_write_raw(device, attr, contents.data(), contents.size()) ==
         static_cast<ssize_t>(contents.size());
}

}  // namespace iio_setup
