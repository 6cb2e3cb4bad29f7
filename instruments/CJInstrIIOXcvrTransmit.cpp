/*
 * Sends a stored waveform to the transmitter through a libiio buffer. Transmit first brings the
 * connection, then the transmitter and rate settings, up to the requested record, and picks the
 * snapshot or stream path. Both paths pass through PrepareXmtr and SendXmtrWaveform, which scale,
 * fill and push one buffer of 16-bit codes. A snapshot is a cyclic buffer pushed once and left
 * playing until xmtrOptionsChanged_ is set again, whereas streaming leaves that flag set and
 * pushes at every call.
 */
#include "instruments/CJInstrIIOXcvr.h"

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "instruments/CJInstrADI.h"

#include <iio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace {

constexpr char kNoXmtrSource[] = "Null pointer to pointer to transmitter data.";
constexpr char kNoXmtrData[] = "No data to transmit.";
constexpr char kXmtrRateMismatch[] =
    "The sample rate of the transmit waveform does not match that of the instrument.\nMake sure the sample rate "
    "configuration for the instrument, matches the input file.\nIs it possible that some transmitter waveform "
    "processing is inadvertently selected?";
constexpr char kNoXmtrBuffer[] = "Error creating transmit buffer.";
constexpr char kPushFailed[] = "Error sending samples to transmitter.";
constexpr char kShortPush[] = "Error in number of samples sent to transmitter.";
constexpr char kUnexpectedXmtrLayout[] = "The transmit buffer does not hold the expected 16-bit samples.";
constexpr char kTransmitting[] = "Transmitting";

// Fixed buffer length of stream mode: longer waveforms are cut to it, shorter ones padded with
// zeros.
constexpr int kXmtrStreamSamples = 4194304;
constexpr double kXmtrRateToleranceHz = 1.0;
constexpr float kFullScaleCode = 32767.0f;

// Back-off in dB that automatic back-off gives a model's DAC; none for models that keep the stored value.
std::optional<float> AutoBackoffdB(int model) {
  switch (model) {
    case INSTR_FMCOMMS4: case INSTR_ADRV9361: case INSTR_PLUTO: case INSTR_AD9371: case INSTR_FMCOMMS3:
    case INSTR_FMCOMMS11: case INSTR_PLUTO_2R2T: case INSTR_ADRV9364:
      return 2.0f;
    case INSTR_ADRV9009: case INSTR_ADRV9002: case INSTR_AD9081: case INSTR_FMC_DAQ2: case INSTR_AD9082:
    case INSTR_AD9172: case INSTR_BYTEPIPE_X9002:
      return 5.0f;
    default:
      return std::nullopt;
  }
}

// The DACs of these models take whole groups of 8 samples.
bool TakesGroupsOf8(int model) { return model == INSTR_FMCOMMS11 || model == INSTR_AD9082; }

}  // namespace

