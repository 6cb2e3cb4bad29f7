#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "instruments/CJInstrADI.h"

#include <iio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr char kNoRcvrBuffer[] = "Error creating receive buffer.";
constexpr char kShortRefill[] = "Error receiving samples from receiver.";
constexpr char kRefillFailed[] = "Error receiving samples from receiver.\nIIO message:\n";
constexpr char kUnexpectedLayout[] = "The receive buffer does not hold the expected 16-bit samples.";
constexpr char kGainNotRead[] = "Error reading the receiver gain.";
constexpr char kNoDestination[] = "Null pointer to pointer to return data.";
constexpr char kNoData[] = "No data was acquired.";

constexpr int kMinSamples = 32;
constexpr int kStreamSamples = 4194304;
constexpr std::size_t kIIOMessageBytes = 512;

// ADC codes are stored as 16-bit little-endian values; anything else is a layout the conversion
// does not know.
bool Is16BitLittleEndian(const iio_channel* channel) {
  const iio_data_format* format = iio_channel_get_data_format(channel);
  return format != nullptr && format->length == 16 && !format->is_be;
}

// Scales the 16-bit codes of a buffer whose samples are I (and Q right after it unless real), with
// nothing between samples; a fixed stride lets the loop vectorise.
template <bool Real>
void ConvertCodes(const std::int16_t* codes, float scale, std::span<CJComplex> out) {
  constexpr std::size_t stride = Real ? 1 : 2;
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n].re = static_cast<float>(codes[stride * n]) * scale;
    out[n].im = Real ? 0.0f : static_cast<float>(codes[stride * n + 1]) * scale;
  }
}

void DisableChannels(iio_channel*& i, iio_channel*& q) {
  for (iio_channel** channel : {&i, &q}) {
    if (*channel != nullptr) iio_channel_disable(*channel);
    *channel = nullptr;
  }
}

}  // namespace

