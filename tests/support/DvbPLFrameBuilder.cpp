#include "support/DvbPLFrameBuilder.h"

#include <cmath>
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

// The rows of the PLS code's generator, the first bit sent in the most significant place: b0 (the
// DVB-S2X row), then b1 .. b6.
constexpr std::uint32_t kPlsGenerator[7] = {0x90AC2DDDU, 0x55555555U, 0x33333333U, 0x0F0F0F0FU,
                                            0x00FF00FFU, 0x0000FFFFU, 0xFFFFFFFFU};

// The DVB-S2 code of a frame: MODCOD QPSK 1/2 (4), 8-PSK 3/5 (12), 16-APSK 2/3 (18), 32-APSK 3/4
// (24), then the TYPE bits.
int S2PlsCode(const DvbPLFrameSettings& settings) {
  int modcod = 0;
  switch (settings.payloadSymbolType) {
    case 2:
      modcod = 4;
      break;
    case 5:
      modcod = 12;
      break;
    case 8:
      modcod = 18;
      break;
    case 9:
      modcod = 24;
      break;
    default:
      throw std::invalid_argument("no DVB-S2 MODCOD for symbol type " + std::to_string(settings.payloadSymbolType));
  }
  return modcod * 4 + (settings.shortFrame ? 2 : 0) + (settings.pilots ? 1 : 0);
}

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
  const int plsCode = settings.plsCode >= 0 ? settings.plsCode : S2PlsCode(settings);
  if (plsCode > 255 || (plsCode & 1) != (settings.pilots ? 1 : 0))
    throw std::invalid_argument("PLS code " + std::to_string(plsCode) + " does not fit the frame");
  const std::vector<int> plsBits = PlsCodeBits(plsCode);
  headerBits.insert(headerBits.end(), plsBits.begin(), plsBits.end());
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

std::vector<int> DvbPLFrameBuilder::PlsCodeBits(int plsCode) {
  std::uint32_t word = 0;
  for (int row = 0; row < 7; ++row) {
    if (((plsCode >> (7 - row)) & 1) != 0) word ^= kPlsGenerator[row];
  }
  std::vector<int> bits;
  for (int m = 31; m >= 0; --m) {
    const int y = static_cast<int>((word >> m) & 1U);
    bits.push_back(y);
    bits.push_back(y ^ (plsCode & 1));
  }
  for (int k = 0; k < kPlsSymbols; ++k) {
    bits[static_cast<std::size_t>(k)] ^= static_cast<int>((kPlsScrambling >> (kPlsSymbols - 1 - k)) & 1U);
  }
  return bits;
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
