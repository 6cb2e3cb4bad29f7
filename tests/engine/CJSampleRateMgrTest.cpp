#include "engine/CJSampleRateMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJStopFlag.h"
#include "core/CJWorkCheckpoint.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJCLowPassFIR.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJTimeShiftCircular.h"
#include "support/AwgnSource.h"
#include "support/CountingCheckpoint.h"
#include "support/ErrorExpectations.h"
#include "support/HeapBytesInUse.h"

namespace {

CJSnapshot<CJCArrayTD> Constant(int n, double rateHz, CJComplex value = CJComplex(1.0F, 0.0F)) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n), value);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

// The rate-changing stages alone: each on when its rate is not 0.
CJSampleRateMgrSettings RateStages(int interpolation, int decimation, double arbOutputRateHz) {
  CJSampleRateMgrSettings s;
  s.interpolationOn = interpolation != 0;
  s.interpolationRate = interpolation != 0 ? interpolation : 1;
  s.decimationOn = decimation != 0;
  s.decimationRate = decimation != 0 ? decimation : 1;
  s.arbResampleOn = arbOutputRateHz != 0.0;
  s.arbResampleOutputRateHz = arbOutputRateHz;
  return s;
}

std::unique_ptr<CJCArrayTD> Process(const CJSampleRateMgrSettings& settings, CJSnapshot<CJCArrayTD> block) {
  CJSampleRateMgr mgr;
  mgr.SetSettings(settings);
  mgr.SetInputData(std::move(block));
  mgr.ComputeAll();
  return mgr.TakeOutput();
}

}  // namespace

TEST(CJSampleRateMgr, DecimationByFourLowersRateAndBandwidth) {
  CJSampleRateMgrSettings s;
  s.decimationOn = true;
  s.decimationRate = 4;
  const auto out = Process(s, Constant(4000, 10e6));
  EXPECT_DOUBLE_EQ(out->GetSampleRate(), 2.5e6);
  EXPECT_DOUBLE_EQ(out->GetBandwidth(), 2e6);
}

TEST(CJSampleRateMgr, PhaseAndGainActOnEverySample) {
  CJSampleRateMgrSettings s;
  s.phaseAdjustOn = true;
  s.phaseDeg = 90.0F;
  auto out = Process(s, Constant(8, 1e6));
  EXPECT_NEAR(out->GetData()[3].re, 0.0F, 1e-6);
  EXPECT_NEAR(out->GetData()[3].im, 1.0F, 1e-6);
  s = {};
  s.gainAdjustOn = true;
  s.gaindB = 6.0206F;
  out = Process(s, Constant(8, 1e6));
  EXPECT_NEAR(out->GetData()[5].re, 2.0F, 1e-5);
}

TEST(CJSampleRateMgr, ANegativeLimitIsNoLimitAndReadsOff) {
  CJSampleRateMgrSettings s;
  s.samplesLimitOn = true;
  s.maxSamples = -5;
  CJSampleRateMgr mgr;
  mgr.SetSettings(s);
  mgr.SetInputData(Constant(100, 1e6));
  mgr.ComputeAll();
  EXPECT_EQ(mgr.TakeOutput()->GetNumPoints(), 100);
  EXPECT_FALSE(mgr.GetSettings().samplesLimitOn);
  s.maxSamples = 10;
  s.samplesLimitOn = true;
  mgr.SetSettings(s);
  mgr.SetInputData(Constant(100, 1e6));
  mgr.ComputeAll();
  EXPECT_EQ(mgr.TakeOutput()->GetNumPoints(), 10);
}

TEST(CJSampleRateMgr, FrequencyShiftRelabelsTheCentreEitherWay) {
  CJSampleRateMgrSettings s;
  s.freqShiftOn = true;
  s.freqShiftHz = 1e5;
  for (const bool first : {false, true}) {
    s.freqShiftFirst = first;
    const auto out = Process(s, Constant(1000, 1e6));
    EXPECT_DOUBLE_EQ(out->GetCenterFreq(), -1e5) << first;
  }
}

TEST(CJSampleRateMgr, AddedNoiseHasItsDensity) {
  CJSampleRateMgrSettings s;
  s.noiseOn = true;
  s.noiseLeveldBmPerHz = -100.0F;
  const auto out = Process(s, Constant(1000000, 1e6, CJComplex(0.0F, 0.0F)));
  double sum = 0.0;
  for (const CJComplex& x : out->GetSpan()) sum += static_cast<double>(x.re) * x.re + static_cast<double>(x.im) * x.im;
  // A sample x carries |x|^2 / 100 W; the density is the mean power over the sample rate.
  const double densitydBmPerHz = 10.0 * std::log10(sum / out->GetNumPoints() / 100.0 * 1000.0 / 1e6);
  EXPECT_NEAR(densitydBmPerHz, -100.0, 0.1);
}

