#include "demod/ofdm/CJOFDMSlotRcvr.h"

#include <cmath>
#include <span>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"

CJOFDMSlotRcvr::CJOFDMSlotRcvr() = default;

CJOFDMSlotRcvr::~CJOFDMSlotRcvr() = default;

namespace {

// Rates closer than this are the receiver's own.
constexpr double kSampleRateToleranceHz = 1.0;

}  // namespace

int CJOFDMSlotRcvr::CheckInput(const CJCArrayTD* block, double sampleRateHz) {
  if (block == nullptr || block->GetData() == nullptr) throw CJError("Null pointer to input data.");
  const int count = block->GetNumPoints();
  if (count <= 0) throw CJError("Invalid number of input points.");
  if (std::fabs(block->GetSampleRate() - sampleRateHz) > kSampleRateToleranceHz)
    throw CJError("Invalid input sample rate.");
  return count;
}

CJSymbolSlicer::SymbolQuality CJOFDMSlotRcvr::MeasureSlicedSymbol(
    CJSymbolSlicer::Constellation constellation, const CJComplex* input, CJComplex* corrected,
    CJComplex* errors, int count) {
  if (input == nullptr) throw CJError("Null pointer to input data.");
  if (corrected == nullptr) throw CJError("Null pointer to corrected symbol array.");
  if (errors == nullptr) throw CJError("Null pointer to symbol EVM array.");
  const auto n = static_cast<std::size_t>(count);
  return CJSymbolSlicer(constellation)
      .Measure(std::span(input, n), std::span(corrected, n), std::span(errors, n));
}

void CJOFDMSlotRcvr::BeginMeasurement() {
  referenceFound_ = false;
  firstSymbol_ = true;
  slotsMeasured_ = 0;
  evmPercent_ = 0.0f;
  signalToErrordB_ = 0.0f;
  accumulator_.Reset();
  correctedSymbols_.Clear();
  errorVectors_.Clear();
  recordedCorrected_.clear();
  recordedErrors_.clear();
}

bool CJOFDMSlotRcvr::SearchReference(const CJComplex* samples, int count,
                                     const CJComplex* reference, int referenceLength) {
  referenceFound_ = count >= referenceLength && search_.Search(samples, count, reference, referenceLength);
  return referenceFound_;
}

bool CJOFDMSlotRcvr::SearchReferences(const CJComplex* samples, int count,
                                      std::span<const CJComplex* const> references,
                                      int referenceLength) {
  referenceFound_ = count >= referenceLength && search_.SearchEach(samples, count, references, referenceLength);
  return referenceFound_;
}

void CJOFDMSlotRcvr::RecordSymbol(CJSymbolSlicer::SymbolQuality quality,
                                  const CJComplex* corrected, const CJComplex* errors) {
  symbolEVM_ = quality.evm;
  symbolRatio_ = quality.ratio;
  accumulator_.AddSymbol(quality.evm, quality.ratio);
  recordedCorrected_.insert(recordedCorrected_.end(), corrected, corrected + numSubcarriers_);
  recordedErrors_.insert(recordedErrors_.end(), errors, errors + numSubcarriers_);
  stats_.Update(std::span(errors, static_cast<std::size_t>(numSubcarriers_)), firstSymbol_);
  firstSymbol_ = false;
}

void CJOFDMSlotRcvr::CloseSlot() { slotEVM_ = accumulator_.CloseSlot(); }

void CJOFDMSlotRcvr::FinishMeasurement() {
  if (!recordedCorrected_.empty()) {
    const int count = static_cast<int>(recordedCorrected_.size());
    correctedSymbols_.Set(recordedCorrected_.data(), count);
    errorVectors_.Set(recordedErrors_.data(), count);
  }
  slotsMeasured_ = accumulator_.GetNumSlots();
  if (slotsMeasured_ == 0) return;
  evmPercent_ = accumulator_.GetEVMPercent();
  signalToErrordB_ = accumulator_.GetSignalToErrordB();
  stats_.Finish(accumulator_.GetNumSymbols());
}
