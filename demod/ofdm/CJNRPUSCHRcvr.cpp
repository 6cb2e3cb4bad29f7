#include "demod/ofdm/CJNRPUSCHRcvr.h"

#include <algorithm>
#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/ofdm/CJCyclicPrefixFrequency.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRBandlimitFilter.h"
#include "demod/ofdm/CJNRBasebandProc.h"
#include "demod/ofdm/CJNROFDMSymbol.h"
#include "demod/ofdm/CJNRReferenceGen.h"
#include "demod/ofdm/CJNRTransformPrecoder.h"
#include "demod/ofdm/CJSymbolSlicer.h"
#include "demod/ofdm/NumerologyCodes.h"

namespace {

// The highest band-limit table; 120 and 240 kHz share it.
constexpr int kLastBandlimitTable = NR_SCS_120KHZ;

CJSymbolSlicer::Constellation ConstellationOf(int modulationType) {
  switch (modulationType) {
    case NR_MOD_BPSK: return CJSymbolSlicer::Constellation::BPSK;
    case NR_MOD_QPSK: return CJSymbolSlicer::Constellation::QPSK;
    case NR_MOD_16QAM: return CJSymbolSlicer::Constellation::QAM16;
    case NR_MOD_64QAM: return CJSymbolSlicer::Constellation::QAM64;
    case NR_MOD_256QAM: return CJSymbolSlicer::Constellation::QAM256;
    default: throw CJError("Unknown modulation type.");
  }
}

}  // namespace

CJNRPUSCHRcvr::CJNRPUSCHRcvr() = default;

CJNRPUSCHRcvr::~CJNRPUSCHRcvr() = default;

const CJNR& CJNRPUSCHRcvr::Record() const {
  if (nr_ == nullptr) throw CJError("Null pointer to NR configuration object.");
  return *nr_;
}

int CJNRPUSCHRcvr::GetMaxInputPoints() const { return 2 * slotSamples_ + referenceLength_; }