TEST(CJSampleRateMgr, EveryStageButNoiseEqualsTheToolsAppliedInOrder) {
  std::vector<CJComplex> samples;
  for (int k = 0; k < 3000; ++k) samples.emplace_back(std::cos(0.01F * k), std::sin(0.013F * k) * 0.5F);
  auto input = std::make_unique<CJCArrayTD>();
  input->Set(samples.data(), static_cast<int>(samples.size()), 1e6, 0.0);
  const CJSnapshot<CJCArrayTD> block = MakeSnapshot(std::move(input));

  CJSampleRateMgrSettings s;
  s.interpolationOn = s.decimationOn = s.arbResampleOn = s.freqShiftOn = s.timeShiftOn = true;
  s.phaseAdjustOn = s.filterOn = s.gainAdjustOn = s.samplesLimitOn = true;
  s.interpolationRate = 3;
  s.decimationRate = 2;
  s.arbResampleOutputRateHz = 1.2e6;
  s.freqShiftHz = 2e4;
  s.timeDelaySec = 2e-6;
  s.phaseDeg = 30.0F;
  s.filterType = 20;
  s.gaindB = 3.0F;
  s.maxSamples = 2500;
  // After interpolation by 3 and decimation by 2 the block is at 1.5 MS/s: resampling lowers the rate
  // to 1.2 MS/s through 2.4 MS/s and decimation by 2, and raises it to 1.8 MS/s alone.
  for (const bool first : {false, true}) {
    for (const double arbOutputRateHz : {1.2e6, 1.8e6}) {
      SCOPED_TRACE(testing::Message() << first << " " << arbOutputRateHz);
      s.freqShiftFirst = first;
      s.arbResampleOutputRateHz = arbOutputRateHz;
      const auto out = Process(s, block);

      CJCArrayTD expected;
      expected.Set(block.get());
      CJFrequencyShift shift;
      auto shiftBlock = [&] {
        shift.Compute(&expected, s.freqShiftHz);
        expected.Set(shift.GetOutput());
      };
      if (first) shiftBlock();
      CJCInterpolate interpolate;
      interpolate.SetInterpolationRate(s.interpolationRate);
      interpolate.Compute(&expected);
      expected.Set(interpolate.GetOutput());
      CJCDecimate decimate;
      decimate.SetDecimationRate(s.decimationRate);
      decimate.Decimate(&expected);
      expected.Set(decimate.GetOutput());
      expected.SetBandwidth(0.8 * expected.GetSampleRate());
      const int resampleDecimation = arbOutputRateHz < expected.GetSampleRate() ? 2 : 1;
      CJCResampleCZT resample;
      resample.SetOutputParameters(resampleDecimation * arbOutputRateHz, 0.0);
      resample.SetInput(&expected);
      resample.Compute();
      expected.Set(resample.GetOutput());
      if (resampleDecimation > 1) {
        decimate.SetDecimationRate(resampleDecimation);
        decimate.Decimate(&expected);
        expected.Set(decimate.GetOutput());
      }
      if (!first) shiftBlock();
      CJTimeShiftCircular timeShift;
      timeShift.SetTimeDelay(s.timeDelaySec);
      timeShift.SetInput(&expected);
      timeShift.Compute();
      expected.Set(timeShift.GetOutput());
      const float angle = s.phaseDeg * 0.01745329238F;
      const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
      const float sn = static_cast<float>(std::sin(static_cast<double>(angle)));
      for (CJComplex& x : expected.GetSpan()) x = CJComplex(x.re * c - x.im * sn, x.re * sn + x.im * c);
      CJCLowPassFIR lowPass;
      lowPass.SetFilterType(s.filterType);
      lowPass.SetInput(&expected);
      lowPass.Compute();
      expected.Set(lowPass.GetOutput());
      expected.Multiply(static_cast<float>(std::pow(10.0, 3.0 / 20.0)));
      expected.LimitToNumPoints(s.maxSamples);

      ASSERT_EQ(out->GetNumPoints(), expected.GetNumPoints());
      EXPECT_EQ(std::memcmp(out->GetData(), expected.GetData(), sizeof(CJComplex) * expected.GetNumPoints()), 0);
      EXPECT_EQ(out->GetSampleRate(), expected.GetSampleRate());
      EXPECT_EQ(out->GetCenterFreq(), expected.GetCenterFreq());
    }
  }
}

// Between blocks the manager holds the block it was given and nothing else of a block's size: no
// stage keeps a copy of the block it made, and no tool its set-up (the time shift's transforms alone
// take three blocks' worth; the rate changers' set-ups are sized by the block), which would add to
// all that the receiver after it holds.
TEST(CJSampleRateMgr, HoldsNoBlockOfItsOwnBetweenBlocks) {
  constexpr int kSamples = 1 << 18;
  CJSampleRateMgrSettings fullBlock;
  fullBlock.freqShiftOn = fullBlock.timeShiftOn = fullBlock.filterOn = fullBlock.phaseAdjustOn =
      fullBlock.gainAdjustOn = fullBlock.noiseOn = true;
  fullBlock.freqShiftHz = 2e4;
  fullBlock.timeDelaySec = 2e-6;
  fullBlock.filterType = 20;
  auto rateChangers = [](bool interpolation, bool decimation, bool resampling) {
    CJSampleRateMgrSettings s;
    s.interpolationOn = interpolation;
    s.interpolationRate = 2;
    s.decimationOn = decimation;
    s.decimationRate = 4;
    s.arbResampleOn = resampling;
    s.arbResampleOutputRateHz = 750e3;
    return s;
  };
  struct Case {
    const char* name;
    CJSampleRateMgrSettings settings;
  };
  for (const Case& c : {Case{"every full-block stage", fullBlock}, Case{"decimation", rateChangers(false, true, false)},
                        Case{"interpolation", rateChangers(true, false, false)},
                        Case{"resampling", rateChangers(false, false, true)},
                        Case{"the three rate changers", rateChangers(true, true, true)}}) {
    SCOPED_TRACE(c.name);
    const std::size_t before = HeapBytesInUse();
    CJSampleRateMgr mgr;
    mgr.SetSettings(c.settings);
    mgr.SetInputData(Constant(kSamples, 1e6));
    mgr.ComputeAll();
    mgr.TakeOutput().reset();
    const double heldBlocks = static_cast<double>(HeapBytesInUse() - before) / (sizeof(CJComplex) * kSamples);
    EXPECT_LT(heldBlocks, 1.5);
  }
}

