#include "demod/ofdm/CJLTEReferenceGen.h"

#include <numbers>

#include "core/CJError.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEPNSequenceGen.h"
#include "dsp/DSPMath.h"

namespace {

constexpr const char* kZCMethod = "MakeQthRootZCSequence";
constexpr int kPNBitsPerSymbol = 160;
constexpr int kPNBitsExtra = 8;
constexpr int kPSSRoot = 25;
constexpr int kPSSLength = 63;  // the Zadoff-Chu length; its middle element falls on DC, unsent

}  // namespace

const CJLTE& CJLTEReferenceGen::Record() const {
  if (lte_ == nullptr) throw CJError("Null pointer to LTE Info object.");
  return *lte_;
}

void CJLTEReferenceGen::MakePUSCHQthRootZCSequence(int u, int v, int m) {
  try {
    BuildZCSequence(u, v, m);
  }
  CJ_RETHROW_WITH("CJLTEReferenceGen::MakePUSCHQthRootZCSequence")
}

void CJLTEReferenceGen::MakePUSCHBaseSequence(int m) {
  try {
    BuildBaseSequence(m, kZCMethod);
  }
  CJ_RETHROW_WITH("CJLTEReferenceGen::MakePUSCHBaseSequence")
}

void CJLTEReferenceGen::MakePUSCHDemodRef(int u, int v, int nPN, int m) {
  try {
    const CJLTE& lte = Record();
    BuildDemodRef(u, v, nPN, m, lte, kZCMethod);
  }
  CJ_RETHROW_WITH("CJLTEReferenceGen::MakePUSCHDemodRef")
}

void CJLTEReferenceGen::MakeSlotDemodRef(int slot) {
  try {
    const CJLTE& lte = Record();
    if (slot < 0 || slot >= kSlotsPerFrame) throw CJError("Invalid slot number.");
    const int m = lte.GetNumSubcarriers();
    const int symbols = lte.GetSymbolsPerSlot();
    CJLTEPNSequenceGen pn;
    const SequenceNumbers numbers =
        SlotNumbers(lte, m, slot, symbols, kPNBitsPerSymbol * symbols + kPNBitsExtra, pn);
    MakePUSCHDemodRef(numbers.u, numbers.v, numbers.nPN, m);
  }
  CJ_RETHROW_WITH("CJLTEReferenceGen::MakeSlotDemodRef")
}

void CJLTEReferenceGen::MakePSSSymbols() {
  try {
    CJComplex* const pss = pss_.Obtain(kNumPSSPoints);
    for (int n = 0; n < kNumPSSPoints; ++n) {
      // d(n) = e^(-j pi u k (k + 1) / 63), k = n below the middle and n + 1 above it.
      const int k = n < kNumPSSPoints / 2 ? n : n + 1;
      const int phase = kPSSRoot * k * (k + 1) % (2 * kPSSLength);
      pss[n] = UnitPhasor(-std::numbers::pi * phase / kPSSLength);
    }
  }
  CJ_RETHROW_WITH("CJLTEReferenceGen::MakePSSSymbols")
}
