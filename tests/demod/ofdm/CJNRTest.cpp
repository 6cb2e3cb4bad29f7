#include <gtest/gtest.h>

#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"

namespace {

// The numerology of TS 38.211 (4.1, 5.3.1), written out independently: Tc = 1 / (480 kHz x 4096),
// kappa = 64; N_u = 2048 kappa 2^-mu; normal prefix 144 kappa 2^-mu, plus 16 kappa for symbols 0
// and 7 x 2^mu of each half subframe; extended prefix 512 kappa 2^-mu. Symbol l of a subframe.
struct StandardNumerology {
  int mu;
  bool extended;

  [[nodiscard]] int FFTLength() const { return 2048 * 64 / (1 << mu); }
  [[nodiscard]] int PrefixLength(int l) const {
    if (extended) return 512 * 64 / (1 << mu);
    const bool longPrefix = l % (7 << mu) == 0;
    return 144 * 64 / (1 << mu) + (longPrefix ? 16 * 64 : 0);
  }
  [[nodiscard]] int SymbolsPerSlot() const { return extended ? 12 : 14; }
  // The first slot of a subframe, which begins with the long-prefix symbol.
  [[nodiscard]] int FirstSlotLength() const {
    int total = 0;
    for (int l = 0; l < SymbolsPerSlot(); ++l) total += PrefixLength(l) + FFTLength();
    return total;
  }
};

}  // namespace

// Every spacing and prefix the record accepts against the 38.211 formulas and the resource-block
// limits of the receiver.
TEST(CJNR, NumerologyFollowsTheStandardForEverySpacing) {
  struct Case {
    int scsType;
    int cpType;
    int maxRB;
    int defaultPUSCHRB;
    int defaultPDSCHRB;
  };
  const Case cases[] = {
      {NR_SCS_15KHZ, CP_NORMAL, 275, 270, 275},  {NR_SCS_30KHZ, CP_NORMAL, 275, 270, 275},
      {NR_SCS_60KHZ, CP_NORMAL, 275, 270, 275},  {NR_SCS_60KHZ, CP_EXTENDED, 275, 270, 275},
      {NR_SCS_120KHZ, CP_NORMAL, 275, 270, 275}, {NR_SCS_240KHZ, CP_NORMAL, 138, 135, 138},
  };
  for (const Case& c : cases) {
    for (const int signalType : {NR_SIGNAL_PUSCH, NR_SIGNAL_PDSCH}) {
      SCOPED_TRACE(testing::Message()
                   << "spacing " << c.scsType << " CP " << c.cpType << " signal " << signalType);
      const StandardNumerology standard{c.scsType - 1, c.cpType == CP_EXTENDED};
      CJNR nr;
      nr.Initialize(signalType, c.scsType, c.cpType, NR_MOD_QPSK);
      EXPECT_DOUBLE_EQ(nr.GetSubcarrierSpacing(), 15000.0 * (1 << standard.mu));
      EXPECT_EQ(nr.GetFFTLength(), standard.FFTLength());
      // One sample per Tc, and one FFT length per subcarrier period.
      EXPECT_DOUBLE_EQ(nr.GetSampleRate(), 480e3 * 4096);
      EXPECT_DOUBLE_EQ(nr.GetFFTLength() * nr.GetSamplePeriod() * nr.GetSubcarrierSpacing(), 1.0);
      EXPECT_EQ(nr.GetFirstCPLength(), standard.PrefixLength(0));
      EXPECT_EQ(nr.GetOtherCPLength(), standard.PrefixLength(1));
      EXPECT_EQ(nr.GetFirstSymbolLength(), standard.PrefixLength(0) + standard.FFTLength());
      EXPECT_EQ(nr.GetOtherSymbolLength(), standard.PrefixLength(1) + standard.FFTLength());
      EXPECT_EQ(nr.GetSymbolsPerSlot(), standard.SymbolsPerSlot());
      EXPECT_EQ(nr.GetSlotLength(), standard.FirstSlotLength());
      if (!standard.extended) {
        EXPECT_EQ(nr.GetSecondLongCPSymbol(), 7 << standard.mu);
        EXPECT_EQ(standard.PrefixLength(nr.GetSecondLongCPSymbol()), nr.GetFirstCPLength());
      }
      EXPECT_EQ(nr.GetMinNumResourceBlocks(), 24);
      EXPECT_EQ(nr.GetMaxNumResourceBlocks(), c.maxRB);
      EXPECT_EQ(nr.GetNumPUSCHResourceBlocks(), c.defaultPUSCHRB);
      EXPECT_EQ(nr.GetNumPDSCHResourceBlocks(), c.defaultPDSCHRB);
      EXPECT_EQ(nr.GetNumPUSCHSubcarriers(), 12 * c.defaultPUSCHRB);
      EXPECT_EQ(nr.GetNumPDSCHSubcarriers(), 12 * c.defaultPDSCHRB);
      EXPECT_EQ(nr.GetNumSubcarriers(),
                12 * (signalType == NR_SIGNAL_PUSCH ? c.defaultPUSCHRB : c.defaultPDSCHRB));
      EXPECT_EQ(nr.GetSignalType(), signalType);
      EXPECT_EQ(nr.GetSubcarrierSpacingType(), c.scsType);
      EXPECT_EQ(nr.GetCPType(), c.cpType);
      EXPECT_EQ(nr.GetModulationType(), NR_MOD_QPSK);
    }
  }
}

