#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJBTRcvr.h"
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"
#include "support/AwgnSource.h"
#include "support/BluetoothPackets.h"
#include "support/ErrorExpectations.h"

namespace {

constexpr int kBasicRate = 1;
constexpr int kEnhancedRate = 2;
constexpr int kLowEnergy = 4;

// Runs a fresh receiver over the packet.
std::unique_ptr<CJBTRcvr> Receive(const CJCArrayTD &block) {
  auto rcvr = std::make_unique<CJBTRcvr>();
  rcvr->SetInputData(&block);
  rcvr->ComputeAll();
  return rcvr;
}

}  // namespace

TEST(CJBTRcvr, BasicRatePacketOnChannel39) {
  for (const bool whitening : {false, true}) {
    BtPacketSettings settings;  // DH1 at 2441 MHz in a 20 MHz capture centred at 2440 MHz
    settings.whitening = whitening;
    const BtPacket packet(settings);
    const auto rcvr = Receive(packet.block);
    const CJBTMeasResults &r = rcvr->GetBTResults();
    EXPECT_EQ(rcvr->GetCarrierFrequency(), 2441e6) << whitening;
    EXPECT_EQ(rcvr->GetChannelOffset(), -1e6) << whitening;
    EXPECT_EQ(r.channel, 39) << whitening;
    EXPECT_EQ(r.version, kBasicRate) << whitening;
    EXPECT_EQ(r.decoderValue, packet.syncWord) << whitening;
    // The TYPE bits as sent: 4 (DH1) without whitening.
    EXPECT_EQ(r.decoderCount, whitening ? packet.typeOnAir : 4) << whitening;
    EXPECT_TRUE(r.clockFound);
    EXPECT_NEAR(r.symbolRateSps, 1e6, 1e3) << whitening;
    EXPECT_TRUE(r.demodulated);
    EXPECT_EQ(r.headerSymbolType, 15);
    // The frequency converter averages the frequency over its smoothing length (7/8 of a symbol
    // at 8 MHz), which lowers the deviation at the symbol instants by about 12 %; the kit's
    // noiseless figure averaged the same way is the reference.
    const double averagingSec = CJFSKConvertToFrequency::SmoothingPoints(8e6, 1e6) / 8e6;
    const double reference = packet.MeanAbsFrequencyHz(averagingSec);
    EXPECT_NEAR(r.freqDeviationHz, reference, 0.03 * reference) << whitening;
    // The Gaussian pulses leave intersymbol spread of about 15 % of the deviation.
    EXPECT_LT(r.freqErrorHz, 0.2 * r.freqDeviationHz);
    EXPECT_NEAR(r.carrierFreqHz, 2441e6, 5e3);
    // Every bit but at most the last, whose frequency falls with the ramp-down.
    EXPECT_NEAR(r.numFSKBits, static_cast<int>(packet.gfskBits.size()), 1);
    EXPECT_EQ(rcvr->GetHeaderDecisions().GetNumPoints(), r.numFSKBits);
    EXPECT_TRUE(rcvr->GetSpectrumResults().valid);
    EXPECT_GT(rcvr->GetBurstSpectrum().GetNumPoints(), 0);
    EXPECT_GT(rcvr->GetResampledSpectrum().GetNumPoints(), 0);
    EXPECT_EQ(rcvr->GetFilteredBurst().GetSampleRate(), 8e6);
    EXPECT_EQ(rcvr->GetHeaderSymbols().GetNumPoints(), r.numFSKBits);
  }
}

TEST(CJBTRcvr, LowEnergyPacketReportsItsOwnChannelAndAddress) {
  BtPacketSettings settings;
  settings.kind = BtPacketKind::LowEnergy;
  settings.modulationIndex = 0.5;
  settings.captureCenterHz = 2425e6;
  settings.channelHz = 2426e6;  // basic-rate channel 24
  const BtPacket packet(settings);
  const auto rcvr = Receive(packet.block);
  const CJBTMeasResults &r = rcvr->GetBTResults();
  EXPECT_EQ(r.version, kLowEnergy);
  EXPECT_EQ(r.channel, 12);
  EXPECT_EQ(static_cast<std::uint32_t>(r.decoderFlags), 0x8E89BED6U);
  EXPECT_EQ(r.decoderValue, 0U);
  EXPECT_EQ(r.decoderCount, 16);
}

