/*
 * Checks the LTE baseband processor in both directions: symbol values become time samples on
 * transmit, and samples become values again on receive. A round trip alone would pass if both
 * directions shared one error, so each direction is also held against samples synthesised
 * independently from the subcarrier frequencies. A processor needs its LTE record before any other
 * call, and the record fixes the prefix lengths, the FFT length and the number of subcarriers a
 * symbol must have. The last test goes through the refusals, whose cases build on one another's
 * state.
 */
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "support/OFDMTestSignals.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEBasebandProc.h"
#include "demod/ofdm/CJLTEOFDMSymbol.h"
#include "demod/ofdm/CJLTESC_FDMASymbol.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

// The first subcarrier of the centred half-subcarrier grid.
double StartFreq(const CJLTE& lte) { return -0.5 * (lte.GetNumSubcarriers() - 1) * 15000.0; }

}  // namespace

// Every bandwidth: an OFDM symbol with its short prefix and an SC-FDMA symbol without one come back
// from their samples.
TEST(CJLTEBasebandProc, TransmitThenReceiveReturnsTheSymbol) {
  // One processor serves all bandwidths, so nothing of a wider or narrower setup may linger in it.
  // It is handed the address of a record that lives for one iteration, so SetLTE comes first in
  // each.
  CJLTEBasebandProc proc;
  for (int bw = LTE_BW_1_4MHZ; bw <= LTE_BW_20MHZ; ++bw) {
    SCOPED_TRACE(testing::Message() << "bandwidth " << bw);
    CJLTE lte;
    lte.Initialize(LTE_SIGNAL_PDSCH, bw, CP_NORMAL, LTE_MOD_64QAM);
    proc.SetLTE(&lte);
    const int m = lte.GetNumSubcarriers();
    const std::vector<CJComplex> values = RandomComplex(m, bw);

    CJLTEOFDMSymbol ofdm;
    ofdm.Set(values.data(), m);
    proc.TransmitPrefixAndSymbol(&ofdm);
    // With the normal prefix this is 144 + 2048 = 2192 samples. It is asserted because the receive
    // call below takes this count as its input length.
    ASSERT_EQ(proc.GetNumOutputPoints(), lte.GetOtherCPLength() + lte.GetFFTLength());
    // The received symbol starts empty; the receive call has to give it its size as well as its
    // values.
    CJLTEOFDMSymbol ofdmReceived;
    // Index 1 selects the 144-sample prefix that was transmitted. Index 0 would assume 160 samples
    // and start its window at 80 instead of 72, which turns the phase of each subcarrier by a
    // different amount.
    proc.ReceivePrefixAndSymbol(proc.GetOutputData(), proc.GetNumOutputPoints(), 1, &ofdmReceived);
    EXPECT_LE(RelativeRmsError(ofdmReceived.GetValues(), Wide(values)), 1e-4);

    CJLTESC_FDMASymbol scfdma;
    scfdma.Set(values.data(), m);
    proc.TransmitSymbol(&scfdma);
    // No prefix here: the output is the 2048 useful samples alone, which is also the least that
    // ReceiveSymbol accepts.
    ASSERT_EQ(proc.GetNumOutputPoints(), lte.GetFFTLength());
    CJLTESC_FDMASymbol scfdmaReceived;
    proc.ReceiveSymbol(proc.GetOutputData(), proc.GetNumOutputPoints(), &scfdmaReceived);
    EXPECT_LE(RelativeRmsError(scfdmaReceived.GetValues(), Wide(values)), 1e-4);
  }
}

