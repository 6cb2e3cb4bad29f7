// The GSM and Bluetooth steps end to end: captures read by the real data manager thread, their
// results sets, layouts and symbols at the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CaptureRig.h"
#include "demod/singlecarrier/CJGSMRcvr.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/EngineParamKeys.h"
#include "support/BluetoothPackets.h"
#include "support/GsmBursts.h"

namespace {

constexpr double kFSKFamilyGsmRate = 3.25e6;

std::unique_ptr<CJCArrayTD> GsmCaptureBlock() {
  const GsmCapture capture = MakeGsmCapture(GsmCaptureSettings{});
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(capture.samples.data(), static_cast<int>(capture.samples.size()), kFSKFamilyGsmRate, 0.0);
  return block;
}

// A basic-rate packet at snrDb (-100: noise alone).
std::unique_ptr<CJCArrayTD> BtCaptureBlock(double snrDb) {
  BtPacketSettings settings;
  settings.snrDb = snrDb;
  const BtPacket packet(settings);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(&packet.block);
  return block;
}

CJSnapshot<CJMeasResultsSet> ResultsOf(EngineRig& rig) {
  return rig.engine->GetParam(kEngineResults);
}

std::vector<std::string> MeasuredResultsOf(EngineRig& rig) {
  EXPECT_TRUE(rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14"));
  return rig.log.LinesOf(WindowName(WindowId::MeasuredResults));
}

}  // namespace

TEST(EngineGSM, MeasuresAGsmCaptureAndShowsItsSymbols) {
  TempFolder folder;
  CaptureRig run(folder);
  const auto block = GsmCaptureBlock();
  run.SetFile(0, *block);
  run.Configure(RCVR_TYPE_GSM);
  run.rig.RunToIdle();
  ASSERT_EQ(run.FirstReport(), "");
  const auto set = ResultsOf(run.rig);
  EXPECT_EQ(set->Kind(), MeasResultsKind::GSM);
  ASSERT_NE(set->spectrum, nullptr);
  EXPECT_TRUE(set->spectrum->valid);
  ASSERT_NE(set->Get<CJGSMMeasResults>(), nullptr);
  EXPECT_TRUE(set->Get<CJGSMMeasResults>()->clockFound);
  EXPECT_NEAR(set->Get<CJGSMMeasResults>()->symbolRateSps, 270833.3, 1e-3 * 270833.3);
  // The block's time-domain values stay beside the receiver's records.
  ASSERT_NE(set->td, nullptr);
  EXPECT_TRUE(set->td->valid);
  // GSM sets no layout at set-up; its results show in the single-carrier one.
  EXPECT_EQ(MeasuredResultsOf(run.rig), (std::vector<std::string>{"msg 13", "set 1 1", "set 31 record", "msg 14"}));
  const auto symbols = run.rig.Window(WindowId::Constellation).Symbols();
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_GT(symbols[0]->GetNumPoints(), 6 * 156);
  // The timeslot span goes to the processing windows.
  const auto processed = run.rig.Window(WindowId::ProcessingWaveform).Blocks();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_GT(processed[0]->GetNumPoints(), 0);
  EXPECT_LT(processed[0]->GetNumPoints(), block->GetNumPoints());
}

TEST(EngineGSM, PauseAndStopActAtTheEndOfAnIteration) {
  TempFolder folder;
  CaptureRig run(folder);
  const auto block = GsmCaptureBlock();
  run.SetFile(0, *block);
  run.Configure(RCVR_TYPE_GSM, REPEAT_TYPE_CONTINUOUS, block->GetNumPoints() / kFSKFamilyGsmRate);
  EngineRig& rig = run.rig;
  rig.Start();
  ASSERT_TRUE(rig.observer.WaitForIterations(2));
  rig.engine->PutMessage(MSG_ENGINE_PAUSE, 1);
  rig.engine->PutMessage(MSG_ENGINE_STOP);
  EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_RUN);
  // A paused engine holds at the end of an iteration, so at most the running one still ends.
  const int held = rig.observer.Iterations();
  const std::string constellation = WindowName(WindowId::Constellation);
  ASSERT_TRUE(rig.log.WaitFor(constellation, "set 1 record", static_cast<std::size_t>(held)));
  EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_RUN);
  EXPECT_LE(rig.observer.Iterations(), held + 1);
  rig.engine->PutMessage(MSG_ENGINE_PAUSE, 0);
  ASSERT_TRUE(rig.WaitForIdle(1));
  EXPECT_TRUE(run.FirstReport().empty());
}

