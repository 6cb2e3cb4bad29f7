#include "support/GsmBursts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <span>

#include "support/AwgnSource.h"
#include "support/FskSignals.h"

namespace {

constexpr double kGsmSymbolRateHz = 13e6 / 48.0;
constexpr double kBT = 0.3;
constexpr int kTailBits = 3;
constexpr int kDataBits = 57;
constexpr int kBurstBits = 148;
constexpr int kTrainingFirstBit = kTailBits + kDataBits + 1;  // after the data and stealing flag
// Eight slots span 1250 symbol periods: guards of 9, 8, 8 and 8 periods in turn keep slot starts
// on whole symbols.
constexpr double kGsmSlotSymbols = 156.25;
// Symbol periods of each ramp between burst and guard level, inside the guard.
constexpr int kRampSymbols = 2;

constexpr std::array<std::array<int, 26>, 8> kTrainingSequences = {{
    {0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1},
    {0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1},
    {0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0},
    {0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
    {0, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0},
    {1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1},
    {1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0},
}};

// Differential encoding: the frequency goes up where a bit equals the one before it.
int Sign(int bit, int previousBit) { return (bit ^ previousBit) == 0 ? 1 : -1; }

// Raised-cosine step from 0 at x = 0 to 1 at x = 1.
double Ramp(double x) { return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(x, 0.0, 1.0)); }

}  // namespace

const std::array<int, 26>& GsmTrainingSequence(int tsc) { return kTrainingSequences.at(tsc); }

std::array<int, 25> GsmTrainingSigns(int tsc) {
  const std::array<int, 26>& bits = GsmTrainingSequence(tsc);
  std::array<int, 25> signs{};
  for (std::size_t j = 1; j < bits.size(); ++j) signs[j - 1] = Sign(bits[j], bits[j - 1]);
  return signs;
}

GsmCapture MakeGsmCapture(const GsmCaptureSettings& settings) {
  const int samplesPerSymbol = static_cast<int>(std::lround(settings.sampleRateHz / kGsmSymbolRateHz));
  std::vector<int> slotStart;  // first symbol of each burst
  for (int k = 0; k < settings.numSlots; ++k)
    slotStart.push_back(settings.leadInSymbols + static_cast<int>(std::floor(k * kGsmSlotSymbols)));
  const int numSymbols =
      settings.leadInSymbols + static_cast<int>(std::floor(settings.numSlots * kGsmSlotSymbols));

  // Random bits everywhere (the raw engine output keeps them the same on every platform), then the
  // fixed fields of each burst.
  std::mt19937 engine(settings.seed);
  std::vector<int> bits(static_cast<std::size_t>(numSymbols));
  for (int& b : bits) b = static_cast<int>(engine() & 1U);
  GsmCapture capture;
  for (int k = 0; k < settings.numSlots; ++k) {
    const int s = slotStart[k];
    const int tsc = (settings.firstTsc + k) % 8;
    for (int t = 0; t < kTailBits; ++t) bits[s + t] = bits[s + kBurstBits - 1 - t] = 0;
    const std::array<int, 26>& training = GsmTrainingSequence(tsc);
    std::copy(training.begin(), training.end(), bits.begin() + s + kTrainingFirstBit);
    capture.burstFirstSample.push_back(s * samplesPerSymbol);
    capture.burstLastSample.push_back((s + kBurstBits) * samplesPerSymbol - 1);
    capture.tsc.push_back(tsc);
    capture.trainingSignSample.push_back((s + kTrainingFirstBit + 1) * samplesPerSymbol);
  }
  std::vector<float> levels(bits.size());
  for (std::size_t i = 0; i < bits.size(); ++i) {
    capture.signs.push_back(Sign(bits[i], i == 0 ? 1 : bits[i - 1]));
    levels[i] = static_cast<float>(capture.signs.back());
  }

  // Envelope: 1 over the bursts, the dip level in the guards, with ramps inside the guards.
  const int n = numSymbols * samplesPerSymbol;
  const double dip = settings.quietGuards ? 0.0 : std::pow(10.0, -settings.guardDipDb / 20.0);
  const double rampSamples = kRampSymbols * samplesPerSymbol;
  std::vector<float> envelope(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double up = 0.0;  // 1 inside a burst, falling to 0 into the guards
    for (int k = 0; k < settings.numSlots; ++k) {
      const double first = capture.burstFirstSample[k];
      const double last = capture.burstLastSample[k];
      if (i >= first && i <= last) {
        up = 1.0;
        break;
      }
      if (i < first) up = std::max(up, Ramp(1.0 - (first - i) / rampSamples));
      if (i > last) up = std::max(up, Ramp(1.0 - (i - last) / rampSamples));
    }
    envelope[i] = static_cast<float>(dip + (1.0 - dip) * up);
  }
  FrequencyModulation mod{settings.sampleRateHz,    kGsmSymbolRateHz, kGsmSymbolRateHz / 4.0,
                          settings.carrierOffsetHz, kBT,           settings.snrDb,
                          settings.seed + 1000};
  if (settings.burstRateOffset.empty() && settings.burstGainDb.empty()) {
    capture.samples = ModulateFrequency(mod, levels, n, envelope);
    return capture;
  }
  // Each burst with its ramps modulated on its own clock and scaled, then the noise over the whole
  // capture.
  mod.snrDb = std::numeric_limits<double>::infinity();
  capture.samples.assign(static_cast<std::size_t>(n), CJComplex{});
  const auto setting = [](const std::vector<double>& list, int k) {
    return k < static_cast<int>(list.size()) ? list[k] : 0.0;
  };
  for (int k = 0; k < settings.numSlots; ++k) {
    mod.symbolRateHz = kGsmSymbolRateHz * (1.0 + setting(settings.burstRateOffset, k));
    const double burstSamplesPerSymbol = settings.sampleRateHz / mod.symbolRateHz;
    const int firstSymbol = slotStart[k] - kRampSymbols;
    const std::span<const float> burstLevels(levels.data() + firstSymbol, kBurstBits + 2 * kRampSymbols);
    const int count = static_cast<int>(std::lround(static_cast<double>(burstLevels.size()) * burstSamplesPerSymbol));
    const auto gain = static_cast<float>(std::pow(10.0, setting(settings.burstGainDb, k) / 20.0));
    std::vector<float> burstEnvelope(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const double t = i / burstSamplesPerSymbol - kRampSymbols;  // symbols from the burst's start
      burstEnvelope[i] = gain * static_cast<float>(t < 0.0 ? Ramp(1.0 + t / kRampSymbols)
                                                           : Ramp(1.0 - (t - kBurstBits) / kRampSymbols));
    }
    const std::vector<CJComplex> burst = ModulateFrequency(mod, burstLevels, count, burstEnvelope);
    const int offset = firstSymbol * samplesPerSymbol;
    std::copy_n(burst.begin(), std::min(count, n - offset), capture.samples.begin() + offset);
    const auto at = [&](double symbol) { return offset + static_cast<int>(std::lround(symbol * burstSamplesPerSymbol)); };
    capture.burstFirstSample[k] = at(kRampSymbols);
    capture.burstLastSample[k] = at(kRampSymbols + kBurstBits) - 1;
    capture.trainingSignSample[k] = at(kRampSymbols + kTrainingFirstBit + 1);
  }
  AwgnSource noise(settings.seed + 1000);
  const double noisePower = std::pow(10.0, -settings.snrDb / 10.0);
  for (CJComplex& z : capture.samples) {
    const CJComplex e = noise.Next(noisePower);
    z = {z.re + e.re, z.im + e.im};
  }
  return capture;
}
