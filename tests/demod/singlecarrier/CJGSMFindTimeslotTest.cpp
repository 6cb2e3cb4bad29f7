/*
 * Tests the search for GSM bursts in a sampled signal, first on short hand-written power lists,
 * then on synthetic captures whose burst positions are known. The static FindTimeslot is given a
 * power list, an inclusive index range and a threshold, and returns one burst or nothing. The
 * capture tests wrap the samples in a time block, set the input and the burst count on a finder,
 * call Compute and only then read the span, its bursts and the output. Found edges are compared
 * with the capture's first and last burst samples, with a margin because they lie slightly outside
 * the burst.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <memory>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJGSMFindTimeslot.h"
#include "support/ErrorExpectations.h"
#include "support/GsmBursts.h"

namespace {

// SetInput takes a plain pointer, so the caller has to hold the returned owner until the last
// Compute that uses the block.
std::unique_ptr<CJCArrayTD> TimeslotBlock(const std::vector<CJComplex>& samples, double fs,
                                  double originSec = 0.0) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), static_cast<int>(samples.size()), fs, originSec);
  return block;
}

}  // namespace

// A burst starts one sample before the first of three samples in a row above the threshold and
// ends on the third in a row below it. In the plain burst, samples 2, 3 and 4 are high, giving
// start 1, and samples 6, 7 and 8 are low, giving end 8. A shorter run starts over when it is
// broken, and a start before sample 0 is held at 0.
TEST(CJGSMFindTimeslot, EdgesNeedThreeSamplesInARow) {
  struct Case {
    const char* what;
    std::vector<float> power;
    bool found;
    int start;
    int end;
  };
  const Case cases[] = {
      {"plain burst", {0, 0, 5, 5, 5, 5, 0, 0, 0, 0}, true, 1, 8},
      {"one-sample dip", {0, 5, 5, 5, 0, 5, 5, 0, 0, 0}, true, 0, 9},
      {"two-sample dip", {0, 5, 5, 5, 0, 0, 5, 0, 0, 0, 0}, true, 0, 9},
      {"short rise ignored", {0, 5, 5, 0, 0, 5, 5, 5, 0, 0, 0}, true, 4, 10},
      {"equal to threshold neither rises nor falls", {1, 5, 5, 5, 1, 1, 1, 0, 0, 0}, true, 0, 9},
      {"no fall", {0, 5, 5, 5, 5, 0, 0}, false, 0, 0},
      {"no rise", {0, 5, 5, 0, 0, 0, 0}, false, 0, 0},
      {"starts inside", {5, 5, 5, 5, 0, 0, 0}, true, 0, 6},
  };
  for (const Case& c : cases) {
    const auto burst =
        CJGSMFindTimeslot::FindTimeslot(c.power, 0, static_cast<int>(c.power.size()) - 1, 1.0F);
    ASSERT_EQ(burst.has_value(), c.found) << c.what;
    // Rows that expect no burst carry placeholder zeros for start and end, which must not be
    // compared.
    if (!burst) continue;
    EXPECT_EQ(burst->start, c.start) << c.what;
    EXPECT_EQ(burst->end, c.end) << c.what;
  }
  // The search stays inside [from, last].
  const std::vector<float> two = {0, 5, 5, 5, 0, 0, 0, 5, 5, 5, 0, 0, 0};
  // From sample 7 the rise is 7 to 9 and the fall 10 to 12, so the last allowed sample completes
  // the burst.
  const auto second = CJGSMFindTimeslot::FindTimeslot(two, 7, 12, 1.0F);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->end, 12);
  // Samples 4 and 5 are low, but the third low one, 6, lies beyond the range, so no fall is
  // accepted.
  EXPECT_FALSE(CJGSMFindTimeslot::FindTimeslot(two, 0, 5, 1.0F).has_value());
}

TEST(CJGSMFindTimeslot, SpanRunsFromTheFirstToTheNthBurst) {
  GsmCaptureSettings settings;
  settings.sampleRateHz = 1.625e6;
  const GsmCapture capture = MakeGsmCapture(settings);
  const double fs = settings.sampleRateHz;
  const auto blockOwner = TimeslotBlock(capture.samples, fs, 0.25);
  const CJCArrayTD& block = *blockOwner;
  // Eight symbols at six samples each, since 1.625 MHz is six times the GSM symbol rate of 13e6 /
  // 48. This is about the guard between two bursts, so an edge within 48 samples belongs to the
  // intended burst.
  const int guardSamples = 8 * 6;

  struct Case {
    int requested;
    int lastBurst;  // index of the burst that ends the span
  };
  // The last burst's index is one less than the requested count, except that a request for 0
  // behaves like 1.
  for (const Case c : {Case{7, 6}, Case{8, 7}, Case{1, 0}, Case{0, 0}}) {
    CJGSMFindTimeslot finder;
    finder.SetInput(&block);
    finder.SetNumTimeslots(c.requested);
    finder.Compute();
    ASSERT_TRUE(finder.IsFound()) << c.requested;
    EXPECT_LE(finder.GetStartIndex(), capture.burstFirstSample[0]) << c.requested;
    EXPECT_GT(finder.GetStartIndex(), capture.burstFirstSample[0] - guardSamples) << c.requested;
    EXPECT_GE(finder.GetEndIndex(), capture.burstLastSample[c.lastBurst]) << c.requested;
    EXPECT_LT(finder.GetEndIndex(), capture.burstLastSample[c.lastBurst] + guardSamples)
        << c.requested;
    // Both ends belong to the span, hence the added one: start 1 and end 8 would make 8 samples.
    const int count = finder.GetEndIndex() - finder.GetStartIndex() + 1;
    EXPECT_DOUBLE_EQ(finder.GetDuration(), count / fs);
    const CJCArrayTD& out = finder.GetOutput();
    ASSERT_EQ(out.GetNumPoints(), count);
    // The output keeps absolute time: the block's own origin of 0.25 s plus the samples skipped
    // before the span.
    EXPECT_DOUBLE_EQ(out.GetTimeOrigin(), 0.25 + finder.GetStartIndex() / fs);
    EXPECT_EQ(std::complex<float>(out.GetData()[0].re, out.GetData()[0].im),
              std::complex<float>(capture.samples[finder.GetStartIndex()].re,
                                  capture.samples[finder.GetStartIndex()].im));
  }
  CJGSMFindTimeslot zero;
  zero.SetInput(&block);
  zero.SetNumTimeslots(0);
  zero.Compute();
  EXPECT_EQ(zero.GetNumTimeslots(), 1);
}

// Each burst of the span is kept; the strongest is the one of the highest mean power, here the
// third, raised by 3 dB. A block with too few bursts keeps none.
TEST(CJGSMFindTimeslot, KeepsTheBurstsAndTheirStrongest) {
  GsmCaptureSettings settings;
  settings.sampleRateHz = 1.625e6;
  settings.quietGuards = true;
  GsmCapture capture = MakeGsmCapture(settings);
  for (int i = capture.burstFirstSample[2]; i <= capture.burstLastSample[2]; ++i) {
    // Power grows with the square of the amplitude: 1.41 squared is about 1.99, or 3 dB.
    capture.samples[static_cast<std::size_t>(i)] =
        capture.samples[static_cast<std::size_t>(i)] * CJComplex(1.41F, 0.0F);
  }
  const auto blockOwner = TimeslotBlock(capture.samples, settings.sampleRateHz);
  CJGSMFindTimeslot finder;
  finder.SetInput(blockOwner.get());
  finder.SetNumTimeslots(7);
  finder.Compute();
  ASSERT_TRUE(finder.IsFound());
  const std::vector<CJGSMFindTimeslot::Burst>& bursts = finder.GetBursts();
  ASSERT_EQ(bursts.size(), 7u);
  for (std::size_t b = 0; b < bursts.size(); ++b) {
    EXPECT_LE(bursts[b].start, capture.burstFirstSample[b]) << b;
    EXPECT_GE(bursts[b].end, capture.burstLastSample[b]) << b;
    // A burst must end before the next one begins; the seventh is checked against the eighth,
    // index 7, which is in the capture but not requested.
    EXPECT_LT(bursts[b].end, capture.burstFirstSample[std::min<std::size_t>(b + 1, 7)]) << b;
  }
  EXPECT_EQ(finder.GetStrongestBurst().start, bursts[2].start);
  EXPECT_EQ(finder.GetStrongestBurst().end, bursts[2].end);

  // The capture has eight bursts, so a request for nine fails and must also clear the bursts kept
  // by the run before.
  finder.SetNumTimeslots(9);
  finder.Compute();
  EXPECT_FALSE(finder.IsFound());
  EXPECT_TRUE(finder.GetBursts().empty());
  EXPECT_EQ(finder.GetStrongestBurst().end, 0);
}

TEST(CJGSMFindTimeslot, TooFewBurstsLeaveTheLastSpan) {
  GsmCaptureSettings settings;
  settings.sampleRateHz = 1.625e6;
  const GsmCapture eight = MakeGsmCapture(settings);
  settings.numSlots = 3;
  const GsmCapture three = MakeGsmCapture(settings);
  const auto fullOwner = TimeslotBlock(eight.samples, settings.sampleRateHz);
  const CJCArrayTD& full = *fullOwner;
  const auto shortBlockOwner = TimeslotBlock(three.samples, settings.sampleRateHz);
  const CJCArrayTD& shortBlock = *shortBlockOwner;

  CJGSMFindTimeslot finder;
  finder.SetNumTimeslots(7);
  finder.SetInput(&full);
  finder.Compute();
  ASSERT_TRUE(finder.IsFound());
  // Saved as a number, because the next Compute works on the same finder and its output is read
  // again afterwards.
  const int spanCount = finder.GetOutput().GetNumPoints();
  finder.SetInput(&shortBlock);
  finder.Compute();
  EXPECT_FALSE(finder.IsFound());
  // The indices and the duration go back to zero on failure while the output block keeps the
  // previous span, so callers have to ask IsFound before using the output.
  EXPECT_EQ(finder.GetEndIndex(), 0);
  EXPECT_EQ(finder.GetDuration(), 0.0);
  EXPECT_EQ(finder.GetOutput().GetNumPoints(), spanCount);
}

TEST(CJGSMFindTimeslot, CaptureStartingInsideABurstStartsAtZero) {
  GsmCaptureSettings settings;
  settings.sampleRateHz = 1.625e6;
  const GsmCapture capture = MakeGsmCapture(settings);
  // The cut falls 50 symbols into the first burst, 300 samples at six per symbol. The remainder
  // still counts as the first of the two bursts, and the expected positions below move down by the
  // cut.
  const int cut = capture.burstFirstSample[0] + 300;
  const std::vector<CJComplex> tail(capture.samples.begin() + cut, capture.samples.end());
  const auto blockOwner = TimeslotBlock(tail, settings.sampleRateHz);
  const CJCArrayTD& block = *blockOwner;
  CJGSMFindTimeslot finder;
  finder.SetInput(&block);
  finder.SetNumTimeslots(2);
  finder.Compute();
  ASSERT_TRUE(finder.IsFound());
  EXPECT_EQ(finder.GetStartIndex(), 0);
  EXPECT_GE(finder.GetEndIndex(), capture.burstLastSample[1] - cut);
  EXPECT_LT(finder.GetEndIndex(), capture.burstFirstSample[2] - cut);
}

TEST(CJGSMFindTimeslot, RejectsBadInput) {
  const std::vector<CJComplex> samples(10, CJComplex{1.0F, 0.0F});
  CJCArrayTD noRate;
  // The base class Set takes no sample rate, so this block has points and gets past the empty
  // check to reach the rate check.
  noRate.CJCArray::Set(samples.data(), 10);
  const CJCArrayTD empty;
  const std::vector<float> noPower;
  // The lambdas refer to the locals above, so the cases have to run within this test.
  const ExpectedError cases[] = {
      {"no input", [] { CJGSMFindTimeslot().Compute(); }, 0, "Null pointer to input data.",
       "CJGSMFindTimeslot::Compute\n"},
      {"empty input",
       [&] {
         CJGSMFindTimeslot f;
         f.SetInput(&empty);
         f.Compute();
       },
       0, "Null pointer to input data.", "CJGSMFindTimeslot::Compute\n"},
      {"no sample rate",
       [&] {
         CJGSMFindTimeslot f;
         f.SetInput(&noRate);
         f.Compute();
       },
       0, "Invalid sample rate for input data.", "CJGSMFindTimeslot::Compute\n"},
      {"no power", [&] { (void)CJGSMFindTimeslot::FindTimeslot(noPower, 0, 5, 1.0F); }, 0,
       "Null pointer to input data.", "CJGSMFindTimeslot::FindTimeslot\n"},
  };
  ExpectErrors(cases);
}