// A rate the rate changers cannot run is refused at the set with the stage's message, on a fresh
// manager as after a run at a good rate, and the manager keeps working at its previous settings.
TEST(CJSampleRateMgr, ARefusedRateKeepsThePreviousSettings) {
  struct Case {
    bool interpolation;
    int rate;
    const char* message;
  };
  for (const Case c : {Case{true, 11, "Invalid interpolation rate."}, Case{true, 0, "Invalid interpolation rate."},
                       Case{false, 11, "Invalid decimation rate."}, Case{false, -2, "Invalid decimation rate."}}) {
    SCOPED_TRACE(c.rate);
    auto settingsAt = [&](int rate) {
      CJSampleRateMgrSettings s;
      (c.interpolation ? s.interpolationOn : s.decimationOn) = true;
      (c.interpolation ? s.interpolationRate : s.decimationRate) = rate;
      return s;
    };
    CJSampleRateMgr fresh;
    const CJSampleRateMgrSettings refused = settingsAt(c.rate);
    try {
      fresh.SetSettings(refused);
      ADD_FAILURE() << "the rate was taken";
    } catch (const CJError& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
      EXPECT_EQ(e.GetCallStack(), "CJSampleRateMgr::SetSettings\n");
    }
    EXPECT_EQ(fresh.GetSettings(), CJSampleRateMgrSettings());

    CJSampleRateMgr used;
    const CJSampleRateMgrSettings two = settingsAt(2);
    used.SetSettings(two);
    used.SetInputData(Constant(400, 1e6));
    used.ComputeAll();
    EXPECT_THROW(used.SetSettings(refused), CJError);
    EXPECT_EQ(used.GetSettings(), two);
    used.SetInputData(Constant(400, 1e6));
    used.ComputeAll();
    EXPECT_DOUBLE_EQ(used.TakeOutput()->GetSampleRate(), c.interpolation ? 2e6 : 0.5e6);
  }
  // An unused rate is no stage's rate: a stage that is off keeps whatever it holds.
  CJSampleRateMgrSettings off;
  off.interpolationRate = off.decimationRate = 11;
  CJSampleRateMgr mgr;
  EXPECT_NO_THROW(mgr.SetSettings(off));
}

// How many input samples the rate stages turn into one output sample: what a read may gather for the
// largest block the engine keeps, less than one sample each where the stages raise the rate.
TEST(CJSampleRateMgrSettings, InputSamplesPerOutputSample) {
  struct Case {
    int interpolation;  // 0: off
    int decimation;     // 0: off
    double arbOutputRateHz;  // 0: off
    double perOutput;
  };
  for (const Case c : {Case{0, 0, 0.0, 1.0}, Case{0, 4, 0.0, 4.0}, Case{2, 8, 0.0, 4.0}, Case{4, 0, 0.0, 0.25},
                       Case{0, 0, 2.5e5, 4.0}, Case{0, 2, 2.5e5, 4.0}, Case{0, 0, 4e6, 0.25}}) {
    const CJSampleRateMgrSettings s = RateStages(c.interpolation, c.decimation, c.arbOutputRateHz);
    EXPECT_DOUBLE_EQ(s.InputSamplesPerOutputSample(1e6), c.perOutput)
        << c.interpolation << " " << c.decimation << " " << c.arbOutputRateHz;
  }
}

// Rates that no block the engine keeps could take are refused at the set, by the stage's rate: an
// output rate that is not a finite number above 0, and an interpolation that turns one sample into
// more than the largest kept block (4,194,304 samples).
TEST(CJSampleRateMgrSettings, CheckRatesRefusesWhatNoKeptBlockHolds) {
  struct Case {
    int interpolation;  // 0: off
    double arbOutputRateHz;  // 0: off
    const char* message;  // null: taken
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case c : {Case{1 << 22, 0.0, nullptr}, Case{(1 << 22) + (1 << 20), 0.0, kInterpolationTooLargeMessage},
                       Case{1 << 27, 0.0, kInterpolationTooLargeMessage}, Case{0, 1e300, nullptr},
                       Case{0, inf, kInvalidArbResampleRateMessage}, Case{0, -inf, kInvalidArbResampleRateMessage},
                       Case{0, std::numeric_limits<double>::quiet_NaN(), kInvalidArbResampleRateMessage},
                       Case{0, -1.0, kInvalidArbResampleRateMessage}}) {
    SCOPED_TRACE(testing::Message() << c.interpolation << " " << c.arbOutputRateHz);
    CJSampleRateMgrSettings s = RateStages(c.interpolation, 0, c.arbOutputRateHz);
    if (c.message == nullptr) {
      EXPECT_NO_THROW(s.CheckRates());
    } else {
      EXPECT_EQ(CatchCJError([&] { s.CheckRates(); }).GetMessage(), c.message);
    }
    // Switched off, the same values are no stage's.
    s.interpolationOn = s.arbResampleOn = false;
    EXPECT_NO_THROW(s.CheckRates());
  }
}