void CJInstrIIOXcvr::Receive() {
  try {
    if (rcvrBlock_) {
      rcvrBlock_->Clear();
    } else {
      rcvrBlock_ = std::make_unique<CJCArrayTD>();
    }
    if (!requested_.IsConnectionEqual(applied_)) Connect();
    if (!IsIIOConnection(applied_.connection.type)) return;
    if (!requested_.IsRcvrEqual(applied_) || !requested_.IsRateEqual(applied_)) IIOSetParams();
    if (rcvrMode_ == IIO_MODE_SNAPSHOT) {
      IIOReceiveSnapshot();
    } else if (rcvrMode_ == IIO_MODE_STREAM) {
      IIOReceiveStream();
    }
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::Receive")
}

void CJInstrIIOXcvr::GetRcvrData(CJCArrayTD* destination) {
  try {
    if (destination == nullptr) throw CJError(kNoDestination);
    Receive();
    if (rcvrBlock_->GetNumPoints() == 0) throw CJError(kNoData);
    destination->Set(rcvrBlock_.get());
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::GetRcvrData")
}

void CJInstrIIOXcvr::EnableChannels(ChannelPair& pair, const IIOChannelPair& layout, IIODeviceRole firstDevice,
                                    bool output) {
  const IIODeviceRole role = !layout.onSecondDevice ? firstDevice
                             : firstDevice == IIODeviceRole::Rcvr ? IIODeviceRole::Rcvr2
                                                                  : IIODeviceRole::Xmtr2;
  iio_device* device = Device(role);
  const auto find = [&](const IIOChannelRef& ref, const char* which) {
    iio_channel* channel = nullptr;
    if (device != nullptr) {
      channel = ref.index >= 0 ? iio_device_get_channel(device, static_cast<unsigned>(ref.index))
                               : iio_device_find_channel(device, ref.name.c_str(), output);
    }
    if (channel == nullptr) {
      throw CJError(std::string("Error finding IIO ") + (output ? "transmit" : "receive") + " channel" +
                    (layout.unnamedInErrors ? "" : which) + ".");
    }
    iio_channel_enable(channel);
    return channel;
  };
  pair.device = device;
  if (pair.i == nullptr) pair.i = find(layout.i, " I");
  if (!layout.real && pair.q == nullptr) pair.q = find(layout.q, " Q");
}

void CJInstrIIOXcvr::IIOCreateReceive() {
  try {
    const auto layout = CJInstrIIOLayout::RcvrChannels(applied_.model.code, requested_.rcvr.channel);
    if (!layout) return;
    const bool alreadyHeld = rcvrChannels_.i != nullptr;
    EnableChannels(rcvrChannels_, *layout, IIODeviceRole::Rcvr, false);
    if (layout->real && !alreadyHeld) {
      // Only a format that carries a scale gives one; the others deliver plain codes.
      const iio_data_format* format = iio_channel_get_data_format(rcvrChannels_.i);
      rcvrFormatScale_ = format != nullptr && format->with_scale ? static_cast<float>(format->scale) : 1.0f;
    }
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOCreateReceive")
}

void CJInstrIIOXcvr::IIOCreateTransmit() {
  try {
    const auto layout = CJInstrIIOLayout::XmtrChannels(applied_.model.code, requested_.xmtr.channel);
    if (layout) EnableChannels(xmtrChannels_, *layout, IIODeviceRole::Xmtr, true);
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOCreateTransmit")
}

void CJInstrIIOXcvr::IIODestroyReceive() noexcept {
  if (rcvrBuffer_) {
    iio_buffer_cancel(rcvrBuffer_.get());
    rcvrBuffer_.reset();
  }
  rcvrBufferSamples_ = 0;
  DisableChannels(rcvrChannels_.i, rcvrChannels_.q);
  rcvrChannels_.device = nullptr;
}

void CJInstrIIOXcvr::IIODestroyTransmit() noexcept {
  if (xmtrBuffer_) xmtrOptionsChanged_ = true;
  DestroyXmtrBuffer();
  DisableChannels(xmtrChannels_.i, xmtrChannels_.q);
  xmtrChannels_.device = nullptr;
}

void CJInstrIIOXcvr::IIOReceiveSnapshot() {
  try {
    rcvrBlock_->Clear();
    IIOCreateReceive();
    refillCount_ = std::max(refillCount_, 1);
    // Boards without a receive path (the AD9172 and the models without a device set-up) acquire nothing.
    if (rcvrChannels_.i == nullptr) return;
    const bool real = CJInstrIIOLayout::IsRcvrRealValued(applied_.model.code);
    int& numSamples = requested_.rcvr.numSamples;
    numSamples = std::max(kMinSamples, std::min(numSamples, CJInstrADI::GetMaxRcvrSamples(requested_.model.code)));
    MakeRcvrBuffer(numSamples);
    const std::ptrdiff_t sampleBytes = real ? 2 : 4;
    for (int refill = 0; refill < refillCount_; ++refill) {
      if (RefillRcvrBuffer() / sampleBytes < numSamples) throw CJError(kShortRefill);
    }
    ConvertRcvrBuffer(numSamples, RcvrScale(applied_.rcvr.port));
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOReceiveSnapshot")
}

void CJInstrIIOXcvr::IIOReceiveStream() {
  try {
    rcvrBlock_->Clear();
    IIOCreateReceive();
    if (rcvrChannels_.i == nullptr) return;
    int& numSamples = requested_.rcvr.numSamples;
    numSamples = std::clamp(numSamples, kMinSamples, kStreamSamples);
    MakeRcvrBuffer(kStreamSamples);
    RefillRcvrBuffer();
    ConvertRcvrBuffer(kStreamSamples, RcvrScale(1));
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOReceiveStream")
}

void CJInstrIIOXcvr::MakeRcvrBuffer(int numSamples) {
  if (rcvrBuffer_ && rcvrBufferSamples_ == numSamples) return;
  rcvrBuffer_.reset();
  rcvrBufferSamples_ = 0;
  if (rcvrChannels_.device != nullptr) {
    rcvrBuffer_.reset(iio_device_create_buffer(rcvrChannels_.device, static_cast<std::size_t>(numSamples), false));
  }
  if (!rcvrBuffer_) throw CJError(kNoRcvrBuffer);
  rcvrBufferSamples_ = numSamples;
}

std::ptrdiff_t CJInstrIIOXcvr::RefillRcvrBuffer() {
  const ssize_t bytes = iio_buffer_refill(rcvrBuffer_.get());
  if (bytes < 0) {
    char text[kIIOMessageBytes] = {};
    iio_strerror(static_cast<int>(-bytes), text, sizeof text);
    throw CJError(kRefillFailed + std::string(text));
  }
  return bytes;
}

void CJInstrIIOXcvr::ConvertRcvrBuffer(int maxSamples, float scale) {
  const bool real = rcvrChannels_.q == nullptr;
  iio_buffer* buffer = rcvrBuffer_.get();
  const auto* first = static_cast<const std::uint8_t*>(iio_buffer_first(buffer, rcvrChannels_.i));
  const auto* end = static_cast<const std::uint8_t*>(iio_buffer_end(buffer));
  const std::ptrdiff_t step = iio_buffer_step(buffer);
  // The walk follows libiio's own step and end, and trusts them only when they describe interleaved
  // 16-bit I (and Q) codes of no more samples than the buffer was made for.
  bool expected = first != nullptr && end != nullptr && end >= first && step == (real ? 2 : 4) &&
                  reinterpret_cast<std::uintptr_t>(first) % alignof(std::int16_t) == 0 &&
                  (end - first) % step == 0 && (end - first) / step <= maxSamples &&
                  Is16BitLittleEndian(rcvrChannels_.i);
  if (!real) {
    expected = expected && iio_buffer_first(buffer, rcvrChannels_.q) == first + 2 &&
               Is16BitLittleEndian(rcvrChannels_.q);
  }
  if (!expected) throw CJError(kUnexpectedLayout);

  const auto count = static_cast<int>((end - first) / step);
  if (count > 0) {
    const auto* codes = reinterpret_cast<const std::int16_t*>(first);
    const std::span<CJComplex> points(rcvrBlock_->SetSizeForOverwrite(count), static_cast<std::size_t>(count));
    if (real) {
      ConvertCodes<true>(codes, scale, points);
    } else {
      ConvertCodes<false>(codes, scale, points);
    }
  }
  rcvrBlock_->SetSampleRate(rcvrSampleRateHz_);
  rcvrBlock_->SetBandwidth(rcvrSpanHz_);
  rcvrBlock_->SetCenterFreq(real ? 0.0 : applied_.rcvr.centerFreqHz);
  rcvrBlock_->SetIsComplex(!real);
}

float CJInstrIIOXcvr::RcvrScale(int rcvrPort) {
  const int model = applied_.model.code;
  CJInstrIIOXcvrSettings::RcvrPart& applied = applied_.rcvr;
  // The AD908x pair and the FMC-DAQ2 have no receive gain to divide out.
  const bool fixedGain = CJInstrADI::IsAD908xPair(model) || model == INSTR_FMC_DAQ2;
  double gaindB = fixedGain ? 0.0 : applied.gaindB;
  const auto phyChannel = CJInstrIIOLayout::PhyGainChannel(model, applied.channel);
  // Boards without a phy device report no gain of their own: their recorded gain holds in either mode.
  if (applied.gainControlMode == GAIN_CONTROL_AUTOMATIC && phyChannel) {
    iio_device* phy = Device(IIODeviceRole::Phy);
    const iio_channel* channel = phy != nullptr ? iio_device_find_channel(phy, phyChannel->c_str(), false) : nullptr;
    if (channel == nullptr || iio_channel_attr_read_double(channel, "hardwaregain", &gaindB) < 0) {
      throw CJError(kGainNotRead);
    }
    applied.gaindB = RoundToInt(gaindB);
    requested_.rcvr.gaindB = applied.gaindB;
  }
  const double scale = CJInstrIIOLayout::RcvrBaseScale(model, rcvrFormatScale_) *
                       CJInstrADI::GetFullScale(model, rcvrPort) * dB20ToLinear(applied.gainAdjdB) /
                       std::pow(10.0, gaindB / 20.0);
  return static_cast<float>(scale);
}
