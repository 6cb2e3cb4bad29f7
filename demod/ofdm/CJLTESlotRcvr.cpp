#include "demod/ofdm/CJLTESlotRcvr.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEBandlimitFilter.h"

CJLTESlotRcvr::CJLTESlotRcvr() = default;

CJLTESlotRcvr::~CJLTESlotRcvr() = default;

void CJLTESlotRcvr::SetLTE(const CJLTE* lte) {
  if (lte != lte_) initialised_ = false;
  lte_ = lte;
}

void CJLTESlotRcvr::SetEqualizationType(int type) {
  if (type != equalizationType_) initialised_ = false;
  equalizationType_ = type;
}

const CJLTE& CJLTESlotRcvr::Record() const {
  if (lte_ == nullptr) throw CJError("Null pointer to LTE Info object.");
  return *lte_;
}

const CJLTE& CJLTESlotRcvr::CheckConfiguration(int unknownEqualizationType) {
  const CJLTE& lte = Record();
  if (lte.GetBandwidthType() < LTE_BW_1_4MHZ || lte.GetBandwidthType() > LTE_BW_20MHZ)
    throw CJError("Invalid LTE bandwidth type.");
  if (lte.GetCPType() != CP_NORMAL && lte.GetCPType() != CP_EXTENDED)
    throw CJError("Invalid LTE cyclic prefix type.");
  if (lte.GetModulationType() < LTE_MOD_QPSK || lte.GetModulationType() > LTE_MOD_64QAM)
    throw CJError("Invalid LTE modulation type.");
  if (equalizationType_ != LTE_EQ_WHOLE_SLOT && equalizationType_ != LTE_EQ_REF_SEQ_ONLY)
    equalizationType_ = unknownEqualizationType;
  return lte;
}

int CJLTESlotRcvr::BeginBlock() {
  BeginMeasurement();
  const CJLTE& lte = Record();
  return CheckInput(input_, lte.GetSampleRate());
}

const CJComplex* CJLTESlotRcvr::InputSamples(int count) {
  if (!bandlimitOn_) return input_->GetData();
  bandlimited_.Assign(input_->GetData(), count);
  CJLTEBandlimitFilter::Apply(bandlimited_.Data(), count, Record().GetBandwidthType());
  return bandlimited_.Data();
}

int CJLTESlotRcvr::SymbolPrefixStart(int symbolIndex) const {
  if (symbolIndex == 0) return 0;
  const CJLTE& lte = Record();
  const int fft = lte.GetFFTLength();
  return lte.GetFirstCPLength() + fft + (symbolIndex - 1) * (lte.GetOtherCPLength() + fft);
}

CJSymbolSlicer::Constellation CJLTESlotRcvr::ConstellationOf(int modulationType) {
  switch (modulationType) {
    case LTE_MOD_QPSK: return CJSymbolSlicer::Constellation::QPSK;
    case LTE_MOD_16QAM: return CJSymbolSlicer::Constellation::QAM16;
    case LTE_MOD_64QAM: return CJSymbolSlicer::Constellation::QAM64;
    default: throw CJError("Unknown modulation type.");
  }
}