// What one sample becomes in the largest block a stage makes, and the refusal of a block that a
// stage would grow past a bound, named by that stage's rate.
TEST(CJSampleRateMgrSettings, BlockGrowthIsBoundedByTheLargestStage) {
  struct Case {
    int interpolation;  // 0: off
    int decimation;     // 0: off
    double arbOutputRateHz;  // 0: off
    double largest;  // per sample of a 1 MS/s block
    std::int64_t mostSamples;  // the most samples of it taken under a bound of 1,000,000
    const char* refusal;  // of one more sample
  };
  for (const Case c : {Case{0, 0, 0.0, 1.0, 1000000, nullptr}, Case{0, 8, 0.0, 1.0, 1000000, nullptr},
                       Case{16, 0, 0.0, 16.0, 62500, kInterpolationTooLargeMessage},
                       Case{16, 64, 0.0, 16.0, 62500, kInterpolationTooLargeMessage},
                       Case{0, 0, 4e6, 4.0, 250000, kArbResampleTooLargeMessage},
                       Case{4, 0, 2e7, 20.0, 50000, kArbResampleTooLargeMessage},
                       Case{0, 4, 2.5e5, 1.0, 1000000, nullptr}}) {
    SCOPED_TRACE(testing::Message() << c.interpolation << " " << c.decimation << " " << c.arbOutputRateHz);
    const CJSampleRateMgrSettings s = RateStages(c.interpolation, c.decimation, c.arbOutputRateHz);
    EXPECT_DOUBLE_EQ(s.LargestBlockPerInputSample(1e6), c.largest);
    EXPECT_NO_THROW(s.CheckBlockGrowth(c.mostSamples, 1e6, 1000000));
    if (c.refusal != nullptr) {
      EXPECT_EQ(CatchCJError([&] { s.CheckBlockGrowth(c.mostSamples + 1, 1e6, 1000000); }).GetMessage(), c.refusal);
    }
  }
}

// An instrument's block is as long as the instrument made it: one that a stage would grow past what
// one read of a file holds (4 x 4,194,304 samples) is refused before any stage allocates, and the
// manager runs again once the block is short enough.
TEST(CJSampleRateMgr, ABlockGrownPastOneReadIsRefusedBeforeAnyStageRuns) {
  struct Case {
    int interpolation;  // 0: off
    double arbOutputRateHz;  // 0: off
    const char* message;
  };
  for (const Case c : {Case{8192, 0.0, kInterpolationTooLargeMessage}, Case{0, 4.2e9, kArbResampleTooLargeMessage}}) {
    SCOPED_TRACE(c.message);
    const CJSampleRateMgrSettings s = RateStages(c.interpolation, 0, c.arbOutputRateHz);
    CJSampleRateMgr mgr;
    mgr.SetSettings(s);
    mgr.SetInputData(Constant(4096, 1e6));
    const CJError e = CatchCJError([&] { mgr.ComputeAll(); });
    EXPECT_EQ(e.GetMessage(), c.message);
    EXPECT_EQ(e.GetCallStack(), "CJSampleRateMgr::ComputeIncremental\nCJSampleRateMgr::ComputeAll\n");
    mgr.SetInputData(Constant(16, 1e6));
    mgr.ComputeAll();
    EXPECT_GT(mgr.TakeOutput()->GetNumPoints(), 16);
  }
}

namespace {

// Two tones well inside every passband below, so that streamed and whole-block outputs compare.
std::unique_ptr<CJCArrayTD> TwoTones(int n, double rateHz) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double t = k / rateHz;
    const double a = 2.0 * M_PI * 1100.0 * t;
    const double b = -2.0 * M_PI * 2300.0 * t;
    samples[static_cast<std::size_t>(k)] = CJComplex(static_cast<float>(0.6 * std::cos(a) + 0.4 * std::cos(b)),
                                                     static_cast<float>(0.6 * std::sin(a) + 0.4 * std::sin(b)));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, rateHz, 0.0);
  return block;
}

// The largest difference of two blocks of one length but in their first and last twentieth, where
// blocks made in pieces and whole wrap round differently.
float LargestDifferenceAwayFromTheEnds(const CJCArrayTD& a, const CJCArrayTD& b) {
  const int n = b.GetNumPoints();
  float largest = 0.0F;
  for (int k = n / 20; k < n - n / 20; ++k) {
    const CJComplex d = a.GetData()[k] - b.GetData()[k];
    largest = std::max(largest, std::hypot(d.re, d.im));
  }
  return largest;
}

struct StreamCase {
  const char* name;
  CJSampleRateMgrSettings settings;
  // Largest difference from the whole block's output away from its ends, for tones of amplitude 1:
  // the resampler's periodic interpolant settles only as the inverse of the distance from a piece's
  // end, a sixteenth of these short pieces (of the engine's pieces, 262,144 samples).
  float tolerance;
  // The margins, a sixteenth of a piece, must reach past the decimation filters: resampling by 1/100
  // decimates by 100 behind the resampler, whose filters reach 2,085 samples of the input.
  std::int64_t pieceSamples = 4096;
};

