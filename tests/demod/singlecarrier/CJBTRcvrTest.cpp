#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJBTRcvr.h"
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
    // The deviation of the standard: the modulation index times half the symbol rate.
    EXPECT_NEAR(r.freqDeviationHz, 160e3, 0.05 * 160e3) << whitening;
    // The Gaussian pulses and the converter's averaging pull the symbols between unequal
    // neighbours in from the settled levels by up to a third.
    EXPECT_LT(r.freqErrorHz, 0.25 * r.freqDeviationHz);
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

// Basic-rate packets at the carrier offsets a transmitter may have (up to +-75 kHz) and at both
// ends of the modulation index range: the header is decided about the packet's own carrier, the
// reported carrier includes the offset, and the deviation is the standard's, the frequency a run
// of equal symbols settles at (the index times 500 kHz).
TEST(CJBTRcvr, BasicRatePacketsAtEveryAllowedCarrierOffset) {
  for (const double index : {0.28, 0.35}) {
    for (const double offsetHz : {0.0, 20e3, -20e3, 50e3, -50e3, 75e3, -75e3}) {
      SCOPED_TRACE(testing::Message() << "h " << index << ", offset " << offsetHz);
      BtPacketSettings settings;
      settings.modulationIndex = index;
      settings.channelHz = 2441e6 + offsetHz;
      const BtPacket packet(settings);
      const auto rcvr = Receive(packet.block);
      const CJBTMeasResults &r = rcvr->GetBTResults();
      EXPECT_EQ(rcvr->GetCarrierFrequency(), 2441e6);
      EXPECT_TRUE(r.demodulated);
      EXPECT_EQ(r.version, kBasicRate);
      EXPECT_EQ(r.decoderValue, packet.syncWord);
      EXPECT_EQ(r.decoderCount, 4);
      EXPECT_NEAR(r.carrierFreqHz, settings.channelHz, 2e3);
      EXPECT_NEAR(r.freqDeviationHz, index * 500e3, 0.05 * index * 500e3);
    }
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

// A burst whose resampling would make more than the bound is measured from its start: the DH1 burst
// at 20 MHz goes through 24 MHz, where 3,000 points are a third of it.
TEST(CJBTRcvr, BurstLongerThanTheResamplingBoundIsMeasuredFromItsStart) {
  const BtPacket packet{BtPacketSettings{}};
  constexpr int kBound = 3000;
  CJBTRcvr rcvr;
  rcvr.SetMaxResampledPoints(kBound);
  rcvr.SetInputData(&packet.block);
  rcvr.ComputeAll();
  const CJCArrayTD& resampled = rcvr.GetResampledBurst();
  // The decimation by 3 to 8 MHz follows the bounded resampling.
  EXPECT_LE(resampled.GetNumPoints(), kBound / 3);
  EXPECT_GE(resampled.GetNumPoints(), kBound / 3 - 2);
  const auto whole = Receive(packet.block);
  EXPECT_GT(whole->GetResampledBurst().GetNumPoints(), 2 * resampled.GetNumPoints());
  EXPECT_DOUBLE_EQ(resampled.GetTimeOrigin(), whole->GetResampledBurst().GetTimeOrigin());
}
