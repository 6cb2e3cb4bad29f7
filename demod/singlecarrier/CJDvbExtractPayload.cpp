#include "demod/singlecarrier/CJDvbExtractPayload.h"

#include <cstdint>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/DvbRcs2Waveforms.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "dsp/CJSymbol.h"
#include "dsp/DSPMath.h"

namespace {

bool IsS2Type(int symbolType) {
  return symbolType == SYMBOL_QPSK || symbolType == SYMBOL_8PSK || symbolType == SYMBOL_16APSK ||
         symbolType == SYMBOL_32APSK;
}

bool IsS2XType(int symbolType) {
  return IsS2Type(symbolType) || symbolType == SYMBOL_64APSK || symbolType == SYMBOL_256APSK;
}

}  // namespace

void CJDvbExtractPayload::PayloadLayout(int& headerSymbols, int& payloadSymbols) const {
  if (standard_ == DVB_STANDARD_RCS2) {
    const DvbRcs2Waveform* waveform = FindDvbRcs2Waveform(waveformId_);
    if (waveform == nullptr) throw CJError("The DVB-RCS2 waveform ID is not valid.");
    headerSymbols = waveform->PreambleSymbols();
    payloadSymbols = waveform->payloadSymbols;
    return;
  }
  const bool s2x = standard_ == DVB_STANDARD_S2X;
  if (!(s2x ? IsS2XType(symbolType_) : IsS2Type(symbolType_)))
    throw CJError("Unsupported symbol type.");
  const int lastFrameLength = s2x ? DVB_FRAME_MEDIUM : DVB_FRAME_SHORT;
  if (frameLength_ < DVB_FRAME_NORMAL || frameLength_ > lastFrameLength)
    throw CJError("Unsupported frame length.");
  const int slots = CJDvb::DvbsNumSlotsPerFrame(frameLength_, symbolType_);
  headerSymbols = CJDvb::kSlotSymbols;
  payloadSymbols = (slots - 1) * CJDvb::kSlotSymbols;
}

bool CJDvbExtractPayload::Compute() {
  try {
    if (input_ == nullptr) throw CJError("Null pointer to input data.");
    const int n = input_->GetNumPoints();
    if (n == 0) return false;
    const double sampleRateHz = input_->GetSampleRate();
    if (!(sampleRateHz > 0.0)) throw CJError("Invalid input sample rate.");
    if (standard_ < DVB_STANDARD_S2 || standard_ > DVB_STANDARD_S2X)
      throw CJError("Unknown DVB standard.");
    if (!(symbolRateHz_ > 0.0)) throw CJError("Invalid symbol rate.");
    int headerSymbols = 0;
    int payloadSymbols = 0;
    PayloadLayout(headerSymbols, payloadSymbols);

    const double samplesPerSymbol = sampleRateHz / symbolRateHz_;
    const int header = RoundToInt(headerSymbols * samplesPerSymbol);
    const int payload = RoundToInt(payloadSymbols * samplesPerSymbol);
    // A start before the block would read samples the block does not have.
    if (frameStart_ < 0 || payload < 1) return false;
    if (std::int64_t{frameStart_} + header + payload > n) return false;

    const int first = frameStart_ + header;
    CJComplex* out = output_.SetSizeForOverwrite(payload);
    const CJComplex derotation = UnitPhasor(-phaseDeg_ / kDegPerRad);
    CJArrayMath::ArrayScalarMult(input_->GetData() + first, derotation, out, payload);
    output_.SetIsComplex(true);
    output_.SetSampleRate(sampleRateHz);
    output_.SetTimeOrigin(input_->GetTimeOrigin() + first / sampleRateHz);
    output_.SetCenterFreq(input_->GetCenterFreq());
    output_.SetBandwidth(input_->GetBandwidth());
    return true;
  }
  CJ_RETHROW_WITH("CJDvbExtractPayload::Compute")
}
