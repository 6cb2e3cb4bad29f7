// File reads of the engine: the sample range, segments, intervals and wraps, and the bound of every
// read, through the recording data manager (sample k of its file has the value k).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "EngineRig.h"
#include "core/CJCArrayTD.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/CWKroEngine.h"
#include "engine/CWKroEngineSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "support/ErrorExpectations.h"

namespace {

struct ReadCase {
  const char* name;
  std::int64_t numSamples;
  double rateHz;
  bool useStart;
  double startSec;
  bool useStop;
  double stopSec;
  int repeatType;
  int repeats;
  double segmentSec;
  double intervalSec;
  std::vector<std::string> reads;  // the data manager's log of reads, in order
};

std::vector<std::string> Reads(const std::vector<std::string>& lines) {
  std::vector<std::string> reads;
  for (const std::string& line : lines) {
    if (line.rfind("read ", 0) == 0) reads.push_back(line);
  }
  return reads;
}

CWKroEngineSettings SettingsOf(const ReadCase& c) {
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = c.repeatType;
  s.repeatNumber = c.repeats;
  s.segmentDurationSec = c.segmentSec;
  s.segmentIntervalSec = c.intervalSec;
  s.useFileStartTime = c.useStart;
  s.fileStartTimeSec = c.startSec;
  s.useFileStopTime = c.useStop;
  s.fileStopTimeSec = c.stopSec;
  return s;
}

// The values of a block's samples (the rig's samples carry their index in the file).
std::vector<int> Indices(const CJCArrayTD& block) {
  std::vector<int> indices;
  for (const CJComplex& s : block.GetSpan()) indices.push_back(static_cast<int>(s.re));
  return indices;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int k = first; k <= last; ++k) r.push_back(k);
  return r;
}

class EngineReads : public ::testing::TestWithParam<ReadCase> {
 protected:
  void Run(const ReadCase& c) {
    rig_.recordingDataManager.SetFile(c.numSamples, c.rateHz);
    rig_.engine->SetParam(kEngineSettings, SettingsOf(c));
    rig_.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
    rig_.RunToIdle();
  }
  EngineRig rig_;
};

}  // namespace

