#include <gtest/gtest.h>

#include <vector>

#include "LTEReceiverHarness.h"
#include "support/LTETestSignals.h"
#include "support/OFDMTestSignals.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEPDSCHRcvr.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/TestSignals.h"

namespace {

struct Receiver : LTEReceiverHarness<CJLTEPDSCHRcvr> {
  Receiver(int bandwidthType, int cpType, int modulationType)
      : LTEReceiverHarness(LTE_SIGNAL_PDSCH, bandwidthType, cpType, modulationType,
                           LTE_EQ_REF_SEQ_ONLY) {}
};

// A data slot at the start of the block, then the PSS symbol.
std::vector<CJComplex> SlotThenPSS(const CJLTE& lte, std::uint32_t seed) {
  std::vector<CJComplex> samples = BuildLTEPDSCHSlot(lte, seed);
  const std::vector<CJComplex> pss = BuildLTEPSSSymbol(lte);
  samples.insert(samples.end(), pss.begin(), pss.end());
  return samples;
}

}  // namespace

// With the PSS in the block every symbol of the slot at its start is measured: 7 with the normal
// prefix, 6 with the extended one. The equaliser type changes nothing (an unknown one becomes 0).
TEST(CJLTEPDSCHRcvr, MeasuresEverySymbolOfTheFirstSlot) {
  const LTESlotCase cases[] = {
      {LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, 5, LTE_EQ_WHOLE_SLOT},
      {LTE_BW_1_4MHZ, CP_EXTENDED, LTE_MOD_16QAM, LTE_EQ_REF_SEQ_ONLY, LTE_EQ_REF_SEQ_ONLY},
      {LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_64QAM, LTE_EQ_WHOLE_SLOT, LTE_EQ_WHOLE_SLOT}};
  for (const LTESlotCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bandwidth " << c.bandwidthType << " CP " << c.cpType
                                    << " modulation " << c.modulationType);
    Receiver r(c.bandwidthType, c.cpType, c.modulationType);
    r.rcvr.SetEqualizationType(c.eqType);
    r.Run(SlotThenPSS(r.lte, 4));
    EXPECT_EQ(r.rcvr.GetEqualizationType(), c.expectedEqType);
    ASSERT_TRUE(r.rcvr.GetReferenceFound());
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 1);
    EXPECT_LT(r.rcvr.GetEVMPercent(), 0.3f);
    EXPECT_GT(r.rcvr.GetSignalToErrordB(), 50.0f);
    const int m = r.lte.GetNumSubcarriers();
    EXPECT_EQ(r.rcvr.GetErrorVectors().GetNumPoints(), r.lte.GetSymbolsPerSlot() * m);
    EXPECT_EQ(r.rcvr.GetCorrectedSymbols().GetNumPoints(), r.lte.GetSymbolsPerSlot() * m);
    EXPECT_EQ(r.rcvr.GetSubcarrierStats().GetRMSEVMPercent().GetNumPoints(), m);
    // The strongest lag is the PSS symbol's first prefix sample, right after the slot.
    const CJArrayStore<float>& magnitudes = r.rcvr.GetCorrelationMagnitudes();
    int best = 0;
    for (int k = 1; k < magnitudes.Size(); ++k)
      if (magnitudes.Data()[k] > magnitudes.Data()[best]) best = k;
    EXPECT_EQ(best, r.lte.GetSlotLength());
  }
}

// The reference is the PSS on the centre subcarriers (5 .. 66 of 72, 569 .. 630 of 1200) behind the
// other prefix.
TEST(CJLTEPDSCHRcvr, ReferenceIsThePSSOnTheCentreSubcarriers) {
  for (const int bw : {LTE_BW_1_4MHZ, LTE_BW_20MHZ}) {
    SCOPED_TRACE(testing::Message() << "bandwidth " << bw);
    Receiver r(bw, CP_NORMAL, LTE_MOD_QPSK);
    r.Run(std::vector<CJComplex>(3000));
    EXPECT_FALSE(r.rcvr.GetReferenceFound());
    const std::vector<CJComplex> expected = BuildLTEPSSSymbol(r.lte);
    ASSERT_EQ(r.rcvr.GetReferenceSymbol().Size(), static_cast<int>(expected.size()));
    EXPECT_LE(RelativeRmsError(r.rcvr.GetReferenceSymbol().View(), Wide(expected)), 1e-4);
  }
}

// A block with the PSS but shorter than a slot finds it and measures nothing, reading nothing past
// its end; a slot without the PSS measures nothing either. Neither is an error.
TEST(CJLTEPDSCHRcvr, ShortBlockOrNoPSSMeasuresNothing) {
  Receiver r(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK);
  std::vector<CJComplex> shortBlock = BuildLTEPSSSymbol(r.lte);
  const std::vector<CJComplex> slot = BuildLTEPDSCHSlot(r.lte, 6);
  shortBlock.insert(shortBlock.end(), slot.begin(), slot.begin() + 6000);
  r.Run(shortBlock);
  EXPECT_TRUE(r.rcvr.GetReferenceFound());
  EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 0);
  EXPECT_EQ(r.rcvr.GetEVMPercent(), 0.0f);
  EXPECT_EQ(r.rcvr.GetSignalToErrordB(), 0.0f);
  EXPECT_EQ(r.rcvr.GetCorrectedSymbols().GetNumPoints(), 0);

  r.Run(slot);
  EXPECT_FALSE(r.rcvr.GetReferenceFound());
  EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 0);
}
