/*
 * Checks the LTE record that the processor and receivers take their dimensions from: Initialize
 * turns four codes into sample counts and subcarrier counts, read back through getters. The first
 * test covers each combination of bandwidth, prefix and signal type, the second the refusal of
 * unknown codes.
 */
#include <gtest/gtest.h>

#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"

// Every bandwidth and prefix against TS 36.211 (4, 5.6, 6.12): Ts = 1 / (15000 x 2048), a slot of
// 15360 Ts and a frame of 307200 Ts; N_CP = 160 Ts for symbol 0 and 144 Ts for the others (normal),
// 512 Ts for all (extended); 7 or 6 symbols of 2048 Ts fill the slot exactly.
TEST(CJLTE, NumerologyFollowsTheStandardForEveryBandwidth) {
  // Indexed by bandwidth code less one, so the codes must run from 1 to 6 without a gap.
  const int resourceBlocks[] = {6, 15, 25, 50, 75, 100};
  for (int bw = LTE_BW_1_4MHZ; bw <= LTE_BW_20MHZ; ++bw) {
    for (const int cp : {CP_NORMAL, CP_EXTENDED}) {
      for (const int signal : {LTE_SIGNAL_PUSCH, LTE_SIGNAL_PDSCH}) {
        SCOPED_TRACE(testing::Message() << "bandwidth " << bw << " CP " << cp);
        CJLTE lte;
        lte.Initialize(signal, bw, cp, LTE_MOD_16QAM);
        const bool extended = cp == CP_EXTENDED;
        // 30.72 MHz at each bandwidth: a narrow allocation fills fewer subcarriers but keeps the
        // rate and the FFT length.
        EXPECT_DOUBLE_EQ(lte.GetSampleRate(), 15000.0 * 2048);
        EXPECT_EQ(lte.GetFFTLength(), 2048);
        EXPECT_EQ(lte.GetFirstCPLength(), extended ? 512 : 160);
        EXPECT_EQ(lte.GetOtherCPLength(), extended ? 512 : 144);
        EXPECT_EQ(lte.GetSymbolsPerSlot(), extended ? 6 : 7);
        EXPECT_EQ(lte.GetSlotLength(), 15360);
        EXPECT_EQ(lte.GetFrameLength(), 307200);
        // Normal: 160 + 7 x 2048 + 6 x 144 = 15360. Extended: 512 + 6 x 2048 + 5 x 512 = 15360.
        EXPECT_EQ(lte.GetFirstCPLength() + lte.GetSymbolsPerSlot() * lte.GetFFTLength() +
                      (lte.GetSymbolsPerSlot() - 1) * lte.GetOtherCPLength(),
                  lte.GetSlotLength());
        // Counted from zero, so the fourth of 7 symbols or the third of 6, and the same for both
        // signal types.
        EXPECT_EQ(lte.GetDMRSSymbolIndex(), extended ? 2 : 3);
        EXPECT_EQ(lte.GetSubcarriersPerResourceBlock(), 12);
        EXPECT_EQ(lte.GetNumResourceBlocks(), resourceBlocks[bw - 1]);
        EXPECT_EQ(lte.GetNumSubcarriers(), 12 * resourceBlocks[bw - 1]);
        EXPECT_EQ(lte.GetSignalType(), signal);
        EXPECT_EQ(lte.GetBandwidthType(), bw);
        EXPECT_EQ(lte.GetCPType(), cp);
        EXPECT_EQ(lte.GetModulationType(), LTE_MOD_16QAM);
      }
    }
  }
}

TEST(CJLTE, RefusesUnknownCodesAndKeepsTheLastGoodConfiguration) {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK);
  const char* trail = "CJLTE::Initialize\n";
  // Each case puts one code out of range, so the message shows which check refused it. Bandwidth
  // is tried just below and just above its range.
  const ExpectedError cases[] = {
      {"signal 0", [&] { lte.Initialize(0, 6, 2, 4); }, 0, "Unknown signal type.", trail},
      {"bandwidth 0", [&] { lte.Initialize(2, 0, 2, 4); }, 0, "Unknown bandwidth type.", trail},
      {"bandwidth 7", [&] { lte.Initialize(2, 7, 2, 4); }, 0, "Unknown bandwidth type.", trail},
      {"CP 0", [&] { lte.Initialize(2, 6, 0, 4); }, 0, "Unknown cyclic prefix (CP) type.", trail},
      {"modulation 1", [&] { lte.Initialize(2, 6, 2, 1); }, 0,
       "Invalid modulation for the type of signal.", trail},
      {"modulation 5", [&] { lte.Initialize(1, 1, 1, 5); }, 0,
       "Invalid modulation for the type of signal.", trail},
  };
  ExpectErrors(cases);
  // Read after all six refusals on the same record. The subcarrier count, 12 x 6 = 72, is derived
  // rather than passed in, so it shows that the computed figures still agree with the stored
  // codes.
  EXPECT_EQ(lte.GetSignalType(), LTE_SIGNAL_PUSCH);
  EXPECT_EQ(lte.GetBandwidthType(), LTE_BW_1_4MHZ);
  EXPECT_EQ(lte.GetCPType(), CP_NORMAL);
  EXPECT_EQ(lte.GetModulationType(), LTE_MOD_QPSK);
  EXPECT_EQ(lte.GetNumSubcarriers(), 72);
}