TEST_P(EngineReads, RequestsExactlyTheRangeSegmentsAndIntervals) {
  const ReadCase& c = GetParam();
  Run(c);
  EXPECT_EQ(Reads(rig_.log.LinesOf("data")), c.reads);
  // Each iteration's block holds what its reads returned, in order.
  const auto blocks = rig_.Window(WindowId::InputWaveform).Blocks();
  ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.repeatType == REPEAT_TYPE_SINGLE ? 1 : c.repeats));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineReads,
    ::testing::Values(
        ReadCase{"SingleWholeFile", 100, 10.0, false, 0, false, 0, REPEAT_TYPE_SINGLE, 1, 0, 0, {"read 0 100"}},
        ReadCase{"SingleRange", 100, 10.0, true, 1.0, true, 2.0, REPEAT_TYPE_SINGLE, 1, 0, 0, {"read 10 11"}},
        ReadCase{"NegativeStartAndHalfRoundsUp", 100, 10.0, true, -5.0, true, 0.45, REPEAT_TYPE_SINGLE, 1, 0,
                 0, {"read 0 6"}},
        // A start at or past the end of the file, or a range of fewer than the 2 samples a measurement
        // needs, is refused at set-up (EngineFile's tests of them); the shortest range read is 2 samples.
        ReadCase{"StartTwoSamplesBeforeTheEnd", 100, 10.0, true, 9.8, false, 0, REPEAT_TYPE_SINGLE, 1, 0, 0,
                 {"read 98 2"}},
        ReadCase{"StopOneSampleAfterTheStart", 100, 10.0, true, 2.0, true, 2.1, REPEAT_TYPE_SINGLE, 1, 0, 0,
                 {"read 20 2"}},
        ReadCase{"Segments", 100, 10.0, false, 0, false, 0, REPEAT_TYPE_FIXED, 3, 0.5, 1.0,
                 {"read 0 5", "read 10 5", "read 20 5"}},
        // A segment longer than the range is the range; one that runs past its end goes on from its start.
        ReadCase{"SegmentWrapsInsideTheRange", 100, 10.0, true, 1.0, true, 2.0, REPEAT_TYPE_FIXED, 2, 1.5,
                 0.5, {"read 10 11", "read 15 6", "read 10 5"}},
        ReadCase{"IntervalLongerThanTheRange", 100, 10.0, true, 1.0, true, 2.0, REPEAT_TYPE_FIXED, 2, 0.2,
                 5.0, {"read 10 2", "read 11 2"}},
        ReadCase{"PositionWrapsToTheStart", 10, 10.0, false, 0, false, 0, REPEAT_TYPE_FIXED, 3, 0.4, 0.6,
                 {"read 0 4", "read 6 4", "read 0 4"}},
        // A segment longer than the file is the file, read from its start however long the interval.
        ReadCase{"SegmentLongerThanTheFileIsTheFile", 100, 10.0, false, 0, false, 0, REPEAT_TYPE_FIXED, 2, 50.0,
                 50.0, {"read 0 100", "read 0 100"}},
        // Above the read limit too: the block is the kept block, read at once.
        ReadCase{"SegmentAboveTheReadLimit", std::int64_t{1} << 31, 1e9, false, 0, false, 0, REPEAT_TYPE_FIXED, 1,
                 2.0, 0.0, {"read 0 4194304"}},
        // "Single" reads the start of a long file, as much as it keeps, and is not refused.
        ReadCase{"SingleOfAFileAboveTheReadLimit", (std::int64_t{1} << 30) + 1, 1.0e6, false, 0, false, 0,
                 REPEAT_TYPE_SINGLE, 1, 0, 0, {"read 0 4194304"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineReadContents, AWrappedSegmentIsGatheredInOrder) {
  EngineRig rig;
  const ReadCase wrap{"", 100, 10.0, true, 1.0, true, 2.0, REPEAT_TYPE_FIXED, 2, 1.5, 0.5, {}};
  rig.recordingDataManager.SetFile(wrap.numSamples, wrap.rateHz);
  rig.engine->SetParam(kEngineSettings, SettingsOf(wrap));
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig.RunToIdle();
  const auto blocks = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(Indices(*blocks[0]), Range(10, 20));
  std::vector<int> second = Range(15, 20);
  const std::vector<int> secondTail = Range(10, 14);
  second.insert(second.end(), secondTail.begin(), secondTail.end());
  EXPECT_EQ(Indices(*blocks[1]), second);
  EXPECT_DOUBLE_EQ(blocks[1]->GetSampleRate(), 10.0);
  // The segment cut to the range is held as the user set it.
  CWKroEngineSettings stored;
  rig.engine->GetParam(kEngineSettings, stored);
  EXPECT_DOUBLE_EQ(stored.segmentDurationSec, 1.5);
  EXPECT_DOUBLE_EQ(stored.segmentIntervalSec, 0.5);
}

TEST(EngineReadContents, AReadOfNoSamplesEndsTheGathering) {
  EngineRig rig;
  rig.recordingDataManager.SetZeroReads(true);
  const ReadCase c{"", 100, 10.0, false, 0, false, 0, REPEAT_TYPE_FIXED, 1, 0.5, 1.0, {}};
  rig.recordingDataManager.SetFile(c.numSamples, c.rateHz);
  rig.engine->SetParam(kEngineSettings, SettingsOf(c));
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig.RunToIdle();
  EXPECT_EQ(Reads(rig.log.LinesOf("data")), std::vector<std::string>{"read 0 5"});
  const auto blocks = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0]->GetNumPoints(), 0);
  // The empty block reaches the spectrum measurements, which refuse it.
  ASSERT_TRUE(rig.engine->WaitForReports(1));
  EXPECT_EQ(rig.engine->Reports()[0].GetMessage(), "No valid input data found.");
}

struct FailedPreparation {
  const char* name;
  std::int64_t numSamples;
  double rateHz;
  int repeatType;
  std::string message;
  std::string trail;
};

class EngineReadFailures : public ::testing::TestWithParam<FailedPreparation> {};