TEST(EngineBluetooth, MeasuresABasicRatePacketAndClearsTheConstellationWithoutOne) {
  struct Case {
    const char* name;
    bool packet;
  };
  for (const Case& c : {Case{"packet", true}, Case{"noise only", false}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    CaptureRig run(folder);
    BtPacketSettings settings;
    settings.snrDb = c.packet ? 40.0 : -100.0;
    const BtPacket packet(settings);
    run.SetFile(0, packet.block);
    run.Configure(RCVR_TYPE_BT);
    run.rig.RunToIdle();
    ASSERT_EQ(run.FirstReport(), "");
    EXPECT_EQ(MeasuredResultsOf(run.rig),
              (std::vector<std::string>{"set 1 4", "msg 13", "set 1 4", "set 31 record", "msg 14"}));
    const auto set = ResultsOf(run.rig);
    EXPECT_EQ(set->Kind(), MeasResultsKind::Bluetooth);
    ASSERT_NE(set->Get<CJBTMeasResults>(), nullptr);
    EXPECT_EQ(set->Get<CJBTMeasResults>()->clockFound, c.packet);
    ASSERT_NE(set->td, nullptr);
    EXPECT_TRUE(set->td->valid);
    const std::string constellation = WindowName(WindowId::Constellation);
    if (c.packet) {
      const auto symbols = run.rig.Window(WindowId::Constellation).Symbols();
      ASSERT_EQ(symbols.size(), 1u);
      EXPECT_GT(symbols[0]->GetNumPoints(), 50);
    } else {
      ASSERT_TRUE(run.rig.log.WaitFor(constellation, "msg 10", 2));
      EXPECT_TRUE(run.rig.Window(WindowId::Constellation).Symbols().empty());
    }
  }
}

// One block publishes one set of figures: a "Continuous" run over a capture that repeats gives
// every block the spectrum figures that "Single" gives, those of the burst or the timeslots the
// receiver measured. (The whole block's figures went out first, before the receiver's replaced
// them, so that polls alternated between the two, and on noise, where "Single" reads none, read
// "C/N 49.1 dB ...".)
TEST(EngineFSKFamily, ContinuousPublishesTheFiguresOfSingleEveryBlock) {
  struct Case {
    const char* name;
    int rcvrType;
    std::function<std::unique_ptr<CJCArrayTD>()> capture;
  };
  const Case cases[] = {
      {"Bluetooth packet", RCVR_TYPE_BT, [] { return BtCaptureBlock(40.0); }},
      {"Bluetooth on noise", RCVR_TYPE_BT, [] { return BtCaptureBlock(-100.0); }},
      {"GSM timeslots", RCVR_TYPE_GSM, GsmCaptureBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    CaptureRig run(folder);
    const auto block = c.capture();
    run.SetFile(0, *block);
    run.Configure(c.rcvrType);
    EngineRig& rig = run.rig;
    rig.RunToIdle();
    ASSERT_EQ(run.FirstReport(), "");
    const std::string single = rig.observer.PublishedSpectra().back();
    const std::size_t before = rig.observer.PublishedSpectra().size();
    run.Configure(c.rcvrType, REPEAT_TYPE_CONTINUOUS, block->GetNumPoints() / block->GetSampleRate());
    const int idleBefore = rig.observer.Entered(ENGINE_STATE_IDLE);
    rig.Start();
    // The "Single" run's iteration and three of the "Continuous" run.
    ASSERT_TRUE(rig.observer.WaitForIterations(4));
    rig.engine->PutMessage(MSG_ENGINE_STOP);
    ASSERT_TRUE(rig.WaitForIdle(idleBefore + 1));
    ASSERT_EQ(run.FirstReport(), "");
    const std::vector<std::string> spectra = rig.observer.PublishedSpectra();
    // The set-up's empty set, then the blocks' own.
    ASSERT_GE(spectra.size(), before + 4);
    EXPECT_EQ(spectra[before], "");
    for (std::size_t k = before + 1; k < spectra.size(); ++k) EXPECT_EQ(spectra[k], single) << "set " << k;
  }
}
