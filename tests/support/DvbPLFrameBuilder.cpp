#include "support/DvbPLFrameBuilder.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "support/SymbolMapper.h"

namespace {

constexpr int kSlotSymbols = 90;
constexpr int kPlsSymbols = 64;
// The standard's scrambling sequence of the PLS code, first bit in the most significant place.
constexpr std::uint64_t kPlsScrambling = 0x719D83C953422DFAULL;
constexpr int kPilotBlockSymbols = 36;
constexpr int kSlotsBetweenPilots = 16;

// Modulation orders of the DVB-S2/S2X/RCS2 constellations by symbol type.
int BitsPerSymbolOf(int symbolType) {
  switch (symbolType) {
    case 2:
      return 2;
    case 5:
    case 7:
      return 3;
    case 8:
    case 12:
      return 4;
    case 9:
      return 5;
    default:
      throw std::invalid_argument("no DVB frame for symbol type " + std::to_string(symbolType));
  }
}

}  // namespace

DvbPLFrameBuilder::DvbPLFrameBuilder(const DvbPLFrameSettings& settings) : settings_(settings) {
  const int codedBits = settings.shortFrame ? 16200 : 64800;
  dataSlots_ = codedBits / (kSlotSymbols * BitsPerSymbolOf(settings.payloadSymbolType));
  pilotBlocks_ = settings.pilots ? (dataSlots_ - 1) / kSlotsBetweenPilots : 0;

  std::vector<int> headerBits;
  for (int k = kStartOfFrameSymbols - 1; k >= 0; --k)
    headerBits.push_back(static_cast<int>((kStartOfFrame >> k) & 1U));
  // The PLS code: each bit of the (32, 6) code word (random here) is followed by itself, or by its
  // complement when the frame carries pilots; then the fixed sequence scrambles all 64.
  std::mt19937 engine(settings.seed);
  std::bernoulli_distribution coin;
  for (int k = 0; k < kPlsSymbols; k += 2) {
    const int y = coin(engine) ? 1 : 0;
    headerBits.push_back(y);
    headerBits.push_back(settings.pilots ? 1 - y : y);
  }
  for (int k = 0; k < kPlsSymbols; ++k) {
    headerBits[static_cast<std::size_t>(kStartOfFrameSymbols + k)] ^=
        static_cast<int>((kPlsScrambling >> (kPlsSymbols - 1 - k)) & 1U);
  }
  frame_ = Pi2Bpsk(headerBits);

  const std::vector<CJComplex> data = RandomPayload(dataSlots_ * kSlotSymbols, settings.seed + 7);
  const auto pilotLevel = static_cast<float>(1.0 / std::sqrt(2.0));
  for (int slot = 0; slot < dataSlots_; ++slot) {
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(slot) * kSlotSymbols;
    frame_.insert(frame_.end(), first, first + kSlotSymbols);
    if (settings.pilots && (slot + 1) % kSlotsBetweenPilots == 0 && slot + 1 < dataSlots_)
      frame_.insert(frame_.end(), kPilotBlockSymbols, CJComplex(pilotLevel, pilotLevel));
  }
}

std::vector<CJComplex> DvbPLFrameBuilder::Pi2Bpsk(const std::vector<int>& bits) {
  const auto level = static_cast<float>(1.0 / std::sqrt(2.0));
  std::vector<CJComplex> symbols;
  for (std::size_t k = 0; k < bits.size(); ++k) {
    const float m = bits[k] != 0 ? -level : level;
    symbols.push_back(k % 2 == 0 ? CJComplex(m, m) : CJComplex(-m, m));
  }
  return symbols;
}

std::vector<CJComplex> DvbPLFrameBuilder::RandomPayload(int n, std::uint32_t seed) const {
  return SymbolMapper(settings_.payloadSymbolType).RandomSymbols(n, seed);
}

ShapedWaveform DvbPLFrameBuilder::MakeBlock(int frameStartSample, int samplesPerSymbol,
                                            WaveformSettings shaping, int symbolsAfter) const {
  const int before = frameStartSample / samplesPerSymbol;
  std::vector<CJComplex> symbols = RandomPayload(before, settings_.seed + 11);
  symbols.insert(symbols.end(), frame_.begin(), frame_.end());
  const std::vector<CJComplex> after = RandomPayload(symbolsAfter, settings_.seed + 13);
  symbols.insert(symbols.end(), after.begin(), after.end());
  shaping.samplesPerSymbol = samplesPerSymbol;
  shaping.delaySymbols =
      static_cast<double>(frameStartSample % samplesPerSymbol) / samplesPerSymbol;
  return ShapedWaveform(shaping, std::move(symbols));
}
