#pragma once

// Board attribute writes whose results the transceiver does not check: a board that refuses a value
// shows it in its next acquisition, and only the baseband file loads are verified. Included by the
// transceiver's sources only (it brings in libiio's header).

#include <iio.h>

namespace iio_unchecked {

template <typename Result>
void Ignore(Result) {}

inline void WriteInt(const iio_channel* channel, const char* attr, long long value) {
  Ignore(iio_channel_attr_write_longlong(channel, attr, value));
}
inline void WriteDouble(const iio_channel* channel, const char* attr, double value) {
  Ignore(iio_channel_attr_write_double(channel, attr, value));
}
inline void WriteBool(const iio_channel* channel, const char* attr, bool value) {
  Ignore(iio_channel_attr_write_bool(channel, attr, value));
}
inline void WriteText(const iio_channel* channel, const char* attr, const char* value) {
  Ignore(iio_channel_attr_write(channel, attr, value));
}
inline void WriteDebugBool(const iio_device* device, const char* attr, bool value) {
  Ignore(iio_device_debug_attr_write_bool(device, attr, value));
}
// The context time-out outside the long baseband loads.
inline constexpr unsigned kContextTimeoutMs = 1000;

inline void SetTimeout(iio_context* context, unsigned timeoutMs) {
  Ignore(iio_context_set_timeout(context, timeoutMs));
}

}  // namespace iio_unchecked
