#include "support/BluetoothPackets.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "support/AwgnSource.h"
#include "support/FskSignals.h"
#include "support/ShapedWaveform.h"

namespace {

constexpr double kSymbolRateHz = 1e6;
// PN overlay of the sync word, p0 in bit 0.
constexpr std::uint64_t kPnOverlay = 0x83848D96BBCC54FCULL;
// Generator of the (64,30) expurgated block code, D^34 in bit 34.
constexpr std::uint64_t kSyncGenerator = 0260534236651ULL;
// Barker extensions of the lower address part, first bit in bit 0, for its bit 23 clear / set.
constexpr std::uint64_t kBarkerAfterZero = 0b101100;
constexpr std::uint64_t kBarkerAfterOne = 0b010011;
// Header error check register D^8 + D^7 + D^5 + D^2 + D + 1 without its D^8 term.
constexpr unsigned kHecFeedback = 0xA7;
constexpr double kDpskRollOff = 0.4;
constexpr int kDpskPulseReachSymbols = 8;

void AppendBits(std::vector<int> &bits, std::uint64_t value, int count) {
  for (int k = 0; k < count; ++k) bits.push_back(static_cast<int>((value >> k) & 1U));
}

// count bits alternating from first on.
void AppendAlternating(std::vector<int> &bits, int first, int count) {
  for (int k = 0; k < count; ++k) bits.push_back(k % 2 == 0 ? first : 1 - first);
}

// The whitening sequence of the D^7 + D^4 + 1 register seeded with clock bits 1 to 6 and a 1.
class Whitener {
 public:
  explicit Whitener(int clock) : state_(0x40U | (static_cast<unsigned>(clock) & 0x3FU)) {}
  int Next() {
    const unsigned out = (state_ >> 6) & 1U;
    state_ = ((state_ << 1) & 0x7FU) | out;
    if (out != 0U) state_ ^= 0x10U;
    return static_cast<int>(out);
  }

 private:
  unsigned state_;
};

std::vector<int> HeaderBits(const BtPacketSettings &settings) {
  std::vector<int> header;
  AppendBits(header, static_cast<std::uint64_t>(settings.ltAddr), 3);
  AppendBits(header, static_cast<std::uint64_t>(settings.packetType), 4);
  AppendBits(header, 0b101, 3);  // FLOW, ARQN, SEQN
  unsigned hec = settings.uap;
  for (const int b : header) {
    const unsigned feedback = static_cast<unsigned>(b) ^ ((hec >> 7) & 1U);
    hec = (hec << 1) & 0xFFU;
    if (feedback != 0U) hec ^= kHecFeedback;
  }
  for (int k = 7; k >= 0; --k) header.push_back(static_cast<int>((hec >> k) & 1U));
  return header;
}

// Unit-magnitude pi/4-DQPSK symbols with root-raised-cosine pulses, count symbols from a
// reference at startPhase; mean power 1.
std::vector<CJComplex> DqpskPart(int count, double samplesPerSymbol, double startPhase,
                                 std::mt19937 &engine) {
  std::vector<std::complex<double>> symbols;
  double phase = startPhase;
  for (int k = 0; k < count; ++k) {
    symbols.push_back(std::polar(1.0, phase));
    phase += std::numbers::pi / 4.0 * (2.0 * static_cast<double>(engine() % 4U) + 1.0);
  }
  const int n = static_cast<int>(std::lround(count * samplesPerSymbol));
  std::vector<std::complex<double>> wave(static_cast<std::size_t>(n));
  double power = 0.0;
  for (int m = 0; m < n; ++m) {
    const double t = m / samplesPerSymbol;
    const int first = std::max(0, static_cast<int>(t) - kDpskPulseReachSymbols);
    const int last = std::min(count - 1, static_cast<int>(t) + kDpskPulseReachSymbols);
    for (int k = first; k <= last; ++k)
      wave[m] += symbols[k] * RootRaisedCosinePulse(t - k - 0.5, kDpskRollOff);
    power += std::norm(wave[m]);
  }
  const double scale = 1.0 / std::sqrt(power / n);
  std::vector<CJComplex> out;
  for (const auto &w : wave)
    out.emplace_back(static_cast<float>(w.real() * scale), static_cast<float>(w.imag() * scale));
  return out;
}

// Amplitude 1 with linear ramps over the first rampUp and the last rampDown of n samples.
std::vector<float> RampedEnvelope(int n, int rampUp, int rampDown) {
  std::vector<float> envelope(static_cast<std::size_t>(n), 1.0F);
  for (int i = 0; i < rampUp; ++i) envelope[i] = static_cast<float>((i + 1.0) / rampUp);
  for (int i = 0; i < rampDown; ++i)
    envelope[n - 1 - i] =
        std::min(envelope[n - 1 - i], static_cast<float>((i + 1.0) / (rampDown + 1)));
  return envelope;
}

// Hz: the phase step from sample i to i + 1 of a unit-magnitude signal.
double StepFrequency(const std::vector<CJComplex> &s, std::size_t i, double fs) {
  const std::complex<double> a(s[i].re, s[i].im);
  const std::complex<double> b(s[i + 1].re, s[i + 1].im);
  return std::arg(b * std::conj(a)) * fs / (2.0 * std::numbers::pi);
}

}  // namespace

std::uint64_t BtSyncWord(std::uint32_t lap) {
  const std::uint64_t address = lap & 0xFFFFFFU;
  const std::uint64_t info =
      address | (((address >> 23) & 1U) != 0U ? kBarkerAfterOne : kBarkerAfterZero) << 24;
  const std::uint64_t covered = info ^ (kPnOverlay >> 34);
  std::uint64_t remainder = covered << 34;
  for (int d = 63; d >= 34; --d) {
    if (((remainder >> d) & 1U) != 0U) remainder ^= kSyncGenerator << (d - 34);
  }
  return ((covered << 34) | remainder) ^ kPnOverlay;
}

