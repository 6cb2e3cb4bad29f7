// The 802.11a receiver manager on its own: rates, bursts, bits and the Eb/No table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "OFDMTestCaptures.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/ofdm/WLANaCodes.h"
#include "engine/CJWLANaRcvrMgr.h"
#include "support/WLANaBurstGenerator.h"

namespace {

std::vector<unsigned char> WLANaBitsOf(const CJChArrayTD& bits) {
  return {bits.GetData(), bits.GetData() + bits.GetNumPoints()};
}

class WLANaExamplePacket : public testing::TestWithParam<double> {};

}  // namespace

// The published example packet (100 bytes at 36 Mbit/s) at 20 MS/s as it is, at 40 MS/s through the
// half-band filter alone and at 30.72 MS/s resampled to 40 MS/s first.
TEST_P(WLANaExamplePacket, IsFoundAndDemodulatedAtTheBlocksRate) {
  const WLANaBurstGenerator tx(WLANA_RATE_36MBPS, WLANaBurstGenerator::ExamplePsdu(), 0x5D);
  const auto capture = WLANaCapture(tx, GetParam());
  CJWLANaRcvrMgr mgr;
  mgr.SetInputData(capture.get());
  mgr.ComputeAll();
  const CJWLANMeasResults& r = mgr.GetResults();
  EXPECT_TRUE(r.frameFound);
  EXPECT_TRUE(r.shortTSFound && r.longTSFound);
  EXPECT_EQ(r.bitRateCode, WLANA_RATE_36MBPS);
  EXPECT_EQ(r.modulationCode, WLANA_MOD_16QAM);
  EXPECT_EQ(r.numBits, 6 * 48 * 4);
  EXPECT_LT(r.avgEVMPercent, 2.0F);
  EXPECT_FLOAT_EQ(r.ebNodB, r.esNodB - 10.0F * std::log10(4.0F));
  EXPECT_NEAR(r.carrierFreqHz, 2.412e9 + 20.0e3, 500.0);
  EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 6 * 48);
  EXPECT_EQ(mgr.GetErrorVectors().GetNumPoints(), 6 * 48);
  EXPECT_EQ(mgr.GetEVM().GetTrace1().GetNumPoints(), 48);
  EXPECT_EQ(mgr.GetEVM().GetTrace2().GetNumPoints(), 48);
  EXPECT_EQ(mgr.GetEVM().GetSignalKind(), 1);
  EXPECT_DOUBLE_EQ(mgr.GetProcessed().GetSampleRate(), 20.0e6);
  EXPECT_EQ(mgr.GetUserBits().GetNumPoints(), 0);
  EXPECT_EQ(mgr.GetChannelBits().GetNumPoints(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, WLANaExamplePacket, testing::Values(20.0e6, 40.0e6, 30.72e6),
                         [](const testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param / 1e4));
                         });

// No block, an empty block, fewer than 400 samples or noise alone: no error and no frame.
TEST(CJWLANaRcvrMgr, FindsNothingWithoutError) {
  CJWLANaRcvrMgr mgr;
  mgr.ComputeAll();
  EXPECT_FALSE(mgr.GetResults().frameFound);
  mgr.SetInputData(MakeSnapshot(std::make_unique<CJCArrayTD>()));
  mgr.ComputeAll();
  EXPECT_FALSE(mgr.GetResults().frameFound);
  const WLANaBurstGenerator tx(WLANA_RATE_6MBPS, WLANaBurstGenerator::RandomPsdu(20, 3));
  const auto capture = WLANaCapture(tx, 20.0e6);
  const std::unique_ptr<CJCArrayTD> head = capture->MakeCopyOfSubset(0, 399);
  mgr.SetInputData(head.get());
  mgr.ComputeAll();
  EXPECT_FALSE(mgr.GetResults().frameFound);
  mgr.SetInputData(NoiseCapture(20000, 20.0e6).get());
  mgr.ComputeAll();
  EXPECT_EQ(mgr.GetResults(), CJWLANMeasResults{});
  EXPECT_EQ(mgr.GetSymbols().GetNumPoints(), 0);
}

// With BER on, the bits of the bit location come out at rate 1: the decoded (still scrambled) DATA
// field or the channel bits in transmission order.
TEST(CJWLANaRcvrMgr, CopiesOutTheBitsOfTheBitLocation) {
  const WLANaBurstGenerator tx(WLANA_RATE_12MBPS, WLANaBurstGenerator::RandomPsdu(200, 9), 0x2B);
  const auto capture = WLANaCapture(tx, 20.0e6);
  CJWLANaRcvrMgr mgr;
  CJWLANaRcvrMgrSettings s;
  s.valid = s.berOn = true;
  s.berBitLocation = CJWLANaRcvrMgrSettings::kBERUserBits;
  mgr.SetSettings(s);
  mgr.SetInputData(capture.get());
  mgr.ComputeAll();
  EXPECT_EQ(WLANaBitsOf(mgr.GetUserBits()), tx.GetScrambledBits());
  EXPECT_DOUBLE_EQ(mgr.GetUserBits().GetSampleRate(), 1.0);
  EXPECT_EQ(mgr.GetChannelBits().GetNumPoints(), 0);
  s.berBitLocation = CJWLANaRcvrMgrSettings::kBERChannelBits;
  mgr.SetSettings(s);
  mgr.ComputeAll();
  EXPECT_EQ(WLANaBitsOf(mgr.GetChannelBits()), tx.GetInterleavedBits());
  EXPECT_EQ(mgr.GetUserBits().GetNumPoints(), 0);
}

TEST(CJWLANaRcvrMgr, BitsPerSubcarrierForEbNo) {
  const int expected[] = {0, 1, 2, 4, 6, 0};
  for (int code = 0; code <= 5; ++code) {
    EXPECT_EQ(CJWLANaRcvrMgr::BitsPerSubcarrier(code), expected[code]) << code;
  }
  EXPECT_EQ(CJWLANaRcvrMgr::BitsPerSubcarrier(-1), 0);
}
