#include "dsp/CJBitsFromSymbols.h"

#include "core/CJCArray.h"
#include "core/CJChArray.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJSymbol.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using Bit = unsigned char;

// One component (I or Q) of a square QAM point: its sign and the Gray label of its distance from 0.
struct QAMComponent {
  Bit positive;  // v > 0
  int label;     // bitsPerLevel bits, first bit in the highest position
};

// Level index L = number of decision boundaries (spacing, 2 spacing, ...) strictly below |v|, so a value
// on a boundary goes to the level nearer 0. The outermost level carries label 0 and each step inwards
// changes one bit: the reflected Gray code of (levels - 1 - L).
QAMComponent ClassifyComponent(float v, float spacing, int levelsPerSide) {
  const float magnitude = std::fabs(v);
  int level = 0;
  while (level < levelsPerSide - 1 && magnitude > static_cast<float>(level + 1) * spacing) ++level;
  const int fromOutside = levelsPerSide - 1 - level;
  return {static_cast<Bit>(v > 0.0F ? 1 : 0), fromOutside ^ (fromOutside >> 1)};
}

Bit* PutLabel(Bit* out, int label, int numBits) {
  for (int b = numBits - 1; b >= 0; --b) *out++ = static_cast<Bit>((label >> b) & 1);
  return out;
}

// 64- and 256-QAM: sign of I, magnitude bits of I, then the same for Q.
Bit* PutSquareQAM(Bit* out, const CJComplex& s, double levelSpacing, int levelsPerSide, int magnitudeBits) {
  const auto spacing = static_cast<float>(levelSpacing);
  for (const float v : {s.re, s.im}) {
    const QAMComponent c = ClassifyComponent(v, spacing, levelsPerSide);
    *out++ = c.positive;
    out = PutLabel(out, c.label, magnitudeBits);
  }
  return out;
}

// 16-QAM (levels +-0.33385, +-1.00155): inner-level bit of Q, sign of Q, then the same for I.
Bit* Put16QAM(Bit* out, const CJComplex& s) {
  constexpr float kBoundary = 0.6677F;
  for (const float v : {s.im, s.re}) {
    const QAMComponent c = ClassifyComponent(v, kBoundary, 2);
    *out++ = static_cast<Bit>(c.label);
    *out++ = c.positive;
  }
  return out;
}

// 8-PSK labels of the angle in units of 45 degrees, -4 .. 4 (both ends are 180 degrees).
constexpr int k8PSKLabels[9] = {0b001, 0b000, 0b100, 0b101, 0b111, 0b110, 0b010, 0b011, 0b001};

Bit* Put8PSK(Bit* out, const CJComplex& s) {
  const int sector = RoundToInt(s.Phase() / (std::numbers::pi / 4.0));
  return PutLabel(out, k8PSKLabels[sector + 4], 3);
}

bool IsSupported(int type) {
  switch (type) {
    case SYMBOL_BPSK:
    case SYMBOL_QPSK:
    case SYMBOL_8PSK:
    case SYMBOL_16QAM:
    case SYMBOL_64QAM:
    case SYMBOL_256QAM: return true;
    default: return false;
  }
}

}  // namespace

CJBitsFromSymbols::CJBitsFromSymbols() = default;
CJBitsFromSymbols::~CJBitsFromSymbols() = default;

void CJBitsFromSymbols::Compute() {
  try {
    if (input_ == nullptr) throw CJError("Null pointer to input data.");
    if (!IsSupported(symbolType_)) throw CJError("Unsupported symbol type.");
    const int bitsPerSymbol = CJSymbol::BitsPerSymbol(symbolType_);
    const int numSymbols = input_->GetNumPoints();
    if (numSymbols > std::numeric_limits<int>::max() / bitsPerSymbol) {
      throw CJError("Invalid number of input points.");
    }
    if (!bits_) bits_ = std::make_unique<CJChArray>();
    bits_->SetSize(bitsPerSymbol * numSymbols);
    if (numSymbols == 0) return;

    const double a64 = 1.0 / std::sqrt(42.0);
    const double a256 = 1.0 / std::sqrt(170.0);
    Bit* out = bits_->GetData();
    const CJComplex* symbols = input_->GetData();
    for (int k = 0; k < numSymbols; ++k) {
      const CJComplex& s = symbols[k];
      switch (symbolType_) {
        case SYMBOL_BPSK: *out++ = static_cast<Bit>(s.re < 0.0F ? 1 : 0); break;
        case SYMBOL_QPSK:
          *out++ = static_cast<Bit>(s.re > 0.0F ? 1 : 0);
          *out++ = static_cast<Bit>(s.im > 0.0F ? 1 : 0);
          break;
        case SYMBOL_8PSK: out = Put8PSK(out, s); break;
        case SYMBOL_16QAM: out = Put16QAM(out, s); break;
        case SYMBOL_64QAM: out = PutSquareQAM(out, s, 2.0 * a64, 4, 2); break;
        default: out = PutSquareQAM(out, s, 2.0 * a256, 8, 3); break;
      }
    }
  }
  CJ_RETHROW_WITH("CJBitsFromSymbols::Compute")
}