// The slot lengths as sample counts: 1 ms and 0.5 ms exactly at the two lowest spacings.
TEST(CJNR, SlotLengthsInSamples) {
  const int expected[] = {1966080, 983040, 492032, 246528, 123776};
  for (int scs = NR_SCS_15KHZ; scs <= NR_SCS_240KHZ; ++scs) {
    CJNR nr;
    nr.Initialize(NR_SIGNAL_PUSCH, scs, CP_NORMAL, NR_MOD_64QAM);
    EXPECT_EQ(nr.GetSlotLength(), expected[scs - 1]) << "spacing " << scs;
  }
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_60KHZ, CP_EXTENDED, NR_MOD_64QAM);
  EXPECT_EQ(nr.GetSlotLength(), 491520);
}

TEST(CJNR, NewRecordIsEmptyButForTheRate) {
  const CJNR nr;
  EXPECT_DOUBLE_EQ(nr.GetSampleRate(), 1.96608e9);
  EXPECT_DOUBLE_EQ(nr.GetSamplePeriod(), 1.0 / 1.96608e9);
  EXPECT_EQ(nr.GetFFTLength(), 0);
  EXPECT_EQ(nr.GetNumSubcarriers(), 0);
  EXPECT_EQ(nr.GetNumResourceBlocks(), 0);
  EXPECT_FALSE(nr.precoderOn);
  EXPECT_DOUBLE_EQ(nr.pointAHz, 0.0);
}

TEST(CJNR, ResourceBlocksAreClampedToTheSpacingsLimits) {
  struct Case {
    int scsType;
    int signalType;
    int requested;
    int expected;
  };
  const Case cases[] = {
      {NR_SCS_15KHZ, NR_SIGNAL_PUSCH, 0, 24},     {NR_SCS_15KHZ, NR_SIGNAL_PDSCH, 300, 275},
      {NR_SCS_240KHZ, NR_SIGNAL_PUSCH, 300, 138}, {NR_SCS_30KHZ, NR_SIGNAL_PDSCH, 51, 51},
      {NR_SCS_120KHZ, NR_SIGNAL_PUSCH, -5, 24},   {NR_SCS_240KHZ, NR_SIGNAL_PDSCH, 24, 24},
  };
  for (const Case& c : cases) {
    CJNR nr;
    nr.Initialize(c.signalType, c.scsType, CP_NORMAL, NR_MOD_16QAM);
    nr.SetNumResourceBlocks(c.requested);
    EXPECT_EQ(nr.GetNumResourceBlocks(), c.expected) << c.requested;
    EXPECT_EQ(nr.GetNumPUSCHResourceBlocks(), c.expected);
    EXPECT_EQ(nr.GetNumPDSCHResourceBlocks(), c.expected);
    EXPECT_EQ(nr.GetNumPUSCHSubcarriers(), 12 * c.expected);
    EXPECT_EQ(nr.GetNumPDSCHSubcarriers(), 12 * c.expected);
    EXPECT_EQ(nr.GetNumSubcarriers(), 12 * c.expected);
  }
}

