/*
 * Finds the slots of an uplink block by their reference symbols and measures the data symbols of
 * each. Compute steps from peak to peak and gives each complete slot to MeasureSlot, which works
 * on a corrected copy. There the reference symbol yields the equaliser, then each data symbol is
 * equalised, de-spread and sliced into its row of slotActual_ and slotIdeal_. Drift removal and
 * the optional slot equaliser need those rows complete, so measuring comes last. The arrays for a
 * single symbol, such as symbol_ and normalised_, are overwritten by the next one, which fixes the
 * order of the calls.
 */
#include "demod/ofdm/CJLTEPUSCHRcvr.h"

#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/CJWorkCheckpoint.h"
#include "demod/ofdm/CJCyclicPrefixFrequency.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEBasebandProc.h"
#include "demod/ofdm/CJLTESlotReferences.h"
#include "demod/ofdm/CJLTESC_FDMASymbol.h"
#include "demod/ofdm/CJLTETransformPrecoder.h"
#include "demod/ofdm/CJSymbolSlicer.h"

CJLTEPUSCHRcvr::CJLTEPUSCHRcvr() = default;

CJLTEPUSCHRcvr::~CJLTEPUSCHRcvr() = default;

void CJLTEPUSCHRcvr::Initialize() {
  try {
    initialised_ = false;
    const CJLTE& lte = CheckConfiguration(LTE_EQ_REF_SEQ_ONLY);
    numSubcarriers_ = lte.GetNumSubcarriers();
    // The reference symbol has a row too, which the slot loops skip, so that a row number is
    // simply the symbol's index in the slot.
    slotValues_ = lte.GetSymbolsPerSlot() * numSubcarriers_;
    referenceLength_ = lte.GetFFTLength();
    for (CJArrayStore<CJComplex>* a :
         {&rawEqualizer_, &equalizer_, &despread_, &normalised_, &ideal_, &errors_})
      a->SetSize(numSubcarriers_);
    // Read only after CheckConfiguration, which puts a valid type in place of an unknown one.
    const bool wholeSlot = GetEqualizationType() == LTE_EQ_WHOLE_SLOT;
    slotEqNumerator_.SetSize(wholeSlot ? numSubcarriers_ : 0);
    slotEqDenominator_.SetSize(wholeSlot ? numSubcarriers_ : 0);
    slotEqSmoothed_.SetSize(wholeSlot ? numSubcarriers_ : 0);
    slotSamples_.SetSize(lte.GetSlotLength());
    slotActual_.SetSize(slotValues_);
    slotIdeal_.SetSize(slotValues_);
    if (!symbol_) symbol_ = std::make_unique<CJLTESC_FDMASymbol>();
    if (!references_) references_ = std::make_unique<CJLTESlotReferences>();
    // Initialize can run again, and push_back would add the new starts behind the old ones. With
    // prefixes of 160 and 144 and an FFT length of 2048 the first two starts are 160 and 2208 +
    // 144 = 2352.
    usefulStarts_.clear();
    for (int i = 0; i < lte.GetSymbolsPerSlot(); ++i) {
      const int prefix = i == 0 ? lte.GetFirstCPLength() : lte.GetOtherCPLength();
      usefulStarts_.push_back(SymbolPrefixStart(i) + prefix);
    }
    ClearSubcarrierStats();
    if (!precoder_) precoder_ = std::make_unique<CJLTETransformPrecoder>();
    precoder_->SetLTE(&lte);
    if (!baseband_) baseband_ = std::make_unique<CJLTEBasebandProc>();
    baseband_->SetLTE(&lte);
    initialised_ = true;
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::Initialize")
}

void CJLTEPUSCHRcvr::Compute() {
  try {
    const int count = BeginBlock();
    if (!initialised_) Initialize();
    const CJLTE& lte = Record();
    // Reset before the search, so a block without a peak reports 0 and not the figure of the block
    // before.
    referenceErrorSum_ = 0.0;
    referenceEVMPercent_ = 0.0f;

    baseband_->SetLTE(&lte);
    references_->Make(lte, *baseband_);
    const CJComplex* samples = InputSamples(count);

    if (!SearchReferences(samples, count, references_->GetSamples(), referenceLength_)) return;

    const int referenceOffset = ReferenceOffset();
    const int slotLength = lte.GetSlotLength();
    // Each search starts one slot after the last peak, so every slot is found once however late
    // in its slot the first reference lies; a search that finds no run ends the measurement. Only
    // the lags read are correlated: a stretch about each reference, not the slot between.
    int start = 0;
    while (start < Search().GetNumLags()) {
      CJWorkCheckpoint::Pass();
      const int firstMatch = Search().FindPeak(start);
      if (firstMatch < 0) break;
      const int peak = Search().StrongestLag(firstMatch, kOwnReferenceSpan);
      const int slotStart = peak - referenceOffset;
      // A reference near the start of the block can belong to a slot that began before it. With
      // the reference 6736 samples into the slot, a peak at lag 5000 gives a slot start of -1736,
      // and the slot is skipped. Testing the sign first also keeps the subtraction from
      // overflowing.
      if (slotStart >= 0 && slotLength <= count - slotStart)
        MeasureSlot(samples + slotStart, Search().GetReferenceIndex(peak));
      // Moves on from the peak even if its slot was incomplete, so the loop advances. After a peak
      // at 5000 and with slots of 15360 samples the search resumes at 20350, ten lags before the
      // next reference is due.
      start = peak + slotLength - kSearchBackoff;
    }
    FinishMeasurement();
    // The relative error powers are averaged before the root is taken: 0.0004 and 0.0016 from two
    // slots give sqrt(0.001), about 3.2 %. The test avoids dividing by zero slots.
    if (GetNumSlotsMeasured() > 0)
      referenceEVMPercent_ =
          static_cast<float>(100.0 * std::sqrt(referenceErrorSum_ / GetNumSlotsMeasured()));
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::Compute")
}

// With a reference EVM of 2 % the limit is 2 x 2 + 3 = 7 %, so data at 6 % fit and data at 20 % do
// not. The margin keeps a nearly perfect reference from pushing the limit to zero.
bool CJLTEPUSCHRcvr::GetDecisionsFitModulation() const {
  return GetNumSlotsMeasured() == 0 ||
         GetEVMPercent() <= kMismatchRatio * referenceEVMPercent_ + kMismatchMarginPercent;
}

void CJLTEPUSCHRcvr::MeasureSlot(const CJComplex* slot, int referenceIndex) {
  const CJLTE& lte = Record();
  const int slotLength = lte.GetSlotLength();
  const int referenceOffset = ReferenceOffset();
  // The last argument is the lowest subcarrier's frequency on the baseband's half-subcarrier grid.
  // On that grid the prefix is the negated tail, so the phase between the two cannot be read as a
  // frequency error without knowing the grid. The shorter prefix length is used for all symbols,
  // as the first one's prefix covers it as well.
  const double offsetHz = CJCyclicPrefixFrequency::EstimateHz(
      slot, usefulStarts_, lte.GetOtherCPLength(), lte.GetFFTLength(), lte.GetSampleRate(),
      -0.5 * (lte.GetNumSubcarriers() - 1) * CJLTE::kSubcarrierSpacingHz);
  // The phase at the reference symbol stays: its equaliser takes it out with the channel's.
  CJCyclicPrefixFrequency::Remove(slot, slotSamples_.Data(), slotLength, offsetHz,
                                  lte.GetSampleRate(), referenceOffset);
  const int numSymbols = lte.GetSymbolsPerSlot();
  const int dmrsIndex = lte.GetDMRSSymbolIndex();
  const CJComplex* reference = references_->GetSubcarriers(referenceIndex);
  CalculateRefSeqEqualization(slotSamples_.Data() + referenceOffset, slotLength - referenceOffset,
                              reference);
  // Has to come before the loop, whose first receive overwrites the reference symbol in symbol_.
  referenceErrorSum_ += ReferenceErrorPower(reference);
  for (int i = 0; i < numSymbols; ++i) {
    if (i == dmrsIndex) continue;
    const int offset = SymbolPrefixStart(i);
    baseband_->ReceivePrefixAndSymbol(slotSamples_.Data() + offset, slotLength - offset, i,
                                      symbol_.get());
    ApplyRefSeqEqualization();
    DecodeSymbol();
    IdealSymbolsFromSymbols(lte.GetModulationType());
    CJArrayMath::CopyArray(normalised_.Data(), SlotRow(slotActual_, i), numSubcarriers_);
    CJArrayMath::CopyArray(ideal_.Data(), SlotRow(slotIdeal_, i), numSubcarriers_);
  }
  // Drift goes first because the slot equaliser fits one gain per position for the whole slot, and
  // a phase turning from symbol to symbol would spoil that fit.
  RemovePhaseDrift(lte.GetModulationType());
  if (GetEqualizationType() == LTE_EQ_WHOLE_SLOT) ComputeAndApplySlotEqualization();
  for (int i = 0; i < numSymbols; ++i) {
    if (i == dmrsIndex) continue;
    RecordSymbol(MeasureSymbolEVM(i), SlotRow(slotActual_, i), errors_.Data());
  }
  CloseSlot();
}

// Adds the other prefix length, so it relies on the reference not being the slot's first symbol.
// At index 3 with prefixes of 160 and 144 it gives 6592 + 144 = 6736.
int CJLTEPUSCHRcvr::ReferenceOffset() const {
  const CJLTE& lte = Record();
  return SymbolPrefixStart(lte.GetDMRSSymbolIndex()) + lte.GetOtherCPLength();
}

CJComplex* CJLTEPUSCHRcvr::SlotRow(CJArrayStore<CJComplex>& slot, int symbolIndex) const {
  return slot.Data() + static_cast<std::ptrdiff_t>(symbolIndex) * numSubcarriers_;
}

void CJLTEPUSCHRcvr::CalculateRefSeqEqualization(const CJComplex* samples, int count,
                                                 const CJComplex* reference) {
  try {
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (count <= 0) throw CJError("Invalid number of input points.");
    if (equalizer_.Data() == nullptr) throw CJError("Null pointer to equalization data.");
    if (GetEqualizationType() != LTE_EQ_WHOLE_SLOT &&
        GetEqualizationType() != LTE_EQ_REF_SEQ_ONLY)
      throw CJError("Invalid LTE receiver equalization type.");
    // The samples begin at the useful part, so no prefix is skipped. The received values stay
    // unequalised in symbol_, where ReferenceErrorPower needs them.
    baseband_->ReceiveSymbol(samples, count, symbol_.get());
    const CJComplex* r = reference;
    const CJComplex* y = symbol_->GetData();
    CJComplex* eq = rawEqualizer_.Data();
    // A subcarrier that received nothing gets zero gain: the quotient of a zero divisor is 0.
    for (int k = 0; k < numSubcarriers_; ++k) eq[k] = r[k] / y[k];
    // Averaging 19 gains cuts independent noise to about 1 / sqrt(19), or 23 %, away from the band
    // edges. The raw gains keep their own array, so the average is formed from unsmoothed values.
    CJArrayMath::Smooth(eq, equalizer_.Data(), numSubcarriers_, 2 * kSmoothingHalfWidth + 1);
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::CalculateRefSeqEqualization")
}

double CJLTEPUSCHRcvr::ReferenceErrorPower(const CJComplex* reference) const {
  const CJComplex* y = symbol_->GetData();
  const CJComplex* eq = equalizer_.Data();
  double error = 0.0;
  double power = 0.0;
  for (int k = 0; k < numSubcarriers_; ++k) {
    // With the raw gain this difference would vanish wherever y is not 0. The smoothed gain cannot
    // follow the noise of a single subcarrier, so that noise shows up here.
    error += (y[k] * eq[k] - reference[k]).MagSqr();
    power += reference[k].MagSqr();
  }
  return power > 0.0 ? error / power : 0.0;
}

void CJLTEPUSCHRcvr::ApplyRefSeqEqualization() {
  try {
    if (equalizer_.Data() == nullptr) throw CJError("Null pointer to equalization data.");
    if (symbol_ == nullptr || symbol_->GetData() == nullptr)
      throw CJError("Null pointer to SC-FDMA data.");
    // The product replaces the symbol's values, so this runs once per received symbol; a second
    // run would apply the gain twice. The data window opens half a prefix early, but its phases
    // are referred to the end of the prefix like the reference symbol's, so the same gains fit.
    CJArrayMath::ArrayMult(symbol_->GetData(), equalizer_.Data(), numSubcarriers_);
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::ApplyRefSeqEqualization")
}

// Equalisation has to be done by now, because de-spreading mixes the subcarriers into every output
// value. From here on an index means a position in the de-spread symbol, not a subcarrier.
void CJLTEPUSCHRcvr::DecodeSymbol() {
  try {
    if (symbol_ == nullptr || symbol_->GetData() == nullptr)
      throw CJError("Null pointer to input data.");
    if (despread_.Data() == nullptr) throw CJError("Null pointer to output data.");
    if (precoder_ == nullptr)
      throw CJError("Null pointer to decoder object. Call Initialize() first.");
    precoder_->SetLTE(&Record());
    precoder_->Decode(symbol_->GetData(), numSubcarriers_);
    despread_.Assign(precoder_->GetOutputData(), numSubcarriers_);
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::DecodeSymbol")
}

void CJLTEPUSCHRcvr::IdealSymbolsFromSymbols(int modulationType) {
  try {
    if (despread_.Data() == nullptr) throw CJError("Null pointer to input data.");
    if (normalised_.Data() == nullptr)
      throw CJError("Null pointer to the corrected symbols array.");
    if (ideal_.Data() == nullptr) throw CJError("Null pointer to the ideal symbols array.");
    if (errors_.Data() == nullptr) throw CJError("Null pointer to the symbol EVM array.");
    const CJSymbolSlicer slicer(ConstellationOf(modulationType));
    // The errors are only provisional here: MeasureSymbolEVM fills errors_ again once the rows
    // have had their corrections.
    slicer.Measure(despread_.View(), normalised_.View(), errors_.View());
    const CJComplex* x = normalised_.Data();
    CJComplex* ideal = ideal_.Data();
    for (int k = 0; k < numSubcarriers_; ++k) ideal[k] = slicer.Slice(x[k]);
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::IdealSymbolsFromSymbols")
}

void CJLTEPUSCHRcvr::RemovePhaseDrift(int modulationType) {
  const CJLTE& lte = Record();
  const int numSymbols = lte.GetSymbolsPerSlot();
  const int dmrsIndex = lte.GetDMRSSymbolIndex();
  // Times count from the reference symbol, where the equaliser has already taken the phase out.
  // With starts of 160 and 6736, the first symbol lies at -6576.
  const int referenceTime = usefulStarts_[static_cast<std::size_t>(dmrsIndex)];
  // The object is kept between slots, so the sums of the last slot have to go before the new
  // symbols are added.
  drift_.Reset();
  for (int i = 0; i < numSymbols; ++i) {
    if (i == dmrsIndex) continue;
    drift_.AddSymbol(usefulStarts_[static_cast<std::size_t>(i)] - referenceTime,
                     SlotRow(slotActual_, i), SlotRow(slotIdeal_, i), numSubcarriers_);
  }
  const CJSymbolSlicer slicer(ConstellationOf(modulationType));
  for (int i = 0; i < numSymbols; ++i) {
    if (i == dmrsIndex) continue;
    const CJComplex correction =
        drift_.Correction(usefulStarts_[static_cast<std::size_t>(i)] - referenceTime);
    CJComplex* actual = SlotRow(slotActual_, i);
    CJComplex* ideal = SlotRow(slotIdeal_, i);
    for (int k = 0; k < numSubcarriers_; ++k) {
      actual[k] = actual[k] * correction;
      // Turning a point can carry it over a decision boundary, so the decision is taken again from
      // the corrected value.
      ideal[k] = slicer.Slice(actual[k]);
    }
  }
}

void CJLTEPUSCHRcvr::ComputeAndApplySlotEqualization() {
  try {
    if (slotActual_.Data() == nullptr)
      throw CJError("Null pointer to the slot actual symbols array.");
    if (slotIdeal_.Data() == nullptr)
      throw CJError("Null pointer to the slot ideal symbols array.");
    if (slotEqNumerator_.Data() == nullptr)
      throw CJError("Null pointer to the slot equalization array.");
    if (slotEqDenominator_.Data() == nullptr)
      throw CJError("Null pointer to the slot equalization denominator array.");
    const CJLTE& lte = Record();
    const int m = numSubcarriers_;
    CJComplex* numerator = slotEqNumerator_.Data();
    CJComplex* denominator = slotEqDenominator_.Data();
    const CJComplex zero;
    // Both sums start at zero for each slot. Only the real part of the numerator is added to
    // below, so its imaginary part stays 0.
    for (int k = 0; k < m; ++k) numerator[k] = denominator[k] = zero;
    const int numSymbols = lte.GetSymbolsPerSlot();
    const int dmrsIndex = lte.GetDMRSSymbolIndex();
    for (int i = 0; i < numSymbols; ++i) {
      if (i == dmrsIndex) continue;
      const CJComplex* actual = SlotRow(slotActual_, i);
      const CJComplex* ideal = SlotRow(slotIdeal_, i);
      // The fitted channel is the sum of conj(ideal) x actual over the sum of |ideal|^2, and the
      // gain is its inverse. If six symbols decided as 1 all arrive as 0.8, the sums are 6 and
      // 4.8, and the gain 1.25 brings them back to 1.
      for (int k = 0; k < m; ++k) {
        numerator[k].re += ideal[k].MagSqr();
        denominator[k] += CJComplex(ideal[k].re, -ideal[k].im) * actual[k];
      }
    }
    const int window = 2 * kSmoothingHalfWidth + 1;
    CJComplex* smoothed = slotEqSmoothed_.Data();
    // The sums are smoothed, not their quotient, so each neighbour counts by its energy and a weak
    // position cannot upset the others with a wild gain. The first result is copied back to free
    // the shared buffer for the second.
    CJArrayMath::Smooth(numerator, smoothed, m, window);
    CJArrayMath::CopyArray(smoothed, numerator, m);
    CJArrayMath::Smooth(denominator, smoothed, m, window);
    // The quotient of a zero divisor is 0: a position with nothing to fit gets zero gain.
    for (int k = 0; k < m; ++k) numerator[k] = numerator[k] / smoothed[k];
    for (int i = 0; i < numSymbols; ++i) {
      if (i == dmrsIndex) continue;
      // Only the actual values are scaled. The ideal rows keep their decisions, so the EVM is
      // measured against the points the gains were fitted to.
      CJArrayMath::ArrayMult(SlotRow(slotActual_, i), numerator, m);
    }
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::ComputeAndApplySlotEqualization")
}

CJSymbolSlicer::SymbolQuality CJLTEPUSCHRcvr::MeasureSymbolEVM(int symbolIndex) {
  try {
    if (slotActual_.Data() == nullptr)
      throw CJError("Null pointer to the slot actual symbols array.");
    if (slotIdeal_.Data() == nullptr)
      throw CJError("Null pointer to the slot ideal symbols array.");
    if (errors_.Data() == nullptr) throw CJError("Null pointer to the symbol EVM array.");
    const CJComplex* actual = SlotRow(slotActual_, symbolIndex);
    const CJComplex* ideal = SlotRow(slotIdeal_, symbolIndex);
    CJComplex* errors = errors_.Data();
    double power = 0.0;
    for (int k = 0; k < numSubcarriers_; ++k) {
      errors[k] = actual[k] - ideal[k];
      power += errors[k].MagSqr();
    }
    CJSymbolSlicer::SymbolQuality quality;
    // The RMS error is on the scale of the sliced points and is not divided by their power: four
    // errors of size 0.1 give sqrt(0.04 / 4) = 0.1. Only evm is set here.
    quality.evm = static_cast<float>(std::sqrt(power / numSubcarriers_));
    return quality;
  }
  CJ_RETHROW_WITH("CJLTEPUSCHRcvr::MeasureSymbolEVM")
}