std::vector<int> BtGfskBits(const BtPacketSettings &settings) {
  std::vector<int> bits;
  std::mt19937 engine(settings.seed);
  if (settings.kind == BtPacketKind::LowEnergy) {
    const int first = static_cast<int>(settings.accessAddress & 1U);
    AppendAlternating(bits, first, 8);
    AppendBits(bits, settings.accessAddress, 32);
    for (int k = 0; k < settings.payloadBits; ++k) bits.push_back(static_cast<int>(engine() & 1U));
    return bits;
  }
  const std::uint64_t sync = BtSyncWord(settings.lap);
  AppendAlternating(bits, static_cast<int>(sync & 1U), 4);
  AppendBits(bits, sync, 64);
  AppendAlternating(bits, 1 - static_cast<int>(sync >> 63), 4);
  Whitener whitener(settings.clock);
  const auto whiten = [&](int b) { return settings.whitening ? b ^ whitener.Next() : b; };
  for (const int b : HeaderBits(settings)) {
    const int sent = whiten(b);
    for (int r = 0; r < 3; ++r) bits.push_back(sent);
  }
  if (settings.kind == BtPacketKind::BasicRate) {
    for (int k = 0; k < settings.payloadBits; ++k)
      bits.push_back(whiten(static_cast<int>(engine() & 1U)));
  }
  return bits;
}

BtPacket::BtPacket(const BtPacketSettings &settings) {
  gfskBits = BtGfskBits(settings);
  const bool basicOrEnhanced = settings.kind != BtPacketKind::LowEnergy;
  if (basicOrEnhanced) {
    syncWord = BtSyncWord(settings.lap);
    // Header bit j is sent three times from air bit 72 + 3 j on.
    for (int k = 0; k < 4; ++k) typeOnAir |= gfskBits[72 + 3 * (3 + k)] << k;
  }
  const bool enhanced = settings.kind == BtPacketKind::EnhancedRate;
  const double fs = settings.sampleRateHz;
  const double samplesPerSymbol = fs / kSymbolRateHz;
  const int rampSymbols = static_cast<int>(std::lround(settings.rampUpSec * kSymbolRateHz));
  const int numBits = static_cast<int>(gfskBits.size());
  // Enhanced rate: the guard follows the bits; otherwise one unmodulated symbol while the
  // amplitude falls.
  const int tailSymbols =
      enhanced ? static_cast<int>(std::lround(settings.guardSec * kSymbolRateHz)) : 1;
  std::vector<float> levels(static_cast<std::size_t>(rampSymbols), 0.0F);
  for (const int b : gfskBits) levels.push_back(b != 0 ? 1.0F : -1.0F);
  levels.insert(levels.end(), static_cast<std::size_t>(tailSymbols), 0.0F);
  const int gfskSamples = static_cast<int>(std::lround(levels.size() * samplesPerSymbol));
  const int symbolSamples = static_cast<int>(std::lround(samplesPerSymbol));
  FrequencyModulation modulation;
  modulation.sampleRateHz = fs;
  modulation.symbolRateHz = kSymbolRateHz;
  modulation.deviationHz = settings.modulationIndex * kSymbolRateHz / 2.0;
  modulation.gaussianBT = settings.gaussianBT;
  // The noise of the capture comes later, over the whole block.
  std::vector<CJComplex> burst =
      ModulateFrequency(modulation, levels, gfskSamples,
                        RampedEnvelope(gfskSamples, symbolSamples, enhanced ? 0 : symbolSamples));

  if (enhanced) {
    std::mt19937 engine(settings.seed + 2);
    // The DPSK part starts where the guard's carrier would go on.
    const std::size_t last = burst.size() - 1;
    const double endPhase = std::atan2(burst[last].im, burst[last].re) +
                            2.0 * std::numbers::pi * StepFrequency(burst, last - 1, fs) / fs;
    const std::vector<CJComplex> dpsk =
        DqpskPart(settings.edrSymbols, samplesPerSymbol, endPhase, engine);
    burst.insert(burst.end(), dpsk.begin(), dpsk.end());
  }

  const int quietBefore = static_cast<int>(std::lround(settings.quietBeforeSec * fs));
  const int quietAfter = static_cast<int>(std::lround(settings.quietAfterSec * fs));
  const int n = quietBefore + static_cast<int>(burst.size()) + quietAfter;
  burstFirstSample = quietBefore;
  gfskEndSample =
      quietBefore + static_cast<int>(std::lround((rampSymbols + numBits) * samplesPerSymbol));
  burstEndSample = quietBefore + static_cast<int>(burst.size());

  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  const double offsetHz = settings.channelHz - settings.captureCenterHz;
  AwgnSource noise(settings.seed + 1);
  const double noisePower = std::pow(10.0, -settings.snrDb / 10.0);
  for (int m = 0; m < n; ++m) {
    std::complex<double> s;
    if (m >= burstFirstSample && m < burstEndSample) {
      const CJComplex b = burst[static_cast<std::size_t>(m - quietBefore)];
      s = std::complex<double>(b.re, b.im) *
          std::polar(1.0, std::remainder(2.0 * std::numbers::pi * offsetHz * m / fs,
                                         2.0 * std::numbers::pi));
    }
    const CJComplex z = noise.Next(noisePower);
    samples[m] = {static_cast<float>(s.real() + z.re), static_cast<float>(s.imag() + z.im)};
  }
  block.Set(samples.data(), n, fs, 0.0);
  block.SetCenterFreq(settings.captureCenterHz);
}