// Both transmit forms against the symbol written from its definition.
TEST(CJLTEBasebandProc, TransmitMatchesTheDefinitionOfTheSymbol) {
  CJLTEBasebandProc proc;
  // The narrowest and the widest allocation, 72 and 1200 subcarriers, in the same 2048-point
  // transform.
  for (const int bw : {LTE_BW_1_4MHZ, LTE_BW_20MHZ}) {
    SCOPED_TRACE(testing::Message() << "bandwidth " << bw);
    CJLTE lte;
    lte.Initialize(LTE_SIGNAL_PUSCH, bw, CP_NORMAL, LTE_MOD_QPSK);
    proc.SetLTE(&lte);
    const int m = lte.GetNumSubcarriers();
    const std::vector<CJComplex> values = RandomComplex(m, 40 + bw);
    const int cp = lte.GetOtherCPLength();
    // The subcarriers lie symmetrically about zero with none on it: for 72 of them the first is at
    // -0.5 x 71 x 15000 = -532500 Hz. The prefix length is passed so that the useful part begins
    // at sample cp.
    const std::vector<std::complex<double>> withPrefix = SynthesiseSymbol(
        values, StartFreq(lte), 15000.0, lte.GetSampleRate(), cp, cp + lte.GetFFTLength());

    CJLTEOFDMSymbol ofdm;
    ofdm.Set(values.data(), m);
    proc.TransmitPrefixAndSymbol(&ofdm);
    // The output is compared in place in the processor, so this has to come before the next
    // transmit.
    EXPECT_LE(RelativeRmsError({proc.GetOutputData(), withPrefix.size()}, withPrefix), 1e-4);

    CJLTESC_FDMASymbol scfdma;
    scfdma.Set(values.data(), m);
    proc.TransmitSymbol(&scfdma);
    // The same values give the same useful samples in either symbol kind, so the expected SC-FDMA
    // output is the OFDM one without its first 144 samples.
    const std::vector<std::complex<double>> useful(withPrefix.begin() + cp, withPrefix.end());
    EXPECT_LE(RelativeRmsError({proc.GetOutputData(), useful.size()}, useful), 1e-4);
  }
}

// The receive window starts half a prefix into the symbol: 80 samples for symbol 0 and 72 for the
// others with the normal prefix, 256 for every symbol with the extended one; both symbol kinds.
TEST(CJLTEBasebandProc, ReceivesEachSymbolBehindItsOwnPrefix) {
  struct Case {
    int cpType;
    int symbolIndex;
    // Full prefix length in samples; the receiver is not told it and must derive it from the
    // record and the symbol index.
    int prefix;
  };
  const Case cases[] = {
      {CP_NORMAL, 0, 160},   {CP_NORMAL, 1, 144},   {CP_NORMAL, 6, 144},
      {CP_EXTENDED, 0, 512}, {CP_EXTENDED, 3, 512},
  };
  CJLTEBasebandProc proc;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "CP " << c.cpType << " symbol " << c.symbolIndex);
    CJLTE lte;
    lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_3MHZ, c.cpType, LTE_MOD_QPSK);
    proc.SetLTE(&lte);
    const std::vector<CJComplex> values = RandomComplex(lte.GetNumSubcarriers(), 7);
    // Only half the prefix needs to be present after the given start.
    const int count = c.prefix / 2 + lte.GetFFTLength();
    // The buffer holds the whole symbol, 144 + 2048 = 2192 samples for index 1, while count admits
    // only 72 + 2048 = 2120. The refusal below therefore comes from the count, and no call reads
    // past the buffer.
    const std::vector<CJComplex> samples = ToSamples(SynthesiseSymbol(
        values, StartFreq(lte), 15000.0, lte.GetSampleRate(), c.prefix, c.prefix + 2048));

    CJLTEOFDMSymbol ofdm;
    proc.ReceivePrefixAndSymbol(samples.data(), count, c.symbolIndex, &ofdm);
    EXPECT_LE(RelativeRmsError(ofdm.GetValues(), Wide(values)), 1e-4);
    CJLTESC_FDMASymbol scfdma;
    proc.ReceivePrefixAndSymbol(samples.data(), count, c.symbolIndex, &scfdma);
    EXPECT_LE(RelativeRmsError(scfdma.GetValues(), Wide(values)), 1e-4);
    // One sample fewer leaves the window incomplete, which shows that count is the exact minimum.
    EXPECT_THROW(proc.ReceivePrefixAndSymbol(samples.data(), count - 1, c.symbolIndex, &ofdm),
                 CJError);
  }
}