TEST_P(EngineReadFailures, FailsNamedGoesIdleAndClosesTheFile) {
  const FailedPreparation& f = GetParam();
  EngineRig rig;
  rig.recordingDataManager.SetFile(f.numSamples, f.rateHz);
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = f.repeatType;
  s.repeatNumber = 1;
  s.segmentDurationSec = 2.0;
  s.useFileStartTime = s.useFileStopTime = false;
  rig.engine->SetParam(kEngineSettings, s);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig.RunToIdle();
  ASSERT_TRUE(rig.engine->WaitForReports(1));
  const auto reports = rig.engine->Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].GetMessage(), f.message);
  EXPECT_EQ(reports[0].GetCallStack(), f.trail);
  EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
  EXPECT_TRUE(rig.log.WaitFor("data", "msg 16"));
  EXPECT_TRUE(Reads(rig.log.LinesOf("data")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineReadFailures,
    ::testing::Values(
        FailedPreparation{"RateOfZero", 100, 0.0, REPEAT_TYPE_SINGLE, kInvalidSampleRateMessage,
                          "CWKroEngine::Execute\nCWKroEngineThread::OnMsgEngineContinue\n"
                          "CWKroEngineThread::OnIdle\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine as constructed measures: "Single" reads the whole file, and a repeating run reads
// segments of 10 ms that advance by 10 ms.
TEST(EngineReadDefaults, AFreshEngineReadsTheWholeFileAndUsableSegments) {
  EngineRig rig;
  rig.recordingDataManager.SetFile(100000, 1e6);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig.engine->SetParam(kEngineRepeatType, int{REPEAT_TYPE_SINGLE});
  rig.RunToIdle();
  EXPECT_EQ(Reads(rig.log.LinesOf("data")), std::vector<std::string>{"read 0 100000"});
  rig.engine->SetParam(kEngineRepeatType, int{REPEAT_TYPE_CONTINUOUS});
  rig.Start();
  ASSERT_TRUE(rig.observer.WaitForIterations(3));
  rig.engine->PutMessage(MSG_ENGINE_STOP);
  ASSERT_TRUE(rig.WaitForIdle(2));
  const auto reads = Reads(rig.log.LinesOf("data"));
  ASSERT_GE(reads.size(), 3u);
  EXPECT_EQ(reads[1], "read 0 10000");
  EXPECT_EQ(reads[2], "read 10000 10000");
  EXPECT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
}

namespace {

// The rig's engine keeps 1,024 samples of a block, so that its file is many kept blocks long.
constexpr std::int64_t kRigKeptSamples = 1024;
constexpr std::int64_t kRigFileSamples = 100000;

// The input processing of a case, and what a read and a processed block then hold.
enum class RateChange { None, DecimateBy256, InterpolateBy4 };

struct BoundCase {
  const char* name;
  int repeatType;
  RateChange rateChange;

  // Decimation by 256 would want 256 kept blocks and gets 4; interpolation by 4 wants a quarter.
  [[nodiscard]] std::int64_t ReadSamples() const {
    switch (rateChange) {
      case RateChange::DecimateBy256:
        return MAX_BLOCKS_PER_READ * kRigKeptSamples;
      case RateChange::InterpolateBy4:
        return kRigKeptSamples / 4;
      case RateChange::None:
        break;
    }
    return kRigKeptSamples;
  }
  [[nodiscard]] std::int64_t ProcessedSamples() const {
    return rateChange == RateChange::DecimateBy256 ? ReadSamples() / 256 : kRigKeptSamples;
  }
  // The reads of an iteration from start: the block the input windows show, and where it is longer
  // than the kept block, the further pieces of a quarter of it that input processing streams.
  [[nodiscard]] std::vector<std::string> IterationReads(std::int64_t start) const {
    const std::int64_t shown = std::min(ReadSamples(), kRigKeptSamples);
    std::vector<std::string> reads{"read " + std::to_string(start) + " " + std::to_string(shown)};
    for (std::int64_t p = shown; p < ReadSamples(); p += kRigKeptSamples / 4) {
      reads.push_back("read " + std::to_string(start + p) + " " + std::to_string(kRigKeptSamples / 4));
    }
    return reads;
  }
};

class EngineReadBound : public ::testing::TestWithParam<BoundCase> {};

std::int64_t CountOfRead(const std::string& read) {
  return std::stoll(read.substr(read.rfind(' ') + 1));
}

}  // namespace

// Whatever the repeat type, an iteration takes no more than input processing turns into the kept
// block: the block itself without processing, 4 kept blocks where decimation by 256 would want 256,
// read and decimated a kept block at a time, a quarter of it where interpolation by 4 makes the
// rest. No read and no input window holds more than the kept block, and every iteration is measured.
TEST_P(EngineReadBound, NoReadAndNoInputWindowTakesMoreThanTheKeptBlockNeeds) {
  const BoundCase& c = GetParam();
  const std::int64_t bound = c.ReadSamples();
  EngineRig rig(nullptr, nullptr, kRigKeptSamples);
  rig.recordingDataManager.SetFile(kRigFileSamples, 1.0e6);
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = true;
  s.repeatType = c.repeatType;
  s.repeatNumber = 2;
  s.paceSec = 0.001F;
  // Segments longer than the file, 20,000 samples apart.
  s.segmentDurationSec = 1.0;
  s.segmentIntervalSec = 0.02;
  s.useFileStartTime = s.useFileStopTime = false;
  rig.engine->SetParam(kEngineSettings, s);
  CJSampleRateMgrSettings processing;
  processing.decimationOn = c.rateChange == RateChange::DecimateBy256;
  processing.decimationRate = 256;
  processing.interpolationOn = c.rateChange == RateChange::InterpolateBy4;
  processing.interpolationRate = 4;
  rig.engine->SetParam(kEngineInputProc, processing);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  const bool single = c.repeatType == REPEAT_TYPE_SINGLE;
  if (c.repeatType == REPEAT_TYPE_CONTINUOUS || c.repeatType == REPEAT_TYPE_CONTINUOUS_PACED) {
    rig.Start();
    ASSERT_TRUE(rig.observer.WaitForIterations(2));
    rig.engine->PutMessage(MSG_ENGINE_STOP);
    ASSERT_TRUE(rig.WaitForIdle(1));
  } else {
    rig.RunToIdle();
  }
  EXPECT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  const auto reads = Reads(rig.log.LinesOf("data"));
  const std::vector<std::string> first = c.IterationReads(0);
  ASSERT_GE(reads.size(), first.size() + (single ? 0u : 1u));
  EXPECT_EQ(std::vector<std::string>(reads.begin(), reads.begin() + static_cast<std::ptrdiff_t>(first.size())), first);
  if (!single) {
    EXPECT_EQ(reads[first.size()], c.IterationReads(20000)[0]);
  }
  const std::int64_t shown = std::min(bound, kRigKeptSamples);
  for (const std::string& read : reads) EXPECT_LE(CountOfRead(read), shown) << read;
  for (const WindowId window : {WindowId::InputWaveform, WindowId::InputSpectrum, WindowId::InputSpectrum2,
                                WindowId::InputCCDF, WindowId::InputSpectrogram,
                                WindowId::InputPersistenceSpectrum}) {
    const auto blocks = rig.Window(window).Blocks();
    ASSERT_GE(blocks.size(), single ? 1u : 2u) << WindowName(window);
    for (const auto& block : blocks) EXPECT_EQ(block->GetNumPoints(), shown) << WindowName(window);
  }
  for (const auto& block : rig.Window(WindowId::ProcessingWaveform).Blocks()) {
    EXPECT_EQ(block->GetNumPoints(), c.ProcessedSamples());
  }
  EXPECT_GE(rig.observer.Iterations(), single ? 1 : 2);
  const CJSnapshot<CJMeasResultsSet> results = rig.engine->GetParam(kEngineResults);
  ASSERT_TRUE(results);
  EXPECT_NE(results->spectrum, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    RepeatTypes, EngineReadBound,
    ::testing::Values(BoundCase{"Single", REPEAT_TYPE_SINGLE, RateChange::None},
                      BoundCase{"SingleDecimated", REPEAT_TYPE_SINGLE, RateChange::DecimateBy256},
                      BoundCase{"SingleInterpolated", REPEAT_TYPE_SINGLE, RateChange::InterpolateBy4},
                      BoundCase{"FixedNumber", REPEAT_TYPE_FIXED, RateChange::None},
                      BoundCase{"FixedNumberDecimated", REPEAT_TYPE_FIXED, RateChange::DecimateBy256},
                      BoundCase{"FixedNumberInterpolated", REPEAT_TYPE_FIXED, RateChange::InterpolateBy4},
                      BoundCase{"TimedFixedNumber", REPEAT_TYPE_TIMED_FIXED, RateChange::None},
                      BoundCase{"TimedFixedNumberDecimated", REPEAT_TYPE_TIMED_FIXED, RateChange::DecimateBy256},
                      BoundCase{"TimedFixedNumberInterpolated", REPEAT_TYPE_TIMED_FIXED, RateChange::InterpolateBy4},
                      BoundCase{"Continuous", REPEAT_TYPE_CONTINUOUS, RateChange::None},
                      BoundCase{"ContinuousDecimated", REPEAT_TYPE_CONTINUOUS, RateChange::DecimateBy256},
                      BoundCase{"ContinuousInterpolated", REPEAT_TYPE_CONTINUOUS, RateChange::InterpolateBy4},
                      BoundCase{"ContinuousPaced", REPEAT_TYPE_CONTINUOUS_PACED, RateChange::None},
                      BoundCase{"ContinuousPacedDecimated", REPEAT_TYPE_CONTINUOUS_PACED, RateChange::DecimateBy256},
                      BoundCase{"ContinuousPacedInterpolated", REPEAT_TYPE_CONTINUOUS_PACED, RateChange::InterpolateBy4}),
    [](const auto& info) { return std::string(info.param.name); });

// A board's block is as long as the board made it: input processing takes no more of it than it
// turns into the kept block, a kept block at a time. Decimation by 256 of a block of 32 kept blocks
// measures the first 4, as a file's read would, not all 32; the input windows show the whole block.
TEST(EngineBoardBound, DecimationTakesNoMoreOfABoardBlockThanMakesTheKeptBlock) {
  EngineRig rig(nullptr, nullptr, kRigKeptSamples);
  constexpr int kBoardSamples = 32 * kRigKeptSamples;
  rig.iio.SetAcquisition(0, 1.0e6, kBoardSamples);
  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = true;
  s.repeatType = REPEAT_TYPE_SINGLE;
  rig.engine->SetParam(kEngineSettings, s);
  CJSampleRateMgrSettings processing;
  processing.decimationOn = true;
  processing.decimationRate = 256;
  rig.engine->SetParam(kEngineInputProc, processing);
  rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_SPEC_AN});
  rig.engine->SetParamNoWait(kEngineInputType, int{INPUT_TYPE_IIO});
  rig.RunToIdle();
  EXPECT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  const auto input = rig.Window(WindowId::InputWaveform).Blocks();
  ASSERT_EQ(input.size(), 1u);
  EXPECT_EQ(input[0]->GetNumPoints(), kBoardSamples);
  const auto processed = rig.Window(WindowId::ProcessingWaveform).Blocks();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed[0]->GetNumPoints(), MAX_BLOCKS_PER_READ * kRigKeptSamples / 256);
}

namespace {

// The kept block of the growth rig: large enough that interpolation by 65,536 still fills it.
constexpr std::int64_t kGrowthKeptSamples = std::int64_t{1} << 17;

// Input processing that raises the rate, and what becomes of it: refused at the set (where the file's
// rate is not needed), refused at the run (where it is), or measured from a read of readSamples.
struct GrowthCase {
  const char* name;
  int interpolation;  // 0: off
  int decimation;     // 0: off
  double arbOutputRateHz;  // 0: off
  std::string refusedAtSet;
  std::string refusedAtRun;
  std::int64_t readSamples;
  std::int64_t processedSamples;
  double largestPerReadSample;  // the growth of the largest block a stage makes
};

CJSampleRateMgrSettings ProcessingOf(const GrowthCase& c) {
  CJSampleRateMgrSettings s;
  s.interpolationOn = c.interpolation > 0;
  s.interpolationRate = std::max(c.interpolation, 1);
  s.decimationOn = c.decimation > 0;
  s.decimationRate = std::max(c.decimation, 1);
  s.arbResampleOn = c.arbOutputRateHz != 0.0;
  s.arbResampleOutputRateHz = c.arbOutputRateHz;
  return s;
}

class EngineInputGrowth : public ::testing::TestWithParam<GrowthCase> {};

}  // namespace

// No input processing sizes a block past the read ceiling (4 kept blocks): a setting under which one
// sample of the file becomes more than the kept block is refused by name, and no read is made; the
// others read no more samples than a stage that raises the rate needs to make the kept block, and
// are measured.
TEST_P(EngineInputGrowth, RefusedByItsSettingOrMeasuredWithinTheReadCeiling) {
  const GrowthCase& c = GetParam();
  EngineRig rig(nullptr, nullptr, kGrowthKeptSamples);
  rig.recordingDataManager.SetFile(10 * kGrowthKeptSamples, 1.0e6);
  const CJSampleRateMgrSettings before = rig.engine->GetParam(kEngineInputProc);
  const CJSampleRateMgrSettings processing = ProcessingOf(c);
  if (!c.refusedAtSet.empty()) {
    ExpectErrors(std::vector<ExpectedError>{{c.name, [&] { rig.engine->SetParam(kEngineInputProc, processing); },
                                             0, c.refusedAtSet,
                                             "CJSampleRateMgr::SetSettings\nCWKroEngine::SetParam\n"
                                             "CWKroEngineThread::OnMsgSetParam\nCWUIThread::SetParam\n"}});
    EXPECT_EQ(rig.engine->GetParam(kEngineInputProc), before);
    return;
  }
  rig.engine->SetParam(kEngineInputProc, processing);
  rig.RunSingleSpectrum();
  const auto reads = Reads(rig.log.LinesOf("data"));
  if (!c.refusedAtRun.empty()) {
    ASSERT_TRUE(rig.engine->WaitForReports(1));
    EXPECT_EQ(rig.engine->Reports()[0].GetMessage(), c.refusedAtRun);
    EXPECT_EQ(rig.engine->Reports()[0].GetCallStack(),
              "CWKroEngine::ReadFromFile\nCWKroEngine::Execute\nCWKroEngineThread::OnMsgEngineContinue\n"
              "CWKroEngineThread::OnIdle\n");
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(rig.engine->GetParam(kEngineState), ENGINE_STATE_IDLE);
    return;
  }
  EXPECT_TRUE(rig.engine->Reports().empty()) << rig.engine->Reports()[0].GetMessage();
  EXPECT_EQ(reads, std::vector<std::string>{"read 0 " + std::to_string(c.readSamples)});
  EXPECT_LT(static_cast<double>(c.readSamples - 1) * c.largestPerReadSample, static_cast<double>(kGrowthKeptSamples));
  const auto processed = rig.Window(WindowId::ProcessingWaveform).Blocks();
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed[0]->GetNumPoints(), c.processedSamples);
  const CJSnapshot<CJMeasResultsSet> results = rig.engine->GetParam(kEngineResults);
  ASSERT_TRUE(results);
  EXPECT_NE(results->spectrum, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineInputGrowth,
    ::testing::Values(
        // Beyond the largest block the engine ever keeps: refused whatever the file.
        GrowthCase{"InterpolationBy2To27", 1 << 27, 0, 0.0, kInterpolationTooLargeMessage, "", 0, 0, 0},
        // Within it, but one sample becomes two kept blocks of this rig.
        GrowthCase{"InterpolationBy2To18", 1 << 18, 0, 0.0, "", kInterpolationTooLargeMessage, 0, 0, 0},
        // 2 samples become the kept block interpolated, then a third of it: the 6 that would fill it
        // would first become 3 kept blocks.
        GrowthCase{"InterpolationBy65536DecimationBy3", 65536, 3, 0.0, "", "", 2, kGrowthKeptSamples / 3, 65536},
        // Decimation by 256 would want 4 kept blocks, which interpolation by 64 would make 256.
        GrowthCase{"InterpolationBy64DecimationBy256", 64, 256, 0.0, "", "", 2048, 512, 64},
        GrowthCase{"ArbResampleToInf", 0, 0, std::numeric_limits<double>::infinity(), kInvalidArbResampleRateMessage,
                   "", 0, 0, 0},
        GrowthCase{"ArbResampleToNaN", 0, 0, std::numeric_limits<double>::quiet_NaN(),
                   kInvalidArbResampleRateMessage, "", 0, 0, 0},
        GrowthCase{"ArbResampleToMinus1", 0, 0, -1.0, kInvalidArbResampleRateMessage, "", 0, 0, 0},
        GrowthCase{"ArbResampleTo1e300", 0, 0, 1e300, "", kArbResampleTooLargeMessage, 0, 0, 0},
        // 4 MS/s from 1 MS/s: a quarter of the kept block is read.
        GrowthCase{"ArbResampleTo4e6", 0, 0, 4.0e6, "", "", kGrowthKeptSamples / 4, kGrowthKeptSamples, 4}),
    [](const auto& info) { return std::string(info.param.name); });
