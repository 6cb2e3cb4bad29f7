/*
 * Converts between subcarrier values and time samples with one chirp-z transform, whose grid
 * differs between calls in type, start time and sample count. The public methods check their
 * arguments, then hand over to Transmit or Receive, which share transform_. Transmit leaves its
 * samples in output_, while Receive writes into the caller's symbol. The record has to be set
 * first, since each call reads its sizes from it.
 */
#include "demod/ofdm/CJLTEBasebandProc.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEOFDMSymbol.h"
#include "demod/ofdm/CJLTESC_FDMASymbol.h"

namespace {

// Grids whose times agree within a thousandth of a sample are the same grid.
constexpr double kTimeToleranceSamples = 0.001;

// The centred half-subcarrier grid of the record, on samples of Ts from startTs.
CJCZTGrid::Grid SymbolGrid(const CJLTE& lte, CJCZT::Type type, int startTs, int numSamples) {
  // Frequencies lie symmetrically about zero: with 72 subcarriers the first is -35.5 x 15 kHz =
  // -532.5 kHz and the last +532.5 kHz. With an even count none falls on 0 Hz.
  const double ts = lte.GetSamplePeriod();
  const int m = lte.GetNumSubcarriers();
  const double df = CJLTE::kSubcarrierSpacingHz;
  return {type, startTs * ts, ts, numSamples, -0.5 * (m - 1) * df, df, m};
}

}  // namespace

CJLTEBasebandProc::CJLTEBasebandProc() = default;

CJLTEBasebandProc::~CJLTEBasebandProc() = default;

// The public transmit and receive calls come through here before they look at their arguments, so
// a missing record is reported ahead of a bad argument.
const CJLTE& CJLTEBasebandProc::Record() const {
  if (lte_ == nullptr) throw CJError("Null pointer to LTE Info object.");
  return *lte_;
}

void CJLTEBasebandProc::Transmit(const CJSubcarrierSymbol& symbol, int cp) {
  const CJLTE& lte = Record();
  // The prefix comes out of the same transform by starting cp samples before time 0. It must not
  // be made by copying the tail: with an even subcarrier count each frequency is an odd multiple
  // of half the spacing and turns by an odd number of half cycles in one FFT length, so the prefix
  // is the negated tail.
  const int numSamples = cp + lte.GetFFTLength();
  const std::span<const CJComplex> samples =
      transform_.Transform(SymbolGrid(lte, CJCZT::Type::FreqToTime, -cp, numSamples),
                           kTimeToleranceSamples / lte.GetSampleRate(), symbol.GetData());
  output_.Assign(samples.data(), numSamples);
}

void CJLTEBasebandProc::Receive(const CJComplex* samples, int windowStart,
                                CJSubcarrierSymbol& symbol) {
  const CJLTE& lte = Record();
  // A 144-sample prefix gives windowStart 72, and the window's first sample lies 72 samples before
  // the prefix ends, hence the start time -72. Telling the transform this time keeps the early
  // window from adding a phase slope across the subcarriers.
  const std::span<const CJComplex> values = transform_.Transform(
      SymbolGrid(lte, CJCZT::Type::TimeToFreq, -windowStart, lte.GetFFTLength()),
      kTimeToleranceSamples / lte.GetSampleRate(), samples + windowStart);
  CJArrayMath::CopyArray(values.data(), symbol.GetData(), lte.GetNumSubcarriers());
}

void CJLTEBasebandProc::TransmitSymbol(const CJLTESC_FDMASymbol* symbol) {
  try {
    const CJLTE& lte = Record();
    if (symbol == nullptr) throw CJError("Null pointer to input SC_FDMA symbol.");
    if (symbol->GetData() == nullptr) throw CJError("Null pointer to SC_FDMA symbol data.");
    // The grid takes one value for each subcarrier of the record, so a symbol of another size is
    // refused before the transform reads it.
    if (symbol->GetNumElements() != lte.GetNumSubcarriers())
      throw CJError("Invalid size for an SC-FDMA symbol.");
    Transmit(*symbol, 0);
  }
  CJ_RETHROW_WITH("CJLTEBasebandProc::TransmitSymbol")
}

void CJLTEBasebandProc::TransmitPrefixAndSymbol(const CJLTEOFDMSymbol* symbol) {
  try {
    const CJLTE& lte = Record();
    if (symbol == nullptr) throw CJError("Null pointer to input OFDM symbol.");
    if (symbol->GetData() == nullptr) throw CJError("Null pointer to OFDM symbol data.");
    if (symbol->GetNumElements() != lte.GetNumSubcarriers())
      throw CJError("Invalid size for an OFDM symbol.");
    Transmit(*symbol, lte.GetOtherCPLength());
  }
  CJ_RETHROW_WITH("CJLTEBasebandProc::TransmitPrefixAndSymbol")
}

// Has no error trail of its own, so a failure carries the name of the public overload that called
// it.
void CJLTEBasebandProc::ReceiveWithPrefix(const CJComplex* samples, int count, int symbolIndex,
                                          CJSubcarrierSymbol* symbol,
                                          const char* nullSymbolMessage) {
  const CJLTE& lte = Record();
  if (samples == nullptr) throw CJError("Null pointer to input data.");
  if (count < 1) throw CJError("Invalid number of input points.");
  if (symbol == nullptr) throw CJError(nullSymbolMessage);
  if (symbol->GetNumElements() != lte.GetNumSubcarriers()) symbol->SetSize(lte.GetNumSubcarriers());
  const int cp = symbolIndex == 0 ? lte.GetFirstCPLength() : lte.GetOtherCPLength();
  // With a 144-sample prefix and an FFT length of 2048, 72 + 2048 = 2120 samples are enough,
  // although prefix and symbol span 2192.
  if (count < cp / 2 + lte.GetFFTLength()) throw CJError("Not enough input points.");
  Receive(samples, cp / 2, *symbol);
}

void CJLTEBasebandProc::ReceivePrefixAndSymbol(const CJComplex* samples, int count, int symbolIndex,
                                               CJLTESC_FDMASymbol* symbol) {
  try {
    ReceiveWithPrefix(samples, count, symbolIndex, symbol, "Null pointer to input SC_FDMA symbol.");
  }
  CJ_RETHROW_WITH("CJLTEBasebandProc::ReceivePrefixAndSymbol")
}

void CJLTEBasebandProc::ReceivePrefixAndSymbol(const CJComplex* samples, int count, int symbolIndex,
                                               CJLTEOFDMSymbol* symbol) {
  try {
    ReceiveWithPrefix(samples, count, symbolIndex, symbol, "Null pointer to input OFDM symbol.");
  }
  CJ_RETHROW_WITH("CJLTEBasebandProc::ReceivePrefixAndSymbol")
}

void CJLTEBasebandProc::ReceiveSymbol(const CJComplex* samples, int count,
                                      CJLTESC_FDMASymbol* symbol) {
  try {
    const CJLTE& lte = Record();
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (count < lte.GetFFTLength()) throw CJError("Not enough input points.");
    if (symbol == nullptr) throw CJError("Null pointer to input SC_FDMA symbol.");
    if (symbol->GetNumElements() != lte.GetNumSubcarriers())
      symbol->SetSize(lte.GetNumSubcarriers());
    Receive(samples, 0, *symbol);
  }
  CJ_RETHROW_WITH("CJLTEBasebandProc::ReceiveSymbol")
}
