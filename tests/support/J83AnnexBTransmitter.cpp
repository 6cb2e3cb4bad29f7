#include "support/J83AnnexBTransmitter.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kSymbol64Qam = 13;
constexpr int kSymbol256Qam = 14;
constexpr int kSymbolBits = 7;
constexpr int kSymbolsPerGroup = 5;
constexpr int kCodedBitsPerRail = 4;
// Interleaver mode in the control word: 128 branches, J = 1.
constexpr int kInterleaverMode = 1;

// The value as bits, most significant first.
void AppendJ83Bits(std::vector<int>& bits, unsigned value, int count) {
  for (int b = count - 1; b >= 0; --b) bits.push_back(static_cast<int>((value >> b) & 1U));
}

std::vector<int> J83TrailerBits(int symbolType) {
  std::vector<int> bits;
  if (symbolType == kSymbol64Qam) {
    for (const unsigned sync : {0x75U, 0x2CU, 0x0DU, 0x6CU}) AppendJ83Bits(bits, sync, kSymbolBits);
    AppendJ83Bits(bits, kInterleaverMode, 4);
    AppendJ83Bits(bits, 0, 10);
  } else {
    AppendJ83Bits(bits, 0x71E84DD4U, 32);
    AppendJ83Bits(bits, kInterleaverMode, 4);
    AppendJ83Bits(bits, 0, 4);
  }
  return bits;
}

// Multiplication by alpha in GF(128), alpha^7 = alpha^3 + 1.
std::uint8_t J83TimesAlpha(std::uint8_t v) {
  const unsigned shifted = static_cast<unsigned>(v) << 1;
  return static_cast<std::uint8_t>((shifted & 0x80U) != 0 ? (shifted & 0x7FU) ^ 0x09U : shifted);
}

int J83Parity(unsigned v) {
  int p = 0;
  for (; v != 0; v >>= 1) p ^= static_cast<int>(v & 1U);
  return p;
}

// The position of a Gray code word in the Gray sequence.
int J83GrayToBinary(int gray) {
  int binary = 0;
  for (; gray != 0; gray >>= 1) binary ^= gray;
  return binary;
}

}  // namespace

J83AnnexBTransmitter::J83AnnexBTransmitter(int symbolType, std::uint32_t seed)
    : payload_(seed), branches_(kInterleaverBranches) {
  if (symbolType != kSymbol64Qam && symbolType != kSymbol256Qam) {
    throw std::invalid_argument("J.83 Annex B carries 64-QAM (13) or 256-QAM (14)");
  }
  const bool is64 = symbolType == kSymbol64Qam;
  bitsPerRail_ = is64 ? 3 : 4;
  blocksPerFrame_ = is64 ? 60 : 88;
  levelStep_ = 1.0 / std::sqrt(is64 ? 42.0 : 170.0);
  trailer_ = J83TrailerBits(symbolType);
  // Branch b delays by b symbols: it holds b symbols, zero until the stream has filled it.
  for (int b = 0; b < kInterleaverBranches; ++b) branches_[b].assign(static_cast<std::size_t>(b), 0);
}

std::vector<std::uint8_t> J83AnnexBTransmitter::RandomiserSequence() const {
  std::vector<std::uint8_t> sequence;
  std::uint8_t first = 0x7F;
  std::uint8_t middle = 0x7F;
  std::uint8_t last = 0x7F;
  for (int n = 0; n < GetFrameSymbols(); ++n) {
    sequence.push_back(last);
    const std::uint8_t out = last;
    last = middle;
    middle = first ^ out;
    first = J83TimesAlpha(J83TimesAlpha(J83TimesAlpha(out)));
  }
  return sequence;
}