void CJNRPUSCHRcvr::Initialize() {
  try {
    initialised_ = false;
    if (nr_ == nullptr) throw CJError("Null pointer to NR configuration object.");
    CJNR& nr = *nr_;
    const int scs = nr.GetSubcarrierSpacingType();
    if (scs < NR_SCS_15KHZ || scs > NR_SCS_240KHZ)
      throw CJError("Unknown subcarrier spacing type.");
    if (nr.GetCPType() != CP_NORMAL && nr.GetCPType() != CP_EXTENDED)
      throw CJError("Invalid NR cyclic prefix type.");
    if (nr.GetModulationType() < NR_MOD_BPSK || nr.GetModulationType() > NR_MOD_256QAM)
      throw CJError("Invalid NR modulation type.");
    if (equalizationType_ != NR_EQ_PER_SUBCARRIER && equalizationType_ != NR_EQ_SMOOTHED)
      equalizationType_ = NR_EQ_PER_SUBCARRIER;
    const int numRB = nr.GetNumResourceBlocks();
    if (numRB < nr.GetMinNumResourceBlocks() || numRB > nr.GetMaxNumResourceBlocks())
      throw CJError("Invalid number of resource blocks.");
    if (autoPointA_) nr.pointAHz = -(6.0 * numRB - 0.5) * nr.GetSubcarrierSpacing();

    numSubcarriers_ = nr.GetNumSubcarriers();
    referenceLength_ = nr.GetOtherSymbolLength();
    // At 15 kHz symbol 7 carries the long prefix inside the slot.
    const int longExtra =
        scs == NR_SCS_15KHZ ? nr.GetFirstSymbolLength() - nr.GetOtherSymbolLength() : 0;
    slotSamples_ = nr.GetSymbolsPerSlot() * nr.GetOtherSymbolLength() + longExtra;
    for (CJArrayStore<CJComplex>* a :
         {&equalizer_, &rawEqualizer_, &decoded_, &normalised_, &errors_, &ideal_})
      a->SetSize(numSubcarriers_);
    slotDecoded_.SetSize((nr.GetSymbolsPerSlot() - 1) * numSubcarriers_);
    // Every Compute writes the whole corrected slot before reading it.
    correctedSlot_.Obtain(slotSamples_);
    usefulStarts_.clear();
    const int other = nr.GetOtherSymbolLength();
    for (int i = 0; i < nr.GetSymbolsPerSlot(); ++i) {
      const int extra = i >= nr.GetSecondLongCPSymbol() ? longExtra : 0;
      usefulStarts_.push_back(i * other + extra + nr.GetOtherCPLength());
    }
    ClearSubcarrierStats();
    if (!symbol_) symbol_ = std::make_unique<CJNROFDMSymbol>();
    if (!refSymbol_) refSymbol_ = std::make_unique<CJNROFDMSymbol>();
    if (!precoder_) precoder_ = std::make_unique<CJNRTransformPrecoder>();
    precoder_->SetNR(nr_);
    if (!baseband_) baseband_ = std::make_unique<CJNRBasebandProc>();
    if (!referenceGen_) referenceGen_ = std::make_unique<CJNRReferenceGen>();
    initialised_ = true;
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::Initialize")
}

void CJNRPUSCHRcvr::Compute() {
  try {
    BeginMeasurement();
    const CJNR& nr = Record();
    const int count = CheckInput(input_, nr.GetSampleRate());
    if (!initialised_) Initialize();
    if (count > GetMaxInputPoints()) throw CJError("Too many input points.");

    reference_.SetSize(nr.GetOtherSymbolLength());
    baseband_->SetNR(nr_);
    MakeReference();
    const CJComplex* samples = input_->GetData();
    if (bandlimitOn_) {
      bandlimited_.Assign(samples, count);
      CJNRBandlimitFilter::Apply(bandlimited_.Data(), count,
                                 std::min(nr.GetSubcarrierSpacingType(), kLastBandlimitTable));
      samples = bandlimited_.Data();
    }

    ThrowIfStopped(stopFlag_);
    if (!SearchReference(samples, count, reference_.Data(), referenceLength_)) return;
    ThrowIfStopped(stopFlag_);
    const int lag = Search().FindPeak(0);
    const float phaseRad = Search().GetPhaseRad(lag);
    if (count - lag < slotSamples_) return;

    MeasureSlot(samples + lag, count - lag, phaseRad);
    FinishMeasurement();
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::Compute")
}

void CJNRPUSCHRcvr::MeasureSlot(const CJComplex* samples, int count, float phaseRad) {
  const CJNR& nr = Record();
  CorrectLOPhase(samples, count, phaseRad);
  CalculateEqualization(correctedSlot_.Data(), slotSamples_);
  const int other = nr.GetOtherSymbolLength();
  const int dataSamples = slotSamples_ - other;
  const CJComplex* const slotData = correctedSlot_.Data() + other;
  const int longExtra = nr.GetSubcarrierSpacingType() == NR_SCS_15KHZ
                            ? nr.GetFirstSymbolLength() - other
                            : 0;
  const int numData = nr.GetSymbolsPerSlot() - 1;
  const int modulation = nr.GetModulationType();
  drift_.Reset();
  for (int i = 1; i <= numData; ++i) {
    const int offset = (i - 1) * other + (i >= nr.GetSecondLongCPSymbol() ? longExtra : 0);
    baseband_->ReceiveCPOtherAndSymbol(slotData + offset, dataSamples - offset,
                                       symbol_.get());
    ApplyEqualization();
    DecodeSymbol();
    CJComplex* row = SlotRow(i);
    CJArrayMath::CopyArray(decoded_.Data(), row, numSubcarriers_);
    (void)MeasureOFDMSymbolEVM(modulation);
    CJArrayMath::ArrayDiff(normalised_.Data(), errors_.Data(), ideal_.Data(), numSubcarriers_);
    drift_.AddSymbol(SymbolTime(i), normalised_.Data(), ideal_.Data(), numSubcarriers_);
  }
  for (int i = 1; i <= numData; ++i) {
    const CJComplex correction = drift_.Correction(SymbolTime(i));
    CJArrayMath::ArrayScalarMult(SlotRow(i), correction, decoded_.Data(), numSubcarriers_);
    RecordSymbol(MeasureOFDMSymbolEVM(modulation), normalised_.Data(), errors_.Data());
  }
  CloseSlot();
}

CJComplex* CJNRPUSCHRcvr::SlotRow(int symbolIndex) {
  return slotDecoded_.Data() + static_cast<std::ptrdiff_t>(symbolIndex - 1) * numSubcarriers_;
}

int CJNRPUSCHRcvr::SymbolTime(int symbolIndex) const {
  return usefulStarts_[static_cast<std::size_t>(symbolIndex)] - usefulStarts_[0];
}

void CJNRPUSCHRcvr::MakeReference() {
  try {
    const CJNR& nr = Record();
    referenceGen_->SetNR(nr_);
    referenceGen_->MakeFirstSlotDemodRef();
    symbol_->Set(referenceGen_->GetDemodRefData(), referenceGen_->GetNumDemodRefPoints());
    baseband_->TransmitPrefixAndSymbol(symbol_.get());
    if (baseband_->GetNumOutputPoints() < referenceLength_)
      throw CJError("Invalid number of reference points.");
    reference_.Assign(baseband_->GetOutputData(), nr.GetOtherSymbolLength());
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::MakeReference")
}

void CJNRPUSCHRcvr::CorrectLOPhase(const CJComplex* samples, int count, float phaseRad) {
  try {
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (count < slotSamples_) throw CJError("Too few input samples to process.");
    const CJNR& nr = Record();
    const double offsetHz = CJCyclicPrefixFrequency::EstimateHz(
        samples, usefulStarts_, nr.GetOtherCPLength(), nr.GetFFTLength(), nr.GetSampleRate(),
        nr.pointAHz);
    CJComplex* out = correctedSlot_.Data();
    // Phase phaseRad at the reference symbol's useful part, where the search measured it.
    CJCyclicPrefixFrequency::Remove(samples, out, slotSamples_, offsetHz, nr.GetSampleRate(),
                                    nr.GetOtherCPLength());
    const CJComplex rotation(std::cos(phaseRad), -std::sin(phaseRad));
    for (int n = 0; n < slotSamples_; ++n) out[n] = out[n] * rotation;
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::CorrectLOPhase")
}

void CJNRPUSCHRcvr::CalculateEqualization(const CJComplex* samples, int count) {
  try {
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (count <= 0) throw CJError("Invalid number of input points.");
    if (equalizer_.Data() == nullptr) throw CJError("Null pointer to equalization data.");
    if (equalizationType_ != NR_EQ_PER_SUBCARRIER && equalizationType_ != NR_EQ_SMOOTHED)
      throw CJError("Invalid NR receiver equalization type.");
    baseband_->ReceiveCPOtherAndSymbol(reference_.Data(), referenceLength_, refSymbol_.get());
    baseband_->ReceiveCPOtherAndSymbol(samples, count, symbol_.get());
    const CJComplex* r = refSymbol_->GetData();
    const CJComplex* y = symbol_->GetData();
    CJComplex* eq = rawEqualizer_.Data();
    // A subcarrier that received nothing gets zero gain: the quotient of a zero divisor is 0.
    for (int k = 0; k < numSubcarriers_; ++k) eq[k] = r[k] / y[k];
    if (equalizationType_ == NR_EQ_SMOOTHED) {
      CJArrayMath::Smooth(eq, equalizer_.Data(), numSubcarriers_, 2 * kSmoothingHalfWidth + 1);
    } else {
      equalizer_.Assign(eq, numSubcarriers_);
    }
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::CalculateEqualization")
}

void CJNRPUSCHRcvr::ApplyEqualization() {
  try {
    if (equalizer_.Data() == nullptr) throw CJError("Null pointer to equalization data.");
    if (symbol_ == nullptr || symbol_->GetData() == nullptr)
      throw CJError("Null pointer to OFDM data.");
    CJComplex* x = symbol_->GetData();
    const CJComplex* eq = equalizer_.Data();
    for (int k = 0; k < numSubcarriers_; ++k) x[k] = x[k] * eq[k];
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::ApplyEqualization")
}

void CJNRPUSCHRcvr::DecodeSymbol() {
  try {
    if (symbol_ == nullptr || symbol_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    if (decoded_.Data() == nullptr) throw CJError("Null pointer to output data.");
    if (precoder_ == nullptr)
      throw CJError("Null pointer to decoder object. Call Initialize() first.");
    if (Record().precoderOn) {
      precoder_->Decode(symbol_->GetData(), numSubcarriers_);
      decoded_.Assign(precoder_->GetOutputData(), numSubcarriers_);
    } else {
      decoded_.Assign(symbol_->GetData(), numSubcarriers_);
    }
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::DecodeSymbol")
}

CJSymbolSlicer::SymbolQuality CJNRPUSCHRcvr::MeasureOFDMSymbolEVM(int modulationType) {
  try {
    return MeasureSlicedSymbol(ConstellationOf(modulationType), decoded_.Data(),
                               normalised_.Data(), errors_.Data(), numSubcarriers_);
  }
  CJ_RETHROW_WITH("CJNRPUSCHRcvr::MeasureOFDMSymbolEVM")
}
