/*
 * Looks for the PSS in the block and, if it is there, measures one slot. The PSS symbol is built
 * with the same symbol_ and baseband_ that later receive the slot, so it is finished and copied to
 * reference_ before MeasureSlot runs. Each symbol then goes from slotSamples_ through symbol_ and
 * symbolInput_ to the slicer, which fills normalised_ and errors_ for the statistics.
 */
#include "demod/ofdm/CJLTEPDSCHRcvr.h"

#include <span>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEBasebandProc.h"
#include "demod/ofdm/CJLTEOFDMSymbol.h"
#include "demod/ofdm/CJLTEReferenceGen.h"

CJLTEPDSCHRcvr::CJLTEPDSCHRcvr() = default;

CJLTEPDSCHRcvr::~CJLTEPDSCHRcvr() = default;

void CJLTEPDSCHRcvr::Initialize() {
  try {
    // Cleared first and set again as the last step, so after a failed check the next Compute
    // initialises again.
    initialised_ = false;
    const CJLTE& lte = CheckConfiguration(LTE_EQ_WHOLE_SLOT);
    numSubcarriers_ = lte.GetNumSubcarriers();
    slotSamples_.SetSize(lte.GetSlotLength());
    for (CJArrayStore<CJComplex>* a : {&symbolInput_, &normalised_, &errors_})
      a->SetSize(numSubcarriers_);
    if (!symbol_) symbol_ = std::make_unique<CJLTEOFDMSymbol>();
    ClearSubcarrierStats();
    if (!baseband_) baseband_ = std::make_unique<CJLTEBasebandProc>();
    baseband_->SetLTE(&lte);
    initialised_ = true;
  }
  CJ_RETHROW_WITH("CJLTEPDSCHRcvr::Initialize")
}

void CJLTEPDSCHRcvr::Compute() {
  try {
    const int count = BeginBlock();
    if (!initialised_) Initialize();
    const CJLTE& lte = Record();
    const CJComplex* samples = InputSamples(count);
    MakePSSOFDMSymbol();
    if (!SearchReference(samples, count, reference_.Data(), referenceLength_)) return;
    // The slot is taken from the start of the block, wherever the PSS lies; a block too short to
    // hold it is not read past its end.
    if (count < lte.GetSlotLength()) return;
    slotSamples_.Assign(samples, lte.GetSlotLength());
    MeasureSlot();
    FinishMeasurement();
  }
  CJ_RETHROW_WITH("CJLTEPDSCHRcvr::Compute")
}

void CJLTEPDSCHRcvr::MeasureSlot() {
  const CJLTE& lte = Record();
  const int slotLength = lte.GetSlotLength();
  for (int i = 0; i < lte.GetSymbolsPerSlot(); ++i) {
    const int offset = SymbolPrefixStart(i);
    // The length passed shrinks with the offset, so the receiver's own count check holds for the
    // last symbol too.
    baseband_->ReceivePrefixAndSymbol(slotSamples_.Data() + offset, slotLength - offset, i,
                                      symbol_.get());
    symbolInput_.Assign(symbol_->GetData(), numSubcarriers_);
    // The measurement is an argument of this call, so normalised_ and errors_ are filled before
    // RecordSymbol reads them.
    RecordSymbol(MeasureOFDMSymbolEVM(lte.GetModulationType()), normalised_.Data(),
                 errors_.Data());
  }
  CloseSlot();
}

void CJLTEPDSCHRcvr::MakePSSOFDMSymbol() {
  try {
    const CJLTE& lte = Record();
    CJLTEReferenceGen referenceGen;
    referenceGen.MakePSSSymbols();
    const std::span<const CJComplex> pss = referenceGen.GetPSS();
    referenceLength_ = lte.GetOtherCPLength() + lte.GetFFTLength();
    // Setting the size also zeroes the values, so nothing of the last received symbol remains
    // beside the PSS.
    symbol_->SetSize(lte.GetSubcarriersPerResourceBlock(), lte.GetNumResourceBlocks());
    // With 72 subcarriers this is 36 - 31 = 5, and the PSS fills subcarriers 5 to 66.
    const int first = numSubcarriers_ / 2 - CJLTEReferenceGen::kNumPSSPoints / 2;
    CJArrayMath::CopyArray(pss.data(), symbol_->GetData() + first,
                           CJLTEReferenceGen::kNumPSSPoints);
    baseband_->SetLTE(&lte);
    baseband_->TransmitPrefixAndSymbol(symbol_.get());
    reference_.Assign(baseband_->GetOutputData(), referenceLength_);
  }
  CJ_RETHROW_WITH("CJLTEPDSCHRcvr::MakePSSOFDMSymbol")
}

CJSymbolSlicer::SymbolQuality CJLTEPDSCHRcvr::MeasureOFDMSymbolEVM(int modulationType) {
  try {
    return MeasureSlicedSymbol(ConstellationOf(modulationType), symbolInput_.Data(),
                               normalised_.Data(), errors_.Data(), numSubcarriers_);
  }
  CJ_RETHROW_WITH("CJLTEPDSCHRcvr::MeasureOFDMSymbolEVM")
}