void J83AnnexBTransmitter::AppendFrameBits() {
  const std::vector<std::uint8_t> randomiser = RandomiserSequence();
  for (int n = 0; n < GetFrameSymbols(); ++n) {
    const auto symbol = static_cast<std::uint8_t>(payload_() & 0x7FU);
    std::deque<std::uint8_t>& line = branches_[static_cast<std::size_t>(branch_)];
    line.push_back(symbol);
    const std::uint8_t interleaved = line.front();
    line.pop_front();
    branch_ = (branch_ + 1) % kInterleaverBranches;
    const unsigned scrambled = interleaved ^ randomiser[static_cast<std::size_t>(n)];
    for (int b = kSymbolBits - 1; b >= 0; --b) bits_.push_back(static_cast<int>((scrambled >> b) & 1U));
  }
  bits_.insert(bits_.end(), trailer_.begin(), trailer_.end());
}

void J83AnnexBTransmitter::PuncturedCode(int& state, const int precoded[4], int coded[5]) {
  int k = 0;
  for (int n = 0; n < kCodedBitsPerRail; ++n) {
    const unsigned reg = (static_cast<unsigned>(state) << 1) | static_cast<unsigned>(precoded[n]);
    // Generator 25 is sent only for the last of the four bits, generator 37 for every bit.
    if (n == kCodedBitsPerRail - 1) coded[k++] = J83Parity(reg & 025U);
    coded[k++] = J83Parity(reg & 037U);
    state = static_cast<int>(reg & 0x0FU);
  }
}

void J83AnnexBTransmitter::CodeGroup(std::vector<CJComplex>& out) {
  const int uncodedPerSymbol = bitsPerRail_ - 1;
  const int railBits = kCodedBitsPerRail + kSymbolsPerGroup * uncodedPerSymbol;
  int rail[2][kCodedBitsPerRail + kSymbolsPerGroup * 3];
  for (auto& r : rail) {
    for (int i = 0; i < railBits; ++i) {
      r[i] = bits_.front();
      bits_.pop_front();
    }
  }
  // The differential precoder: the I and Q rails' coded-path bits W and Z, with the previous
  // outputs, so that a quarter turn of the constellation leaves the decoded bits unchanged.
  int x[kCodedBitsPerRail];
  int y[kCodedBitsPerRail];
  for (int n = 0; n < kCodedBitsPerRail; ++n) {
    const int w = rail[0][n];
    const int z = rail[1][n];
    const int common = z & (precoderX_ ^ precoderY_);
    precoderX_ = w ^ precoderX_ ^ common;
    precoderY_ = z ^ w ^ precoderY_ ^ common;
    x[n] = precoderX_;
    y[n] = precoderY_;
  }
  int codedI[kSymbolsPerGroup];
  int codedQ[kSymbolsPerGroup];
  PuncturedCode(stateI_, x, codedI);
  PuncturedCode(stateQ_, y, codedQ);

  const int levels = 1 << bitsPerRail_;
  // The rail's level in symbol s: its uncoded bits (after the four coded-path bits) pick the pair
  // of levels, the coded bit the level within the pair.
  auto level = [&](const int* r, int s, int coded) {
    int gray = 0;
    for (int u = 0; u < uncodedPerSymbol; ++u) gray = (gray << 1) | r[kCodedBitsPerRail + s * uncodedPerSymbol + u];
    const int index = 2 * J83GrayToBinary(gray) + coded;
    return static_cast<float>((2 * index - levels + 1) * levelStep_);
  };
  for (int s = 0; s < kSymbolsPerGroup; ++s) {
    out.emplace_back(level(rail[0], s, codedI[s]), level(rail[1], s, codedQ[s]));
  }
}

std::vector<CJComplex> J83AnnexBTransmitter::NextSymbols(int n) {
  const int groupBits = 2 * (kCodedBitsPerRail + kSymbolsPerGroup * (bitsPerRail_ - 1));
  std::vector<CJComplex> symbols;
  symbols.reserve(static_cast<std::size_t>(n) + kSymbolsPerGroup);
  while (static_cast<int>(symbols.size()) < n) {
    while (static_cast<int>(bits_.size()) < groupBits) AppendFrameBits();
    CodeGroup(symbols);
  }
  symbols.resize(static_cast<std::size_t>(n));
  return symbols;
}