void CJInstrIIOXcvr::SetXmtrData(const CJCArrayTD* waveform) {
  try {
    // Refused before anything is touched, so the earlier waveform stays in use.
    if (waveform == nullptr) throw CJError(kNoXmtrSource);
    if (!xmtrWaveform_) xmtrWaveform_ = std::make_unique<CJCArrayTD>();
    xmtrWaveform_->Set(waveform);
    // Makes the next Transmit send instead of leaving the old buffer playing.
    xmtrOptionsChanged_ = true;
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::SetXmtrData")
}

void CJInstrIIOXcvr::Transmit() {
  try {
    // A disabled transmitter returns before the data check, so a missing waveform is no error
    // then.
    if (!xmtrEnabled_) return;
    if (!xmtrWaveform_ || xmtrWaveform_->GetNumPoints() == 0) throw CJError(kNoXmtrData);
    if (!requested_.IsConnectionEqual(applied_)) Connect();
    if (!IsIIOConnection(applied_.connection.type)) return;
    // Receiver differences are not looked at here and do not trigger this call by themselves.
    if (!requested_.IsXmtrEqual(applied_) || !requested_.IsRateEqual(applied_)) IIOSetParams();
    if (xmtrMode_ == IIO_MODE_SNAPSHOT) {
      IIOTransmitSnapshot();
    } else if (xmtrMode_ == IIO_MODE_STREAM) {
      IIOTransmitStream();
    }
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::Transmit")
}

void CJInstrIIOXcvr::IIOTransmitSnapshot() {
  try {
    if (!PrepareXmtr()) return;
    int numSamples = std::min(xmtrWaveform_->GetNumPoints(), CJInstrADI::GetMaxXmtrSamples(requested_.model.code));
    // Rounds down to whole groups: 1003 samples become 1000. Fewer than 8 become 0, for which
    // MakeXmtrBuffer creates nothing and throws.
    if (TakesGroupsOf8(applied_.model.code)) numSamples -= numSamples % 8;
    // MakeXmtrBuffer keeps a buffer of equal length, so without this the one still playing would
    // be taken again.
    DestroyXmtrBuffer();
    SendXmtrWaveform(numSamples, numSamples, true);
    // Cleared only after a successful push; a failure leaves it set and the next call tries again.
    xmtrOptionsChanged_ = false;
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOTransmitSnapshot")
}

void CJInstrIIOXcvr::IIOTransmitStream() {
  try {
    if (!PrepareXmtr()) return;
    // The options stay changed, so that every call sends the waveform again.
    SendXmtrWaveform(std::min(xmtrWaveform_->GetNumPoints(), kXmtrStreamSamples), kXmtrStreamSamples, false);
  }
  CJ_RETHROW_WITH("CJInstrIIOXcvr::IIOTransmitStream")
}

bool CJInstrIIOXcvr::PrepareXmtr() {
  IIOCreateTransmit();
  if (!xmtrOptionsChanged_) {
    // The cyclic buffer on the board keeps playing.
    SetStatusText(kTransmitting);
    // False tells the caller that there is nothing to send; failures are thrown instead.
    return false;
  }
  // The AD9467 is a receive converter, so the call ends quietly without a push.
  if (applied_.model.code == INSTR_AD9467) return false;
  // Against 30720000 Hz, a waveform at 30720001 Hz passes and one at 30720002 Hz is refused.
  if (std::fabs(xmtrWaveform_->GetSampleRate() - xmtrSampleRateHz_) > kXmtrRateToleranceHz) {
    throw CJError(kXmtrRateMismatch);
  }
  return true;
}

void CJInstrIIOXcvr::SendXmtrWaveform(int numSamples, int bufferSamples, bool cyclic) {
  const float scale = XmtrScale();
  MakeXmtrBuffer(bufferSamples, cyclic);
  // Works on the stored waveform itself and must precede the fill, because the scale assumes a
  // peak of one. Raw mode sends the values unchanged, as ready-made codes.
  if (!rawXmtr_) CJArrayMath::NormalizeToOne(xmtrWaveform_->GetData(), numSamples);
  FillXmtrBuffer(numSamples, scale);
  const ssize_t bytes = iio_buffer_push(xmtrBuffer_.get());
  if (bytes < 0) throw CJError(kPushFailed);
  const ssize_t sampleBytes = xmtrChannels_.q == nullptr ? 2 : 4;
  // The byte count is turned back into samples: for 1000 I/Q samples, 3996 bytes make 999 and
  // throw. In stream mode the waveform's length is the measure, not the padded buffer's.
  if (bytes / sampleBytes < numSamples) throw CJError(kShortPush);
  SetStatusText(kTransmitting);
}

float CJInstrIIOXcvr::XmtrScale() {
  if (rawXmtr_) return 1.0f;
  if (autoBackoff_) {
    // The model's figure overwrites the stored back-off, which therefore does not return when
    // automatic back-off is switched off.
    if (const std::optional<float> backoffdB = AutoBackoffdB(applied_.model.code)) backoffdB_ = *backoffdB;
  } else {
    // The sign is dropped, so -3 and 3 both mean 3 dB below full scale.
    backoffdB_ = std::fabs(backoffdB_);
  }
  return kFullScaleCode * dB20ToLinear(-backoffdB_);
}

void CJInstrIIOXcvr::MakeXmtrBuffer(int numSamples, bool cyclic) {
  // Lets stream mode, whose length is constant, reuse one buffer from call to call.
  if (xmtrBuffer_ && xmtrBufferSamples_ == numSamples) return;
  DestroyXmtrBuffer();
  // The channels' own device: on the ADRV9002 family the second transmitter has a device of its own.
  if (xmtrChannels_.device != nullptr && xmtrChannels_.i != nullptr && numSamples > 0) {
    xmtrBuffer_.reset(iio_device_create_buffer(xmtrChannels_.device, static_cast<std::size_t>(numSamples), cyclic));
  }
  if (!xmtrBuffer_) throw CJError(kNoXmtrBuffer);
  // Recorded only once the buffer exists; after a failure the length stays at the 0 set by
  // DestroyXmtrBuffer.
  xmtrBufferSamples_ = numSamples;
}

void CJInstrIIOXcvr::DestroyXmtrBuffer() noexcept {
  if (xmtrBuffer_) {
    // Cancelling releases a libiio call still blocked on the buffer; afterwards the buffer may
    // only be destroyed, so the reset follows directly.
    iio_buffer_cancel(xmtrBuffer_.get());
    xmtrBuffer_.reset();
  }
  xmtrBufferSamples_ = 0;
}

void CJInstrIIOXcvr::FillXmtrBuffer(int numSamples, float scale) {
  const bool real = xmtrChannels_.q == nullptr;
  iio_buffer* buffer = xmtrBuffer_.get();
  auto* first = static_cast<std::uint8_t*>(iio_buffer_first(buffer, xmtrChannels_.i));
  const auto* end = static_cast<const std::uint8_t*>(iio_buffer_end(buffer));
  const std::ptrdiff_t sampleBytes = real ? 2 : 4;
  // The samples are written only where libiio's layout is interleaved 16-bit I (and Q) codes with room
  // for the whole buffer.
  bool expected = first != nullptr && end != nullptr && end >= first && iio_buffer_step(buffer) == sampleBytes &&
                  reinterpret_cast<std::uintptr_t>(first) % alignof(std::int16_t) == 0 &&
                  end - first >= sampleBytes * xmtrBufferSamples_;
  // Q must lie exactly one 16-bit code after I, or the interleaved writes below would land in the
  // wrong channel.
  if (!real) expected = expected && iio_buffer_first(buffer, xmtrChannels_.q) == first + 2;
  if (!expected) throw CJError(kUnexpectedXmtrLayout);

  auto* codes = reinterpret_cast<std::int16_t*>(first);
  const std::span<const CJComplex> points(xmtrWaveform_->GetData(), static_cast<std::size_t>(numSamples));
  const std::size_t stride = real ? 1 : 2;
  for (std::size_t n = 0; n < points.size(); ++n) {
    codes[stride * n] = TruncateToInt16(scale * points[n].re);
    if (!real) codes[stride * n + 1] = TruncateToInt16(scale * points[n].im);
  }
  // A buffer larger than the waveform (stream mode) sends silence after it, never stale or unset memory.
  std::memset(codes + stride * points.size(), 0,
              static_cast<std::size_t>(sampleBytes) * static_cast<std::size_t>(xmtrBufferSamples_ - numSamples));
}
