/*
 * Cuts one frame's payload out of a sample block and turns it back by a constant carrier phase.
 * Compute gets the header and payload lengths in symbols, converts them to samples and, for
 * DVB-S2/S2X, decodes the header before sizing the cut, because its pilot flag decides how long
 * the cut is. The settings and the input must be in place before Compute; its results stay in the
 * object for the caller to query.
 */
#include "demod/singlecarrier/CJDvbExtractPayload.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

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
  // For DVB-RCS2 the waveform table alone sets both lengths; the symbol type and frame length
  // settings are neither used nor checked.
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

DvbPlsCode CJDvbExtractPayload::ReadHeader(int first, double samplesPerSymbol) const {
  const CJComplex* x = input_->GetData();
  const double phaseRad = phaseDeg_ / kDegPerRad;
  std::array<float, CJDvb::kPlsSymbols> softBits{};
  for (int k = 0; k < CJDvb::kPlsSymbols; ++k) {
    const int symbol = CJDvb::kStartOfFrameSymbols + k;
    // Each instant is rounded from the header start, so rounding errors do not add up: at 2.3
    // samples per symbol, symbols 26, 27 and 28 read offsets 60, 62 and 64.
    const CJComplex v = x[first + RoundToInt(symbol * samplesPerSymbol)];
    // Pi/2-BPSK: bit 0 lies at 45 degrees, turned by a further 90 degrees on odd symbols.
    const double turn = phaseRad + (std::numbers::pi / 4.0) * (symbol % 2 == 0 ? 1.0 : 3.0);
    // This projects the sample on the direction of bit 0, so a positive value leans to 0, a
    // negative one to 1, and the size grows with the amplitude.
    softBits[static_cast<std::size_t>(k)] = static_cast<float>(v.re * std::cos(turn) + v.im * std::sin(turn));
  }
  return DvbPlsCode::Decode(softBits);
}

int CJDvbExtractPayload::PilotBlocksWithin(int dataSymbols) {
  const int groupSymbols = CJDvb::kSlotsPerPilotBlock * CJDvb::kSlotSymbols;
  // The minus 1 leaves out a pilot block with no data after it: 1440 data symbols give 0 blocks,
  // 1441 give 1.
  return dataSymbols > 0 ? (dataSymbols - 1) / groupSymbols : 0;
}

bool CJDvbExtractPayload::IsPilotSymbol(int payloadSymbol) {
  const int groupPeriod = CJDvb::kSlotsPerPilotBlock * CJDvb::kSlotSymbols + CJDvb::kPilotBlockSymbols;
  // Groups repeat every 1440 + 36 = 1476 symbols, so symbols 1440 to 1475 are pilots and 1476 is
  // data again.
  return payloadSymbol >= 0 &&
         payloadSymbol % groupPeriod >= CJDvb::kSlotsPerPilotBlock * CJDvb::kSlotSymbols;
}

bool CJDvbExtractPayload::Compute() {
  try {
    // Cleared ahead of the checks, so a failed call does not report the previous frame's header or
    // pilots. The output is not cleared: after a false return it still holds the earlier payload.
    pilots_ = false;
    header_.reset();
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
    // A start before the block would read samples the block does not have.
    if (frameStart_ < 0 || header >= n - frameStart_) return false;
    // The check above keeps the whole header inside the block, which ReadHeader relies on because
    // it indexes the samples without a bounds test.
    if (standard_ != DVB_STANDARD_RCS2) header_ = ReadHeader(frameStart_, samplesPerSymbol);
    const bool pilots = header_ && header_->HasPilots();
    // With pilots the cut reaches over the pilot blocks to the last of its data symbols; the pilot
    // symbols are taken out once the symbols are decided (IsPilotSymbol).
    const int payload = RoundToInt(
        (payloadSymbols + (pilots ? PilotBlocksWithin(payloadSymbols) * CJDvb::kPilotBlockSymbols : 0)) *
        samplesPerSymbol);
    if (payload < 1) return false;
    const int first = frameStart_ + header;
    // The sum is taken in 64 bits because a late start plus a long payload could overflow int.
    if (std::int64_t{first} + payload > n) return false;
    CJArrayMath::ArrayScalarMult(input_->GetData() + first, UnitPhasor(-phaseDeg_ / kDegPerRad),
                                 output_.SetSizeForOverwrite(payload), payload);
    pilots_ = pilots;
    output_.SetIsComplex(true);
    output_.SetSampleRate(sampleRateHz);
    output_.SetTimeOrigin(input_->GetTimeOrigin() + first / sampleRateHz);
    output_.SetCenterFreq(input_->GetCenterFreq());
    output_.SetBandwidth(input_->GetBandwidth());
    return true;
  }
  CJ_RETHROW_WITH("CJDvbExtractPayload::Compute")
}