CJSampleRateMgrSettings WithFreqShiftFirst(CJSampleRateMgrSettings s) {
  s.freqShiftFirst = s.freqShiftOn = true;
  s.freqShiftHz = 1234.5;
  return s;
}

class CJSampleRateMgrStream : public ::testing::TestWithParam<StreamCase> {};

}  // namespace

// Input streamed in pieces gives the block that the whole input would: as many samples at the same
// rate, equal to it but at the two ends, where each wraps round differently; no piece read is larger
// than the pieces asked for, and together they cover the input. Every read after the first is handed
// the last piece's block to fill, which the manager no longer reads: the reader scribbles over it.
TEST_P(CJSampleRateMgrStream, PiecesMakeTheBlockOfTheWholeInput) {
  const StreamCase& c = GetParam();
  const std::int64_t kPieceSamples = c.pieceSamples;
  const int kInputSamples = static_cast<int>(16 * kPieceSamples);
  const std::shared_ptr<const CJCArrayTD> input = TwoTones(kInputSamples, 1e6);
  const auto whole = Process(c.settings, MakeSnapshot(input->MakeCopy()));

  CJSampleRateMgr mgr;
  mgr.SetSettings(c.settings);
  mgr.SetInputData(MakeSnapshot(input->MakeCopyOfSubset(0, kPieceSamples)));
  std::vector<bool> read(kInputSamples, false);
  std::int64_t largestRead = 0;
  int reads = 0;
  int spentGiven = 0;
  mgr.SetStreamedInput(kInputSamples, kPieceSamples, [&](std::int64_t offset, std::int64_t count,
                                                         std::unique_ptr<CJCArrayTD> spent) {
    ++reads;
    if (spent) {
      ++spentGiven;
      std::fill_n(spent->GetData(), spent->GetNumPoints(), CJComplex(std::nanf(""), 0.0F));
    }
    largestRead = std::max(largestRead, count);
    std::fill_n(read.begin() + offset, count, true);
    return input->MakeCopyOfSubset(static_cast<int>(offset), static_cast<int>(count));
  });
  mgr.ComputeAll();
  const auto streamed = mgr.TakeOutput();

  EXPECT_LE(largestRead, kPieceSamples);
  EXPECT_EQ(spentGiven, reads - 1);
  EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](bool r) { return r; }));
  ASSERT_EQ(streamed->GetNumPoints(), whole->GetNumPoints());
  EXPECT_DOUBLE_EQ(streamed->GetSampleRate(), whole->GetSampleRate());
  EXPECT_LT(LargestDifferenceAwayFromTheEnds(*streamed, *whole), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    RateLoweringStages, CJSampleRateMgrStream,
    ::testing::Values(StreamCase{"DecimationBy4", RateStages(0, 4, 0.0), 1e-4F},
                      StreamCase{"FrequencyShiftThenDecimationBy4", WithFreqShiftFirst(RateStages(0, 4, 0.0)), 1e-4F},
                      StreamCase{"InterpolationBy3DecimationBy8", RateStages(3, 8, 0.0), 1e-4F},
                      StreamCase{"ResamplingTo300kHz", RateStages(0, 0, 300e3), 3e-3F},
                      StreamCase{"ResamplingTo10kHz", RateStages(0, 0, 10e3), 3e-3F, 65536}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Resampling to a share of the block's rate, with the stages before it that change the rate the
// resampler is given.
struct NearRateCase {
  const char* name;
  double share;  // of the block's rate after interpolation and decimation
  int interpolation;
  int decimation;
};

CJSampleRateMgrSettings NearRateStages(const NearRateCase& c, double inputRateHz) {
  return RateStages(c.interpolation, c.decimation,
                    c.share * inputRateHz * std::max(c.interpolation, 1) / std::max(c.decimation, 1));
}

class CJSampleRateMgrNearRate : public ::testing::TestWithParam<NearRateCase> {};

}  // namespace

// A block longer than a piece whose resampling lowers its rate goes through the rate-changing stages
// in pieces of itself: resampled whole to just below its rate, it would go through nearly twice its
// length with that length's chirp-z transform beside it, about twelve blocks at once. In pieces it
// makes as many samples at the same rate as the whole block, equal to them (within 1e-4 of the tones'
// amplitude of 1) but at the two ends, where each wraps round differently, and takes less than half
// the memory at once.
TEST_P(CJSampleRateMgrNearRate, ABlockLongerThanAPieceIsLoweredInPieces) {
  const NearRateCase& c = GetParam();
  constexpr int kSamples = 1 << 18;
  const std::shared_ptr<const CJCArrayTD> input = TwoTones(kSamples, 1e6);
  // The most heap bytes in use at once while a manager lowers the input in pieces of pieceSamples,
  // and its output.
  const auto lower = [&](std::int64_t pieceSamples) {
    CJSampleRateMgr mgr;
    mgr.SetPieceSamples(pieceSamples);
    mgr.SetSettings(NearRateStages(c, 1e6));
    mgr.SetInputData(MakeSnapshot(input->MakeCopy()));
    const HeapPeak peak;
    mgr.ComputeAll();
    return std::make_pair(static_cast<double>(peak.BytesAbove()), mgr.TakeOutput());
  };
  const auto [wholePeakBytes, whole] = lower(kSamples);
  const auto [piecesPeakBytes, pieces] = lower(kSamples / 8);
  if (HeapPeak::Counts()) {
    EXPECT_LT(piecesPeakBytes / wholePeakBytes, 0.5);
  }
  ASSERT_EQ(pieces->GetNumPoints(), whole->GetNumPoints());
  EXPECT_DOUBLE_EQ(pieces->GetSampleRate(), whole->GetSampleRate());
  EXPECT_DOUBLE_EQ(pieces->GetBandwidth(), whole->GetBandwidth());
  EXPECT_LT(LargestDifferenceAwayFromTheEnds(*pieces, *whole), 1e-4F);
}

INSTANTIATE_TEST_SUITE_P(
    JustBelowTheRate, CJSampleRateMgrNearRate,
    ::testing::Values(NearRateCase{"To0p999", 0.999, 0, 0}, NearRateCase{"To0p95", 0.95, 0, 0},
                      NearRateCase{"To0p6", 0.6, 0, 0},
                      NearRateCase{"InterpolationBy3DecimationBy2To0p999", 0.999, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A rate change that resampling lowers, over a block whose tones and noise lie on its own DFT grid and
// so on the output's: the block and every tool after it are periodic, and each output bin is the input
// bin of the same frequency, weighted by the filtering, plus whatever folded onto it.
struct LoweringCase {
  const char* name;
  double inputRateHz;
  double outputRateHz;
  int decimationStages;  // of the decimation behind the resampler
};

constexpr int kLoweringInputSamples = 2000;
// The decimator's stages: flat within 0.001 dB each to 0.4 of the output rate, at least 78 dB down from
// 0.6 of it.
constexpr double kStageRippleDb = 0.001;
constexpr double kStopBandDb = 78.0;
constexpr double kPassBandPerRate = 0.4;
constexpr double kStopBandPerRate = 0.6;

// (1 / N) sum x[n] e^(-j 2 pi f n / fs): a tone of amplitude a at f reads a.
std::complex<double> Bin(const CJCArrayTD& block, double freqHz) {
  std::complex<double> sum;
  const double step = -2.0 * M_PI * freqHz / block.GetSampleRate();
  for (int n = 0; n < block.GetNumPoints(); ++n) {
    const CJComplex x = block.GetData()[n];
    sum += std::complex<double>(x.re, x.im) * std::polar(1.0, step * n);
  }
  return sum / static_cast<double>(block.GetNumPoints());
}

CJSnapshot<CJCArrayTD> LoweringInput(std::vector<CJComplex> samples, double rateHz) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), rateHz, 0.0);
  // As the text readers record it.
  block->SetBandwidth(rateHz);
  return MakeSnapshot(std::move(block));
}

CJSnapshot<CJCArrayTD> UnitTones(const std::vector<double>& freqsHz, double rateHz) {
  std::vector<CJComplex> samples(kLoweringInputSamples);
  for (int n = 0; n < kLoweringInputSamples; ++n) {
    std::complex<double> x;
    for (const double f : freqsHz) x += std::polar(1.0, 2.0 * M_PI * f * n / rateHz);
    samples[static_cast<std::size_t>(n)] = CJComplex(static_cast<float>(x.real()), static_cast<float>(x.imag()));
  }
  return LoweringInput(std::move(samples), rateHz);
}

class CJSampleRateMgrLowering : public ::testing::TestWithParam<LoweringCase> {
 protected:
  // The block's DFT grid, Hz.
  [[nodiscard]] double BinHz() const { return GetParam().inputRateHz / kLoweringInputSamples; }
  [[nodiscard]] double OnGrid(double freqHz) const { return std::round(freqHz / BinHz()) * BinHz(); }
  [[nodiscard]] std::unique_ptr<CJCArrayTD> Lower(CJSnapshot<CJCArrayTD> block) const {
    return Process(RateStages(0, 0, GetParam().outputRateHz), std::move(block));
  }
};

}  // namespace