TEST(CJNR, RefusesUnknownCodes) {
  CJNR nr;
  const char* trail = "CJNR::Initialize\n";
  const ExpectedError cases[] = {
      {"signal 0", [&] { nr.Initialize(0, 1, 1, 2); }, 0, "Unknown signal type.", trail},
      {"signal 3", [&] { nr.Initialize(3, 1, 1, 2); }, 0, "Unknown signal type.", trail},
      {"spacing 0", [&] { nr.Initialize(1, 0, 1, 2); }, 0, "Unknown subcarrier spacing type.",
       trail},
      {"spacing 6", [&] { nr.Initialize(1, 6, 1, 2); }, 0, "Unknown subcarrier spacing type.",
       trail},
      {"CP 3", [&] { nr.Initialize(1, 1, 3, 2); }, 0, "Unknown cyclic prefix (CP) type.", trail},
      {"modulation 0", [&] { nr.Initialize(1, 1, 1, 0); }, 0, "Unknown modulation type.", trail},
      {"modulation 7", [&] { nr.Initialize(1, 1, 1, 7); }, 0, "Unknown modulation type.", trail},
      {"extended 15", [&] { nr.Initialize(1, 1, 2, 2); }, 0,
       "Extended cyclic prefix is not allowed for 15kHz subcarrier spacing.", trail},
      {"extended 30", [&] { nr.Initialize(1, 2, 2, 2); }, 0,
       "Extended cyclic prefix is not allowed for 30kHz subcarrier spacing.", trail},
      {"extended 120", [&] { nr.Initialize(1, 4, 2, 2); }, 0,
       "Extended cyclic prefix is not allowed for 120kHz subcarrier spacing.", trail},
      {"extended 240", [&] { nr.Initialize(1, 5, 2, 2); }, 0,
       "Extended cyclic prefix is not allowed for 240kHz subcarrier spacing.", trail},
  };
  ExpectErrors(cases);
  // The reserved modulation code passes the record; the receiver refuses it.
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_15KHZ, CP_NORMAL, NR_MOD_RESERVED);
  EXPECT_EQ(nr.GetModulationType(), NR_MOD_RESERVED);
}

TEST(CJNR, ResourceBlockLimitsNeedAValidSpacing) {
  CJNR nr;
  const ExpectedError cases[] = {
      {"set", [&] { nr.SetNumResourceBlocks(50); }, 0, "Unknown subcarrier spacing type.",
       "CJNR::GetMinNumResourceBlocks\nCJNR::SetNumResourceBlocks\n"},
      {"min", [&] { (void)nr.GetMinNumResourceBlocks(); }, 0, "Unknown subcarrier spacing type.",
       "CJNR::GetMinNumResourceBlocks\n"},
      {"max", [&] { (void)nr.GetMaxNumResourceBlocks(); }, 0, "Unknown subcarrier spacing type.",
       "CJNR::GetMaxNumResourceBlocks\n"},
  };
  ExpectErrors(cases);
}

// A refused extended prefix has already stored the codes and the spacing's FFT length, but keeps
// the prefix lengths of the last good configuration.
TEST(CJNR, RefusedExtendedPrefixKeepsThePrefixLengths) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_60KHZ, CP_NORMAL, NR_MOD_QPSK);
  EXPECT_THROW(nr.Initialize(NR_SIGNAL_PDSCH, NR_SCS_30KHZ, CP_EXTENDED, NR_MOD_QPSK), CJError);
  EXPECT_EQ(nr.GetSubcarrierSpacingType(), NR_SCS_30KHZ);
  EXPECT_EQ(nr.GetFFTLength(), 65536);
  EXPECT_EQ(nr.GetOtherCPLength(), 2304);
  EXPECT_EQ(nr.GetSlotLength(), 492032);
  // The second long-prefix symbol is not needed with equal prefixes and keeps its value.
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_60KHZ, CP_EXTENDED, NR_MOD_QPSK);
  EXPECT_EQ(nr.GetSecondLongCPSymbol(), 28);
  EXPECT_EQ(nr.GetFirstCPLength(), 8192);
  EXPECT_EQ(nr.GetOtherCPLength(), 8192);
}
