#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "support/OFDMTestSignals.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRBasebandProc.h"
#include "demod/ofdm/CJNROFDMSymbol.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

struct Config {
  int scsType;
  int cpType;
  int numRB;
  bool autoPointA;  // centre the allocation with its half-subcarrier offset
  double pointAHz;  // otherwise
};

void Configure(CJNR& nr, const Config& c) {
  nr.Initialize(NR_SIGNAL_PUSCH, c.scsType, c.cpType, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(c.numRB);
  nr.pointAHz = c.autoPointA ? -(6.0 * c.numRB - 0.5) * nr.GetSubcarrierSpacing() : c.pointAHz;
}

testing::Message Describe(const Config& c) {
  return testing::Message() << "spacing " << c.scsType << " CP " << c.cpType << " RB " << c.numRB
                            << " point A " << (c.autoPointA ? "auto" : "") << c.pointAHz;
}

}  // namespace

// A symbol transmitted with its short prefix and received from the first sample of that prefix
// comes back, wherever point A puts the allocation.
TEST(CJNRBasebandProc, TransmitThenReceiveReturnsTheSymbol) {
  const Config configs[] = {
      {NR_SCS_15KHZ, CP_NORMAL, 24, true, 0.0},
      {NR_SCS_15KHZ, CP_NORMAL, 275, true, 0.0},
      {NR_SCS_30KHZ, CP_NORMAL, 51, false, -7.3e6 + 1234.5},
      {NR_SCS_60KHZ, CP_EXTENDED, 24, false, 10e6},
      {NR_SCS_120KHZ, CP_NORMAL, 66, true, 0.0},
      {NR_SCS_240KHZ, CP_NORMAL, 138, false, -200e6},
  };
  CJNRBasebandProc proc;
  for (const Config& c : configs) {
    SCOPED_TRACE(Describe(c));
    CJNR nr;
    Configure(nr, c);
    proc.SetNR(&nr);
    CJNROFDMSymbol sent;
    const std::vector<CJComplex> values = RandomComplex(nr.GetNumSubcarriers(), c.numRB);
    sent.Set(values.data(), nr.GetNumSubcarriers());
    proc.TransmitPrefixAndSymbol(&sent);
    ASSERT_EQ(proc.GetNumOutputPoints(), nr.GetOtherSymbolLength());

    CJNROFDMSymbol received;
    proc.ReceiveCPOtherAndSymbol(proc.GetOutputData(), proc.GetNumOutputPoints(), &received);
    ASSERT_EQ(received.GetNumElements(), nr.GetNumSubcarriers());
    EXPECT_LE(RelativeRmsError(received.GetValues(), Wide(values)), 1e-4);
  }
}

// Both directions against the symbol written from its definition: subcarrier k at point A + k x
// spacing, time 0 at the end of the prefix.
TEST(CJNRBasebandProc, MatchesTheDefinitionOfTheSymbol) {
  const Config configs[] = {
      {NR_SCS_120KHZ, CP_NORMAL, 24, false, -13.7e6},
      {NR_SCS_60KHZ, CP_EXTENDED, 30, false, 2.5e6 + 300.0},
  };
  CJNRBasebandProc proc;
  for (const Config& c : configs) {
    SCOPED_TRACE(Describe(c));
    CJNR nr;
    Configure(nr, c);
    proc.SetNR(&nr);
    const std::vector<CJComplex> values = RandomComplex(nr.GetNumSubcarriers(), 17);
    const std::vector<std::complex<double>> expected =
        SynthesiseSymbol(values, nr.pointAHz, nr.GetSubcarrierSpacing(), nr.GetSampleRate(),
                         nr.GetOtherCPLength(), nr.GetOtherSymbolLength());

    CJNROFDMSymbol symbol;
    symbol.Set(values.data(), nr.GetNumSubcarriers());
    proc.TransmitPrefixAndSymbol(&symbol);
    EXPECT_LE(RelativeRmsError({proc.GetOutputData(), expected.size()}, expected), 1e-4);

    const std::vector<CJComplex> samples = ToSamples(expected);
    CJNROFDMSymbol received;
    proc.ReceiveCPOtherAndSymbol(samples.data(), static_cast<int>(samples.size()), &received);
    EXPECT_LE(RelativeRmsError(received.GetValues(), Wide(values)), 1e-4);
  }
}

TEST(CJNRBasebandProc, RefusesBadInput) {
  CJNR nr;
  Configure(nr, {NR_SCS_120KHZ, CP_NORMAL, 24, true, 0.0});
  CJNRBasebandProc proc;
  CJNROFDMSymbol symbol;
  const std::vector<CJComplex> samples(static_cast<std::size_t>(nr.GetOtherSymbolLength()));
  const int count = nr.GetOtherSymbolLength();
  const char* transmit = "CJNRBasebandProc::TransmitPrefixAndSymbol\n";
  const char* receive = "CJNRBasebandProc::ReceiveCPOtherAndSymbol\n";
  const ExpectedError cases[] = {
      {"no record", [&] { proc.TransmitPrefixAndSymbol(&symbol); }, 0,
       "Null pointer to NR configuration object.", transmit},
      {"null symbol", [&] { proc.SetNR(&nr), proc.TransmitPrefixAndSymbol(nullptr); }, 0,
       "Null pointer to input OFDM symbol.", transmit},
      {"empty symbol", [&] { proc.TransmitPrefixAndSymbol(&symbol); }, 0,
       "Null pointer to OFDM symbol data.", transmit},
      {"wrong size", [&] { symbol.SetSize(300), proc.TransmitPrefixAndSymbol(&symbol); }, 0,
       "Invalid size for an OFDM symbol.", transmit},
      {"null samples", [&] { proc.ReceiveCPOtherAndSymbol(nullptr, count, &symbol); }, 0,
       "Null pointer to input data.", receive},
      {"no samples", [&] { proc.ReceiveCPOtherAndSymbol(samples.data(), 0, &symbol); }, 0,
       "Invalid number of input points.", receive},
      {"null symbol", [&] { proc.ReceiveCPOtherAndSymbol(samples.data(), count, nullptr); }, 0,
       "Null pointer to input OFDM symbol.", receive},
      {"short", [&] { proc.ReceiveCPOtherAndSymbol(samples.data(), count - 1, &symbol); }, 0,
       "Not enough input points.", receive},
  };
  ExpectErrors(cases);
}