// Tones from 0.6 of the new rate up to the old band's edge, on either side: none of them comes
// through anywhere in the new band less than the decimator's stop band down, and the block records
// the band the decimator passes. Tones up to 0.4 of the new rate come through within the decimator's
// ripple.
TEST_P(CJSampleRateMgrLowering, TonesBeyondTheNewBandStayOutAndThoseInItKeepTheirLevel) {
  const LoweringCase& c = GetParam();
  std::vector<double> tones;
  const double lowest = kStopBandPerRate * c.outputRateHz;
  for (int j = 0; j < 4; ++j) {
    const double f = OnGrid(lowest + (c.inputRateHz / 2.0 - BinHz() - lowest) * j / 3.0);
    tones.push_back(f);
    tones.push_back(-f - BinHz());
  }
  const auto out = Lower(UnitTones(tones, c.inputRateHz));
  ASSERT_DOUBLE_EQ(out->GetSampleRate(), c.outputRateHz);
  EXPECT_DOUBLE_EQ(out->GetBandwidth(), 0.8 * c.outputRateHz);
  double worst = 0.0;
  double worstHz = 0.0;
  for (double f = -c.outputRateHz / 2.0; f < c.outputRateHz / 2.0; f += BinHz()) {
    const double level = std::abs(Bin(*out, f));
    if (level > worst) {
      worst = level;
      worstHz = f;
    }
  }
  EXPECT_LT(20.0 * std::log10(worst), -kStopBandDb) << "at " << worstHz << " Hz";

  std::vector<double> inBand;
  for (const double share : {-1.0, -0.7, -0.35, 0.1, 0.45, 0.8, 1.0}) {
    inBand.push_back(OnGrid(share * kPassBandPerRate * c.outputRateHz));
  }
  const auto passed = Lower(UnitTones(inBand, c.inputRateHz));
  for (const double f : inBand) {
    EXPECT_NEAR(20.0 * std::log10(std::abs(Bin(*passed, f))), 0.0, kStageRippleDb * c.decimationStages) << f << " Hz";
  }
}

