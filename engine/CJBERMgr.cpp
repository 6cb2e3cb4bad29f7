#include "engine/CJBERMgr.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/CJError.h"
#include "dsp/CJBER.h"
#include "dsp/CJBitsFromSymbols.h"
#include "dsp/CJCorrelate.h"
#include "dsp/CJSymbol.h"

namespace {

// The stages by their sub-step numbers; kBERDone ends the run.
enum BERStage : int {
  kBERAlign = 1,
  kBERSymbolErrors = 3,
  kBERBits = 4,
  kBERBitErrors = 5,
  kBERDone = 6,
};

// A correlation peak at or below this is no match: the block counts nothing.
constexpr float kBERMinPeak = 0.75F;

bool IsBERSymbolType(int type) {
  return type == SYMBOL_BPSK || type == SYMBOL_QPSK || type == SYMBOL_8PSK || type == SYMBOL_16QAM ||
         type == SYMBOL_64QAM || type == SYMBOL_256QAM;
}

template <typename Array>
bool HoldsPoints(const Array* a) {
  return a != nullptr && a->GetNumPoints() > 0 && a->GetData() != nullptr;
}

template <typename Copy>
void CopyInWithContext(const char* context, Copy&& copy) {
  try {
    copy();
  }
  CJ_RETHROW_WITH(context)
}

}  // namespace

CJBERMgr::CJBERMgr()
    : CJRcvrStepMachine("CJBERMgr", Steps{[this] { SetUp(); },
                                         [this](int stage) { return RunStage(stage); }, kBERDone,
                                         [this] { return Configure(); }}) {
  Restart();
}

CJBERMgr::~CJBERMgr() = default;

void CJBERMgr::SetStandard(int standard) {
  if (standard != standard_) Restart();
  standard_ = standard;
}

void CJBERMgr::SetSymbolType(int symbolType) {
  if (symbolType != symbolType_) Restart();
  symbolType_ = symbolType;
}

void CJBERMgr::SetRcvrBits(const CJChArrayTD* bits) {
  CopyInWithContext("CJBERMgr::SetRcvrBits", [&] {
    if (bits != nullptr) rcvrBits_.Set(bits);
  });
}

void CJBERMgr::SetXmtrBits(const CJChArrayTD* bits) {
  CopyInWithContext("CJBERMgr::SetXmtrBits", [&] {
    if (bits != nullptr) xmtrBits_.Set(bits);
  });
}

void CJBERMgr::SetXmtrSymbols(const CJCArrayTD* symbols) {
  CopyInWithContext("CJBERMgr::SetXmtrSymbols", [&] {
    if (symbols != nullptr) xmtrSymbols_.Set(symbols);
  });
}

void CJBERMgr::SetUp() {
  if (!correlate_) {
    correlate_ = std::make_unique<CJCorrelate>();
    bitsFromSymbols_ = std::make_unique<CJBitsFromSymbols>();
  }
}

int CJBERMgr::Configure() {
  if (!HoldsPoints(&xmtrBits_)) throw CJError("No tranmitter bits to compare with.");
  if (standard_ == kStandardWLANa) {
    if (!HoldsPoints(&rcvrBits_)) throw CJError("No receiver bits.");
    bitsToCompare_ = &rcvrBits_;
    return kBERBitErrors;
  }
  if (standard_ != kStandardPSK) {
    throw CJError("BER testing is not implemented for this communications standard.");
  }
  if (!IsBERSymbolType(symbolType_)) throw CJError("BER testing is not implemented for this symbol type.");
  if (!HoldsPoints(&xmtrSymbols_)) throw CJError("No tranmitter symbols.");
  if (!HoldsPoints(rcvrSymbols_)) throw CJError("No receiver symbols.");
  return kBERAlign;
}

bool CJBERMgr::Align() {
  const int m = rcvrSymbols_->GetNumPoints();
  const int n = std::min(xmtrSymbols_.GetNumPoints(), m / 2);
  if (n < 1) return false;
  correlate_->ComputeDefaultLags(rcvrSymbols_->GetData(), m, xmtrSymbols_.GetData(), n);
  if (!(correlate_->GetMaxMagnitude() > kBERMinPeak)) return false;
  const CJComplex peak = correlate_->GetMaxCoefficient();
  // atan2 gives the axis directions exactly as wanted, and 0 for a zero coefficient.
  const double phase = std::atan2(static_cast<double>(peak.im), static_cast<double>(peak.re));
  const CJComplex turn(static_cast<float>(std::cos(-phase)), static_cast<float>(std::sin(-phase)));
  const CJComplex* from = rcvrSymbols_->GetData() + correlate_->GetMaxIndex();
  CJComplex* to = alignedRcvr_.SetSizeForOverwrite(n);
  for (int i = 0; i < n; ++i) {
    const CJComplex x = from[i];
    to[i] = CJComplex(x.re * turn.re - x.im * turn.im, x.re * turn.im + x.im * turn.re);
  }
  numCompared_ = n;
  return true;
}

void CJBERMgr::CountSymbolErrors() {
  const std::span<const CJComplex> received(alignedRcvr_.GetData(), static_cast<std::size_t>(numCompared_));
  const std::span<const CJComplex> sent(xmtrSymbols_.GetData(), static_cast<std::size_t>(numCompared_));
  results_.symbolErrors += CJBER::CalcNumSymbolErrors(symbolType_, received, sent);
  results_.symbolsCompared += numCompared_;
}

// Only the common length of the two bit streams is compared and counted: a short reference file
// must not be read past its end.
void CJBERMgr::CountBitErrors() {
  const int n = std::min(bitsToCompare_->GetNumPoints(), xmtrBits_.GetNumPoints());
  const unsigned char* received = bitsToCompare_->GetData();
  const unsigned char* sent = xmtrBits_.GetData();
  std::int64_t errors = 0;
  for (int i = 0; i < n; ++i) {
    if (received[i] != sent[i]) ++errors;
  }
  results_.bitErrors += errors;
  results_.bitsCompared += n;
}

int CJBERMgr::RunStage(int stage) {
  switch (stage) {
    case kBERAlign:
      return Align() ? kBERSymbolErrors : kBERDone;
    case kBERSymbolErrors:
      CountSymbolErrors();
      return kBERBits;
    case kBERBits:
      bitsFromSymbols_->SetSymbolType(symbolType_);
      bitsFromSymbols_->SetInput(&alignedRcvr_);
      bitsFromSymbols_->Compute();
      bitsToCompare_ = bitsFromSymbols_->GetBits();
      return kBERBitErrors;
    case kBERBitErrors:
      CountBitErrors();
      return kBERDone;
    default:
      return kBERDone;
  }
}
