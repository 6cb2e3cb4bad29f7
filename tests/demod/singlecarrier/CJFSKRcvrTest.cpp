/*
 * Runs the FSK receiver from IQ block to symbol decisions and checks what each run leaves behind.
 * Synthetic bursts go in at a 2.4 GHz centre, and the reported carrier, deviation, symbol rate and
 * decisions are compared with the settings that made them. Receiver options are set before the
 * run, which goes to completion or, where the stages themselves are under test, one increment at a
 * time. Further tests cover pre-processing, noise without a clock, and errors, after which the
 * receiver must be idle and usable again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJFSKRcvr.h"
#include "dsp/CJSymbol.h"
#include "support/ErrorExpectations.h"
#include "support/FskSignals.h"

namespace {

constexpr double kCentreHz = 2.4e9;

// The centre frequency is set on top of the samples because the receiver reports absolute
// carriers: a 7 kHz offset in the burst has to come back as 2.4 GHz plus 7 kHz.
std::unique_ptr<CJCArrayTD> Block(const std::vector<CJComplex>& samples, double fs) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), fs, 0.0);
  block->SetCenterFreq(kCentreHz);
  return block;
}

// Decisions that differ from the sent levels, first and last decision excepted. Decision k lies at
// k symbol periods less the timing offset (within half a period), so it falls on sent symbol k or,
// when the first decision lies before the block, on symbol k - 1: the better of the two counts.
int DecisionErrors(const CJCArrayTD& ideal, const std::vector<float>& sent) {
  // With two decisions or fewer the loop compares nothing and the result is 0, so zero errors
  // means something only once the decision count or the demodulated flag has been checked.
  const int m = ideal.GetNumPoints();
  int best = m;
  for (int shift = -1; shift <= 0; ++shift) {
    int errors = 0;
    for (int k = 1; k + 1 < m; ++k) {
      // Shift -1 compares decision 1 with sent symbol 0, shift 0 compares it with symbol 1. An
      // index outside the sent symbols counts as an error and is never read.
      const int s = k + shift;
      if (s < 0 || s >= static_cast<int>(sent.size()) ||
          std::abs(ideal.GetData()[k].re - sent[s]) > 1e-4F)
        ++errors;
    }
    best = std::min(best, errors);
  }
  return best;
}

// A false return means that no work is left, not that the run failed; failures arrive as
// exceptions.
void RunToIdle(CJFSKRcvr& rcvr, const CJCArrayTD& block) {
  rcvr.SetInputData(&block);
  EXPECT_FALSE(rcvr.ComputeAll());
  EXPECT_EQ(rcvr.GetState(), CJRcvrStepMachine::State::Idle);
}

}  // namespace

TEST(CJFSKRcvr, DemodulatesTwoFourAndEightLevelsFromEndToEnd) {
  struct Case {
    int levels;
    int symbolType;
  };
  for (const Case c : {Case{2, SYMBOL_FSK2}, Case{4, SYMBOL_FSK4}, Case{8, SYMBOL_FSK8}}) {
    FskSettings settings;
    settings.levels = c.levels;
    settings.carrierOffsetHz = 7e3;
    settings.numSymbols = 400;
    settings.seed = 5;
    const FskSignal sig = MakeFsk(settings);
    const auto blockOwner = Block(sig.samples, settings.sampleRateHz);
    const CJCArrayTD& block = *blockOwner;
    CJFSKRcvr rcvr;
    rcvr.SetSymbolRate(settings.symbolRateHz);
    rcvr.SetSymbolType(c.symbolType);
    RunToIdle(rcvr, block);

    const CJFSKMeasResults& r = rcvr.GetFSKResults();
    ASSERT_TRUE(r.clockFound) << c.levels;
    EXPECT_NEAR(r.symbolRateSps, settings.symbolRateHz, 1e-3 * settings.symbolRateHz) << c.levels;
    ASSERT_TRUE(r.demodulated) << c.levels;
    EXPECT_EQ(r.symbolType, c.symbolType);
    EXPECT_NEAR(r.carrierFreqHz, kCentreHz + settings.carrierOffsetHz, 0.005 * settings.deviationHz)
        << c.levels;
    EXPECT_NEAR(r.freqDeviationHz, settings.deviationHz, 0.05 * settings.deviationHz) << c.levels;
    EXPECT_LT(r.freqErrorHz, 0.05 * settings.deviationHz) << c.levels;
    EXPECT_NEAR(r.estCenterFreqHz, kCentreHz + settings.carrierOffsetHz, 0.2 * settings.deviationHz)
        << c.levels;
    EXPECT_TRUE(rcvr.GetSpectrumResults().valid) << c.levels;
    EXPECT_GT(rcvr.GetInputSpectrum().GetNumPoints(), 0);
    EXPECT_EQ(rcvr.GetProcessedSpectrum().GetNumPoints(), 0);
    EXPECT_EQ(rcvr.GetProcessedBlock().GetNumPoints(), 0);

    const CJCArrayTD& ideal = rcvr.GetIdealSymbols();
    EXPECT_NEAR(ideal.GetNumPoints(), settings.numSymbols, 1) << c.levels;
    EXPECT_EQ(rcvr.GetSymbols().GetNumPoints(), ideal.GetNumPoints());
    EXPECT_DOUBLE_EQ(ideal.GetSampleRate(), r.symbolRateSps);
    EXPECT_EQ(DecisionErrors(ideal, sig.levelValues), 0) << c.levels;
  }
}

TEST(CJFSKRcvr, StepsThroughEveryStageOnce) {
  const FskSignal sig = MakeFsk(FskSettings{});
  const auto blockOwner = Block(sig.samples, 1e6);
  const CJCArrayTD& block = *blockOwner;
  CJFSKRcvr rcvr;
  rcvr.SetSymbolRate(1e5);
  rcvr.SetInputData(&block);
  rcvr.Restart();
  // The first increment after a restart leaves the receiver in its start state, so the loop below
  // sees the computing stages from the first one on.
  ASSERT_TRUE(rcvr.ComputeIncremental());
  EXPECT_EQ(rcvr.GetState(), CJRcvrStepMachine::State::Start);
  std::vector<int> stages;
  while (rcvr.ComputeIncremental()) {
    if (rcvr.GetState() == CJRcvrStepMachine::State::Compute) stages.push_back(rcvr.GetStage());
  }
  // Stage 2 is absent because pre-processing is not switched on here. The whole list is compared,
  // so a repeated stage or a changed order fails too.
  EXPECT_EQ(stages, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(rcvr.GetState(), CJRcvrStepMachine::State::Idle);
  EXPECT_EQ(rcvr.GetStage(), 0);
  EXPECT_TRUE(rcvr.GetFSKResults().demodulated);
}

TEST(CJFSKRcvr, PreProcessingShiftsAndDecimatesBeforeDemodulating) {
  FskSettings settings;
  settings.symbolRateHz = 25e3;
  settings.deviationHz = 10e3;
  settings.carrierOffsetHz = 120e3;
  settings.numSymbols = 300;
  const FskSignal sig = MakeFsk(settings);
  const auto blockOwner = Block(sig.samples, settings.sampleRateHz);
  const CJCArrayTD& block = *blockOwner;
  CJFSKRcvr rcvr;
  rcvr.SetSymbolRate(settings.symbolRateHz);
  rcvr.SetPreProcessingOn(true);
  // The shift is the negative of the carrier offset and brings the signal from 120 kHz to zero
  // before the rate drops. Unshifted, it would lie outside the 100 kHz either side of zero that a
  // 200 kHz rate can hold.
  rcvr.SetFrequencyOffset(-settings.carrierOffsetHz);
  rcvr.SetDecimationTargetRate(200e3);
  RunToIdle(rcvr, block);

  const CJCArrayTD& processed = rcvr.GetProcessedBlock();
  EXPECT_DOUBLE_EQ(processed.GetSampleRate(), 200e3);
  EXPECT_EQ(processed.GetNumPoints(), block.GetNumPoints() / 5);
  EXPECT_GT(rcvr.GetProcessedSpectrum().GetNumPoints(), 0);
  const CJFSKMeasResults& r = rcvr.GetFSKResults();
  ASSERT_TRUE(r.demodulated);
  // The reported carrier is still the original one, because the shift is made up for in the centre
  // frequency.
  EXPECT_NEAR(r.carrierFreqHz, kCentreHz + settings.carrierOffsetHz, 0.005 * settings.deviationHz);
  EXPECT_EQ(DecisionErrors(rcvr.GetIdealSymbols(), sig.levelValues), 0);
}

TEST(CJFSKRcvr, PreProcessingOffsetIsClampedAndTinyShiftsSkipped) {
  struct Case {
    double offsetHz;
    double storedHz;
    double carrierShiftHz;  // the results' carrier moves by minus the shift applied
  };
  const FskSignal sig = MakeFsk(FskSettings{});
  const auto blockOwner = Block(sig.samples, 1e6);
  const CJCArrayTD& block = *blockOwner;
  // The limit is half the 1 MHz sample rate: 2 MHz is stored as 500 kHz and moves the carrier to
  // 2.3995 GHz, while -3 MHz becomes -500 kHz and gives 2.4005 GHz. An offset of 0.4 Hz is stored
  // as given but not applied.
  for (const Case c : {Case{0.4, 0.4, 0.0}, Case{2e6, 5e5, 5e5}, Case{-3e6, -5e5, -5e5}}) {
    CJFSKRcvr rcvr;
    rcvr.SetSymbolRate(1e5);
    rcvr.SetPreProcessingOn(true);
    rcvr.SetFrequencyOffset(c.offsetHz);
    rcvr.SetInputData(&block);
    // Stop after pre-processing: input, pre-processing, then the cut is next.
    rcvr.Restart();
    while (rcvr.GetStage() != 3) ASSERT_TRUE(rcvr.ComputeIncremental());
    EXPECT_DOUBLE_EQ(rcvr.GetFrequencyOffset(), c.storedHz) << c.offsetHz;
    EXPECT_DOUBLE_EQ(rcvr.GetFSKResults().carrierFreqHz, kCentreHz - c.carrierShiftHz)
        << c.offsetHz;
    const CJCArrayTD& processed = rcvr.GetProcessedBlock();
    ASSERT_EQ(processed.GetNumPoints(), block.GetNumPoints());
    if (c.carrierShiftHz == 0.0) {
      EXPECT_EQ(processed.GetData()[100].re, block.GetData()[100].re);
      EXPECT_EQ(processed.GetData()[100].im, block.GetData()[100].im);
    }
  }
}

TEST(CJFSKRcvr, NoiseOnlyBlockFindsNoClockWithoutError) {
  FskSettings settings;
  // Zero deviation leaves a bare carrier with no symbol transitions, and at -60 dB the noise has a
  // million times its power.
  settings.deviationHz = 0.0;
  settings.snrDb = -60.0;  // the unit carrier drowns in the noise
  const FskSignal noise = MakeFsk(settings);
  const auto blockOwner = Block(noise.samples, settings.sampleRateHz);
  const CJCArrayTD& block = *blockOwner;
  CJFSKRcvr rcvr;
  rcvr.SetSymbolRate(1e5);
  RunToIdle(rcvr, block);
  const CJFSKMeasResults& r = rcvr.GetFSKResults();
  EXPECT_FALSE(r.clockFound);
  EXPECT_FALSE(r.demodulated);
  EXPECT_EQ(r.symbolRateSps, 0.0);
  EXPECT_NE(r.estCenterFreqHz, 0.0);
  // Even without a clock the carrier is an estimate: within half the sample rate of the centre,
  // but not simply left at the centre.
  EXPECT_NEAR(r.carrierFreqHz, kCentreHz, 5e5);
  EXPECT_NE(r.carrierFreqHz, kCentreHz);
  EXPECT_EQ(rcvr.GetSymbols().GetNumPoints(), 0);
  EXPECT_EQ(rcvr.GetIdealSymbols().GetNumPoints(), 0);
}

TEST(CJFSKRcvr, ErrorsLeaveTheReceiverIdle) {
  const FskSignal sig = MakeFsk(FskSettings{});
  const auto blockOwner = Block(sig.samples, 1e6);
  const CJCArrayTD& block = *blockOwner;
  CJCArrayTD empty;
  empty.SetSampleRate(1e6);
  CJFSKRcvr rcvr;
  rcvr.SetSymbolRate(1e5);
  const std::string trail = "CJFSKRcvr::ComputeIncremental\nCJFSKRcvr::ComputeAll\n";
  // The cases share one receiver and their order matters. The first needs a receiver that has
  // never been given input, which has its own message, and the last leaves the outputs that are
  // checked after the loop.
  const ExpectedError cases[] = {
      {"no input yet", [&] { rcvr.ComputeAll(); }, 0, "No input data supplied.", trail},
      {"null block",
       [&] {
         rcvr.SetInputData(nullptr);
         rcvr.ComputeAll();
       },
       0, "No valid input data found.", trail},
      {"empty block with a sample rate",
       [&] {
         rcvr.SetInputData(&empty);
         rcvr.ComputeAll();
       },
       0, "No valid input data found.", trail},
      {"symbol type FSK-16",
       [&] {
         rcvr.SetInputData(&block);
         rcvr.SetSymbolType(SYMBOL_FSK16);
         rcvr.ComputeAll();
       },
       0, "Invalid symbol type.", "CJFSKDemod::Compute\n" + trail},
  };
  for (const ExpectedError& c : cases) {
    // Cases are passed one at a time so that the idle state is checked after each error, not just
    // after the last.
    ExpectErrors(std::span(&c, 1));
    EXPECT_EQ(rcvr.GetState(), CJRcvrStepMachine::State::Idle) << c.what;
    EXPECT_EQ(rcvr.GetStage(), 0) << c.what;
  }
  // The stages before the decisions kept their outputs.
  EXPECT_TRUE(rcvr.GetFSKResults().clockFound);
  EXPECT_GT(rcvr.GetInputSpectrum().GetNumPoints(), 0);
  EXPECT_TRUE(rcvr.GetSpectrumResults().valid);
  EXPECT_FALSE(rcvr.GetFSKResults().demodulated);

  // The next run starts again from set-up.
  rcvr.SetSymbolType(SYMBOL_FSK2);
  RunToIdle(rcvr, block);
  EXPECT_TRUE(rcvr.GetFSKResults().demodulated);
}

TEST(CJFSKRcvr, BadBlockIsRefusedAndForgotten) {
  const std::vector<CJComplex> samples(100, CJComplex{1.0F, 0.0F});
  CJCArrayTD noRate;
  // The base class setter fills in the samples but takes no sample rate, which is what makes the
  // block unacceptable.
  noRate.CJCArray::Set(samples.data(), 100);
  CJFSKRcvr rcvr;
  const CJError e = CatchCJError([&] { rcvr.SetInputData(&noRate); });
  EXPECT_EQ(e.GetMessage(), "Invalid sample rate.");
  EXPECT_TRUE(e.GetCallStack().ends_with("CJFSKRcvr::SetInputData\n")) << e.GetCallStack();
  // After the refusal the message is the one for a null block, not the one for a receiver that
  // never had input.
  EXPECT_EQ(CatchCJError([&] { rcvr.ComputeAll(); }).GetMessage(), "No valid input data found.");
}