TEST(CJLTEBasebandProc, RefusesBadInput) {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK);
  CJLTEBasebandProc proc;
  CJLTESC_FDMASymbol scfdma;
  CJLTEOFDMSymbol ofdm;
  // One whole symbol 0 with its normal prefix: 160 + 2048 samples.
  const std::vector<CJComplex> samples(2208);
  const CJComplex* const data = samples.data();
  const std::string transmitSC = "CJLTEBasebandProc::TransmitSymbol\n";
  const std::string transmitOFDM = "CJLTEBasebandProc::TransmitPrefixAndSymbol\n";
  const std::string receivePrefix = "CJLTEBasebandProc::ReceivePrefixAndSymbol\n";
  const std::string receive = "CJLTEBasebandProc::ReceiveSymbol\n";
  // The order matters: the first case needs a processor without a record, the second sets it for
  // all that follow, and the empty-symbol cases must run before SetSize. Neither 84 nor 12 matches
  // the 72 subcarriers of this bandwidth, and 80 + 2047 is one sample short of the window for
  // symbol 0.
  const ExpectedError cases[] = {
      {"no record", [&] { proc.TransmitSymbol(&scfdma); }, 0, "Null pointer to LTE Info object.",
       transmitSC},
      {"null SC-FDMA", [&] { proc.SetLTE(&lte), proc.TransmitSymbol(nullptr); }, 0,
       "Null pointer to input SC_FDMA symbol.", transmitSC},
      {"empty SC-FDMA", [&] { proc.TransmitSymbol(&scfdma); }, 0,
       "Null pointer to SC_FDMA symbol data.", transmitSC},
      {"SC-FDMA size", [&] { scfdma.SetSize(84), proc.TransmitSymbol(&scfdma); }, 0,
       "Invalid size for an SC-FDMA symbol.", transmitSC},
      {"null OFDM", [&] { proc.TransmitPrefixAndSymbol(nullptr); }, 0,
       "Null pointer to input OFDM symbol.", transmitOFDM},
      {"empty OFDM", [&] { proc.TransmitPrefixAndSymbol(&ofdm); }, 0,
       "Null pointer to OFDM symbol data.", transmitOFDM},
      {"OFDM size", [&] { ofdm.SetSize(12, 5), proc.TransmitPrefixAndSymbol(&ofdm); }, 0,
       "Invalid size for an OFDM symbol.", transmitOFDM},
      {"null samples", [&] { proc.ReceivePrefixAndSymbol(nullptr, 2208, 0, &ofdm); }, 0,
       "Null pointer to input data.", receivePrefix},
      {"no samples", [&] { proc.ReceivePrefixAndSymbol(data, 0, 0, &scfdma); }, 0,
       "Invalid number of input points.", receivePrefix},
      {"null SC-FDMA in",
       [&] {
         // A bare nullptr would fit both overloads and not compile; the cast picks the symbol
         // kind, and with it the expected message.
         proc.ReceivePrefixAndSymbol(data, 2208, 0, static_cast<CJLTESC_FDMASymbol*>(nullptr));
       },
       0, "Null pointer to input SC_FDMA symbol.", receivePrefix},
      {"null OFDM in",
       [&] { proc.ReceivePrefixAndSymbol(data, 2208, 0, static_cast<CJLTEOFDMSymbol*>(nullptr)); },
       0, "Null pointer to input OFDM symbol.", receivePrefix},
      {"symbol 0 short", [&] { proc.ReceivePrefixAndSymbol(data, 80 + 2047, 0, &ofdm); }, 0,
       "Not enough input points.", receivePrefix},
      {"null samples", [&] { proc.ReceiveSymbol(nullptr, 2048, &scfdma); }, 0,
       "Null pointer to input data.", receive},
      {"short", [&] { proc.ReceiveSymbol(data, 2047, &scfdma); }, 0, "Not enough input points.",
       receive},
      {"null symbol", [&] { proc.ReceiveSymbol(data, 2048, nullptr); }, 0,
       "Null pointer to input SC_FDMA symbol.", receive},
  };
  ExpectErrors(cases);
}