// White noise keeps its level, band by band, across the new band: nothing from beyond it folds in.
TEST_P(CJSampleRateMgrLowering, NoiseStaysFlatAcrossTheNewBand) {
  const LoweringCase& c = GetParam();
  std::vector<CJComplex> noise(kLoweringInputSamples);
  AwgnSource source(115);
  for (CJComplex& x : noise) x = source.Next(1.0);
  const CJSnapshot<CJCArrayTD> input = LoweringInput(std::move(noise), c.inputRateHz);
  const auto out = Lower(input);
  constexpr int kBands = 16;
  const double edge = OnGrid(kPassBandPerRate * c.outputRateHz);
  const double bandHz = 2.0 * edge / kBands;
  for (int band = 0; band < kBands; ++band) {
    double inPower = 0.0;
    double outPower = 0.0;
    for (double f = OnGrid(-edge + band * bandHz); f < -edge + (band + 1) * bandHz; f += BinHz()) {
      inPower += std::norm(Bin(*input, f));
      outPower += std::norm(Bin(*out, f));
    }
    EXPECT_NEAR(10.0 * std::log10(outPower / inPower), 0.0, kStageRippleDb * c.decimationStages + 0.001)
        << "band from " << -edge + band * bandHz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, CJSampleRateMgrLowering,
    ::testing::Values(LoweringCase{"From1MSpsTo750kHz", 1e6, 750e3, 1}, LoweringCase{"From1MSpsTo500kHz", 1e6, 500e3, 1},
                      LoweringCase{"From1MSpsTo300kHz", 1e6, 300e3, 2},
                      LoweringCase{"From20MSpsTo15p36MHz", 20e6, 15.36e6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A manager whose streamed input (inputSamples of two tones, in pieces of pieceSamples) raises the
// stop at every read, counting the reads.
struct StoppingStream {
  StoppingStream(const CJSampleRateMgrSettings& settings, int inputSamples, std::int64_t pieceSamples)
      : input(TwoTones(inputSamples, 1e6)) {
    mgr.SetSettings(settings);
    mgr.SetStopFlag(&stop);
    mgr.SetInputData(MakeSnapshot(input->MakeCopyOfSubset(0, static_cast<int>(pieceSamples))));
    mgr.SetStreamedInput(inputSamples, pieceSamples,
                         [this](std::int64_t offset, std::int64_t count, std::unique_ptr<CJCArrayTD>) {
                           ++reads;
                           stop.Raise();
                           return input->MakeCopyOfSubset(static_cast<int>(offset), static_cast<int>(count));
                         });
  }

  std::shared_ptr<const CJCArrayTD> input;
  CJStopFlag stop;
  CJSampleRateMgr mgr;
  int reads = 0;
};

// A Stop that arrives while a piece is processed ends the stream before the next piece is read: of
// sixteen pieces, one is read.
TEST(CJSampleRateMgr, StopRaisedDuringAPieceEndsTheStreamBeforeTheNext) {
  StoppingStream stream(RateStages(0, 4, 0.0), 65536, 4096);
  EXPECT_THROW(stream.mgr.ComputeAll(), CJStopped);
  EXPECT_EQ(stream.reads, 1);
}

// Resampling to a lower rate is two long pieces of work, the resampling to twice the new rate and the
// decimation behind it: a Stop raised while the resampler works is taken before the decimation
// begins. Raised at each checkpoint in turn, the stop is taken once with the resampler's block in
// hand, at twice the new rate.
TEST(CJSampleRateMgr, AStopRaisedWhileResamplingIsTakenBeforeTheDecimation) {
  constexpr double kOutputRateHz = 999e3;
  std::set<double> stoppedAtRatesHz;
  for (int raiseAt = 1;; ++raiseAt) {
    SCOPED_TRACE(raiseAt);
    CJStopFlag stop;
    CJSampleRateMgr mgr;
    mgr.SetSettings(RateStages(0, 0, kOutputRateHz));
    mgr.SetStopFlag(&stop);
    mgr.SetInputData(Constant(1 << 14, 1e6));
    int passes = 0;
    CountingCheckpoint raising(0, [&] {
      if (++passes == raiseAt) stop.Raise();
    });
    const CJWorkCheckpoint::Scope scope(raising);
    try {
      mgr.ComputeAll();
      // No look at the stop follows the last checkpoint: every one has been tried.
      break;
    } catch (const CJStopped&) {
      stoppedAtRatesHz.insert(mgr.TakeOutput()->GetSampleRate());
    }
  }
  EXPECT_TRUE(stoppedAtRatesHz.contains(2 * kOutputRateHz)) << ::testing::PrintToString(stoppedAtRatesHz);
}

// A streamed input given to a computation that a Stop ended before it began is let go of with the
// work (as the engine does when its run stops): the next computation takes its own block, and
// nothing of that stream is read.
TEST(CJSampleRateMgr, AStreamOfAComputationStoppedBeforeItBeganIsLetGoOf) {
  StoppingStream stream(RateStages(0, 4, 0.0), 65536, 4096);
  stream.stop.Raise();
  EXPECT_THROW(stream.mgr.ComputeAll(), CJStopped);
  stream.stop.Lower();
  stream.mgr.LetGoOfWork();
  stream.mgr.SetInputData(Constant(4000, 1e6));
  EXPECT_NO_THROW(stream.mgr.ComputeAll());
  EXPECT_EQ(stream.reads, 0);
  EXPECT_EQ(stream.mgr.TakeOutput()->GetNumPoints(), 1000);
}

// A stream stopped between two pieces leaves the piece it worked on and the resampler's set-up held
// until the manager lets go of its work (as the engine does when its run stops): then it holds none
// of them.
TEST(CJSampleRateMgr, LetsGoOfTheWorkOfAStoppedStream) {
  constexpr std::int64_t kPieceSamples = 1 << 16;
  {
    // The transform plans the first stream makes stay shared by the whole process, held or not.
    StoppingStream first(RateStages(0, 0, 750e3), 1 << 18, kPieceSamples);
    EXPECT_THROW(first.mgr.ComputeAll(), CJStopped);
  }
  StoppingStream stream(RateStages(0, 0, 750e3), 1 << 18, kPieceSamples);
  const std::size_t before = HeapBytesInUse();
  const auto heldPieces = [before] {
    return (static_cast<double>(HeapBytesInUse()) - static_cast<double>(before)) / (sizeof(CJComplex) * kPieceSamples);
  };
  EXPECT_THROW(stream.mgr.ComputeAll(), CJStopped);
  EXPECT_GT(heldPieces(), 1.0);
  stream.mgr.LetGoOfWork();
  EXPECT_LT(heldPieces(), 0.1);
}

// While a block goes through interpolation (by 4), decimation (by 2), resampling (to 750 kHz, which
// resamples to 1.5 MS/s and decimates by 2) and the filter, each stage hands its block on to the next instead of copying it: a copy would leave the
// stage's own block held beside all the stages after it. The most is what the stages' own blocks and
// set-ups take (in blocks of the input) with a quarter of the smallest such copy to spare: the
// filter's at the output rate, or half a block after decimation by 2.
TEST(CJSampleRateMgr, PeakOfABlockThroughTheRateChangersAndFilter) {
  if (!HeapPeak::Counts()) GTEST_SKIP() << "the heap's peak is counted in sanitizer builds only";
  constexpr int kSamples = 1 << 18;
  struct Case {
    const char* name;
    bool interpolation, decimation, resampling;
    double mostBlocks;
  };
  for (const Case c : {Case{"filter alone", false, false, false, 3.25}, Case{"interpolation", true, false, false, 16.0},
                       Case{"decimation", false, true, false, 2.125}, Case{"resampling", false, false, true, 7.45},
                       Case{"all three", true, true, true, 14.75}}) {
    SCOPED_TRACE(c.name);
    CJSampleRateMgrSettings s;
    s.interpolationOn = c.interpolation;
    s.interpolationRate = 4;
    s.decimationOn = c.decimation;
    s.decimationRate = 2;
    s.arbResampleOn = c.resampling;
    s.arbResampleOutputRateHz = 750e3;
    s.filterOn = true;
    s.filterType = 20;
    CJSampleRateMgr mgr;
    mgr.SetSettings(s);
    mgr.SetInputData(Constant(kSamples, 1e6));
    const HeapPeak peak;
    mgr.ComputeAll();
    EXPECT_LT(static_cast<double>(peak.BytesAbove()) / (sizeof(CJComplex) * kSamples), c.mostBlocks);
  }
}

// A streamed stretch is gathered into one block sized for the whole stream, each piece copied once to
// its place: gathering it by appending each piece to all before it would hold a second copy of the
// output while it grows. Of many small pieces, the peak is the output and a few pieces beside it.
TEST(CJSampleRateMgr, StreamedPiecesAreGatheredIntoOneBlock) {
  if (!HeapPeak::Counts()) GTEST_SKIP() << "the heap's peak is counted in sanitizer builds only";
  constexpr int kInputSamples = 1 << 18;
  constexpr std::int64_t kPieceSamples = 4096;
  const std::shared_ptr<const CJCArrayTD> input = TwoTones(kInputSamples, 1e6);
  const auto stream = [&input](CJSampleRateMgr& mgr) {
    mgr.SetSettings(RateStages(0, 0, 750e3));
    mgr.SetInputData(MakeSnapshot(input->MakeCopyOfSubset(0, kPieceSamples)));
    mgr.SetStreamedInput(kInputSamples, kPieceSamples, [&input](std::int64_t offset, std::int64_t count,
                                                                std::unique_ptr<CJCArrayTD>) {
      return input->MakeCopyOfSubset(static_cast<int>(offset), static_cast<int>(count));
    });
    mgr.ComputeAll();
  };
  {
    // The transform plans the first stream makes stay shared by the whole process.
    CJSampleRateMgr first;
    stream(first);
  }
  CJSampleRateMgr mgr;
  const HeapPeak peak;
  stream(mgr);
  const double outputBytes = static_cast<double>(sizeof(CJComplex) * mgr.TakeOutput()->GetNumPoints());
  EXPECT_LT(static_cast<double>(peak.BytesAbove()) / outputBytes, 1.25);
}