TEST(CJBTRcvr, EnhancedRatePacketKeepsItsGfskPartForTheHeader) {
  BtPacketSettings settings;
  settings.kind = BtPacketKind::EnhancedRate;
  const BtPacket packet(settings);
  const auto rcvr = Receive(packet.block);
  const CJBTMeasResults &r = rcvr->GetBTResults();
  EXPECT_EQ(r.version, kEnhancedRate);
  EXPECT_EQ(r.decoderValue, packet.syncWord);
  EXPECT_EQ(r.decoderCount, packet.typeOnAir);
  // The resampled burst holds the whole packet at 8 MHz, the filtered burst only up to the end
  // of the guard.
  const double fs = rcvr->GetResampledBurst().GetSampleRate();
  EXPECT_EQ(fs, 8e6);
  const double wholeSec = (packet.burstEndSample - packet.burstFirstSample) / settings.sampleRateHz;
  const double gfskSec =
      (packet.gfskEndSample - packet.burstFirstSample) / settings.sampleRateHz + settings.guardSec;
  EXPECT_NEAR(rcvr->GetResampledBurst().GetNumPoints() / fs, wholeSec, 4e-6);
  EXPECT_NEAR(rcvr->GetFilteredBurst().GetNumPoints() / fs, gfskSec, 4e-6);
}

TEST(CJBTRcvr, AtEightMegahertzOnTheChannelNothingIsShiftedOrDecimated) {
  BtPacketSettings settings;
  settings.sampleRateHz = 8e6;
  settings.captureCenterHz = settings.channelHz = 2402e6;
  const BtPacket packet(settings);
  const auto rcvr = Receive(packet.block);
  const CJBTMeasResults &r = rcvr->GetBTResults();
  EXPECT_EQ(rcvr->GetChannelOffset(), 0.0);
  EXPECT_EQ(r.channel, 0);
  EXPECT_EQ(rcvr->GetResampledBurst().GetSampleRate(), 8e6);
  EXPECT_NEAR(rcvr->GetResampledBurst().GetNumPoints(),
              packet.burstEndSample - packet.burstFirstSample, 2 * 17);
  EXPECT_EQ(r.version, kBasicRate);
  EXPECT_EQ(r.decoderValue, packet.syncWord);
}

TEST(CJBTRcvr, NoiseHoldsOnlyTheCentreFrequency) {
  AwgnSource noise(3);
  std::vector<CJComplex> z(20000);
  for (CJComplex &s : z) s = noise.Next(1e-4);
  CJCArrayTD block;
  block.Set(z.data(), static_cast<int>(z.size()), 20e6, 0.0);
  block.SetCenterFreq(2440e6);
  const auto rcvr = Receive(block);
  CJBTMeasResults expected;
  expected.carrierFreqHz = 2440e6;
  expected.decoderCount = 16;
  EXPECT_EQ(rcvr->GetBTResults(), expected);
  EXPECT_EQ(rcvr->GetState(), CJRcvrStepMachine::State::Idle);
}

TEST(CJBTRcvr, RefusesMissingInput) {
  const std::string trail = "CJBTRcvr::ComputeIncremental\nCJBTRcvr::ComputeAll\n";
  CJBTRcvr rcvr;
  CJCArrayTD empty;
  empty.SetSampleRate(20e6);
  const ExpectedError cases[] = {
      {"no input", [&] { rcvr.ComputeAll(); }, 0, "No input data supplied.", trail},
      {"null block",
       [&] {
         rcvr.SetInputData(nullptr);
         rcvr.ComputeAll();
       },
       0, "No valid input data found.", trail},
      {"empty block",
       [&] {
         rcvr.SetInputData(&empty);
         rcvr.ComputeAll();
       },
       0, "No valid input data found.", trail},
  };
  ExpectErrors(cases);
  EXPECT_EQ(rcvr.GetState(), CJRcvrStepMachine::State::Idle);
}
