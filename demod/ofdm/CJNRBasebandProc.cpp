#include "demod/ofdm/CJNRBasebandProc.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNROFDMSymbol.h"

namespace {

// Grids whose times agree within a tenth of a sample are the same grid.
constexpr double kTimeToleranceTc = 0.1;

// Subcarriers point A + k x spacing of the record, on samples of Tc from startTc.
CJCZTGrid::Grid SymbolGrid(const CJNR& nr, CJCZT::Type type, int startTc, int numSamples) {
  const double tc = nr.GetSamplePeriod();
  return {type,
          startTc * tc,
          tc,
          numSamples,
          nr.pointAHz,
          nr.GetSubcarrierSpacing(),
          nr.GetNumSubcarriers()};
}

}  // namespace

CJNRBasebandProc::CJNRBasebandProc() = default;

CJNRBasebandProc::~CJNRBasebandProc() = default;

const CJNR& CJNRBasebandProc::Record() const {
  if (nr_ == nullptr) throw CJError("Null pointer to NR configuration object.");
  return *nr_;
}

void CJNRBasebandProc::TransmitPrefixAndSymbol(const CJNROFDMSymbol* symbol) {
  try {
    const CJNR& nr = Record();
    if (symbol == nullptr) throw CJError("Null pointer to input OFDM symbol.");
    if (symbol->GetData() == nullptr) throw CJError("Null pointer to OFDM symbol data.");
    if (symbol->GetNumElements() != nr.GetNumSubcarriers())
      throw CJError("Invalid size for an OFDM symbol.");
    // Treated as a symbol that never carries the long prefix.
    const int cp = nr.GetOtherCPLength();
    const int numRB = nr.GetNumPUSCHResourceBlocks();
    if (numRB < nr.GetMinNumResourceBlocks() || numRB > nr.GetMaxNumResourceBlocks())
      throw CJError("Invalid number of resource blocks.");
    const int numSamples = cp + nr.GetFFTLength();
    const std::span<const CJComplex> samples =
        transform_.Transform(SymbolGrid(nr, CJCZT::Type::FreqToTime, -cp, numSamples),
                             kTimeToleranceTc * nr.GetSamplePeriod(), symbol->GetData());
    output_.Assign(samples.data(), numSamples);
  }
  CJ_RETHROW_WITH("CJNRBasebandProc::TransmitPrefixAndSymbol")
}

void CJNRBasebandProc::ReceiveCPOtherAndSymbol(const CJComplex* samples, int count,
                                               CJNROFDMSymbol* symbol) {
  try {
    const CJNR& nr = Record();
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (count < 1) throw CJError("Invalid number of input points.");
    if (symbol == nullptr) throw CJError("Null pointer to input OFDM symbol.");
    const int numSubcarriers = nr.GetNumSubcarriers();
    if (symbol->GetNumElements() != numSubcarriers) symbol->SetSize(numSubcarriers);
    if (count < nr.GetOtherSymbolLength()) throw CJError("Not enough input points.");
    const int halfCP = nr.GetOtherCPLength() / 2;
    const std::span<const CJComplex> values =
        transform_.Transform(SymbolGrid(nr, CJCZT::Type::TimeToFreq, -halfCP, nr.GetFFTLength()),
                             kTimeToleranceTc * nr.GetSamplePeriod(), samples + halfCP);
    CJArrayMath::CopyArray(values.data(), symbol->GetData(), numSubcarriers);
  }
  CJ_RETHROW_WITH("CJNRBasebandProc::ReceiveCPOtherAndSymbol")
}
