#include "demod/ofdm/CJNRReferenceGen.h"

#include "core/CJError.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRPNSequenceGen.h"

namespace {

constexpr const char* kNRZCMethod = "MakeQthRootZCSequence";
constexpr int kNRPNBitsPerSymbol = 8;
constexpr int kNRPNBitsExtra = 8;

}  // namespace

const CJNR& CJNRReferenceGen::Record() const {
  if (nr_ == nullptr) throw CJError("Null pointer to NR configuration object.");
  return *nr_;
}

void CJNRReferenceGen::MakeQthRootZCSequence(int u, int v, int m) {
  try {
    BuildZCSequence(u, v, m);
  }
  CJ_RETHROW_WITH("CJNRReferenceGen::MakeQthRootZCSequence")
}

void CJNRReferenceGen::MakeBaseSequence(int m) {
  try {
    BuildBaseSequence(m, kNRZCMethod);
  }
  CJ_RETHROW_WITH("CJNRReferenceGen::MakeBaseSequence")
}

void CJNRReferenceGen::MakePUSCHDemodRef(int u, int v, int nPN, int m) {
  try {
    const CJNR& nr = Record();
    BuildDemodRef(u, v, nPN, m, nr, kNRZCMethod);
  }
  CJ_RETHROW_WITH("CJNRReferenceGen::MakePUSCHDemodRef")
}

void CJNRReferenceGen::MakeFirstSlotDemodRef() {
  try {
    const CJNR& nr = Record();
    const int m = nr.GetNumPUSCHSubcarriers();
    CJNRPNSequenceGen pn;
    const SequenceNumbers numbers = SlotNumbers(
        nr, m, 0, nr.GetSymbolsPerSlot(),
        kNRPNBitsPerSymbol * nr.GetSymbolsPerSlot() + kNRPNBitsExtra, pn);
    MakePUSCHDemodRef(numbers.u, numbers.v, numbers.nPN, m);
  }
  CJ_RETHROW_WITH("CJNRReferenceGen::MakeFirstSlotDemodRef")
}
