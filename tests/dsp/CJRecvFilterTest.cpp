/*
 * Tests the receive filter by comparing its output with a reference built from a separate tap
 * design and a direct circular filter. Blocks carry a full description, so the tests can also
 * check that sample rate, time origin, centre frequency and bandwidth come through unchanged. Some
 * cases must return the block exactly: no filter type, or a block shorter than the filter. Others
 * check when a small change of a setting is ignored, how many taps a design gets, and which error
 * each bad setting gives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/CJCFIR.h"
#include "dsp/CJRecvFilter.h"
#include "support/ErrorExpectations.h"
#include "support/TestSignals.h"

namespace {

// A block of random samples with a full description.
std::unique_ptr<CJCArrayTD> MakeBlock(int n, double sampleRateHz) {
  const std::vector<CJComplex> x = RandomComplex(n, 21);
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(x.data(), n, sampleRateHz, 1.25e-3);
  // Centre frequency and bandwidth get distinct non-zero values, so a filter that drops them from
  // its output is noticed.
  block->SetCenterFreq(1.5e9);
  block->SetBandwidth(0.7e6);
  return block;
}

// Compares samples for equality without tolerance, which suits only blocks that pass through
// unfiltered.
void ExpectSameBlock(const CJCArrayTD& actual, const CJCArrayTD& expected) {
  ASSERT_EQ(actual.GetNumPoints(), expected.GetNumPoints());
  EXPECT_TRUE(std::ranges::equal(actual.GetSpan(), expected.GetSpan()));
  EXPECT_EQ(actual.IsComplex(), expected.IsComplex());
  EXPECT_EQ(actual.GetSampleRate(), expected.GetSampleRate());
  EXPECT_EQ(actual.GetTimeOrigin(), expected.GetTimeOrigin());
  EXPECT_EQ(actual.GetCenterFreq(), expected.GetCenterFreq());
  EXPECT_EQ(actual.GetBandwidth(), expected.GetBandwidth());
}

// The block filtered circularly with the taps of the type's design.
std::vector<CJComplex> Reference(const CJCArrayTD& block, int type, double symbolRate, double alpha,
                                 int numTaps) {
  // Designs the taps at the symbol rate given, independently of the filter under test. It filters
  // whatever the length, so use it only with blocks that are not shorter than numTaps;
  // CJRecvFilter passes shorter ones through.
  CJFIR design;
  if (type == CJRecvFilter::kFilterRaisedCosine) {
    design.MakeRaisedCosineTaps(block.GetSampleRate(), symbolRate, alpha, numTaps);
  } else {
    design.MakeRootRaisedCosineTaps(block.GetSampleRate(), symbolRate, alpha, numTaps);
  }
  CJCFIR filter;
  filter.SetTaps(design.GetTaps().data(), numTaps);
  filter.Apply(block.GetData(), block.GetNumPoints());
  // Copies the samples out, because the local filter and its buffer end with this function.
  return {filter.GetOutputData(), filter.GetOutputData() + block.GetNumPoints()};
}

void ExpectFilteredAs(const CJRecvFilter& filter, const CJCArrayTD& block,
                      const std::vector<CJComplex>& want) {
  const CJCArrayTD& out = *filter.GetOutput();
  ASSERT_EQ(out.GetNumPoints(), block.GetNumPoints());
  for (int i = 0; i < out.GetNumPoints(); ++i) {
    // The two sides may round differently in single precision, hence a tolerance and not equality.
    ASSERT_NEAR(out.GetData()[i].re, want[i].re, 1e-5) << i;
    ASSERT_NEAR(out.GetData()[i].im, want[i].im, 1e-5) << i;
  }
  // The filter changes neither the signal's carrier nor its band.
  EXPECT_EQ(out.GetSampleRate(), block.GetSampleRate());
  EXPECT_EQ(out.GetTimeOrigin(), block.GetTimeOrigin());
  EXPECT_EQ(out.GetCenterFreq(), block.GetCenterFreq());
  EXPECT_EQ(out.GetBandwidth(), block.GetBandwidth());
}

TEST(CJRecvFilterTest, NoFilterCopiesTheBlockExactly) {
  const auto block = MakeBlock(64, 1.0e6);
  CJRecvFilter filter;
  filter.SetInput(block.get());
  filter.Compute();
  // No type was set, so this also fixes the default. Neither roll-off nor symbol rate is needed
  // then.
  EXPECT_EQ(filter.GetFilterType(), CJRecvFilter::kFilterNone);
  ExpectSameBlock(*filter.GetOutput(), *block);
}

TEST(CJRecvFilterTest, BlockShorterThanTheFilterPassesUnfiltered) {
  const auto block = MakeBlock(50, 4.0e6);
  CJRecvFilter filter;
  filter.SetFilterType(CJRecvFilter::kFilterRaisedCosine);
  filter.SetAlpha(0.35f);
  filter.SetOversampleRate(4);
  // Secures the premise of the test: 77 taps against 50 samples. If the tap count rule changed,
  // this line would fail first.
  ASSERT_EQ(CJRecvFilter::CalcNumTaps(CJRecvFilter::kFilterRaisedCosine, 0.35f, 4), 77);
  filter.SetInput(block.get());
  filter.Compute();
  ExpectSameBlock(*filter.GetOutput(), *block);
}

TEST(CJRecvFilterTest, FiltersWithTheDesignOfItsTypeAtEitherSymbolRateSource) {
  const auto block = MakeBlock(400, 8.0e6);
  for (const int type :
       {CJRecvFilter::kFilterRaisedCosine, CJRecvFilter::kFilterRootRaisedCosine}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    CJRecvFilter filter;
    filter.SetFilterType(type);
    // The setters return false when the value is taken as new and true when it is close enough to
    // the current one to be kept.
    EXPECT_FALSE(filter.SetAlpha(0.25f));
    // Four samples per symbol at 8 MHz mean a symbol rate of 2 MHz, the rate given to the
    // reference below.
    filter.SetOversampleRate(4);
    filter.SetInput(block.get());
    filter.Compute();
    ExpectFilteredAs(
        filter, *block,
        Reference(*block, type, 2.0e6, 0.25, CJRecvFilter::CalcNumTaps(type, 0.25f, 4)));

    // From the symbol rate: 8 MHz / 2.9 MHz rounds to 3 samples per symbol.
    filter.SetOversampleRate(0);
    // With the oversampling at 0 the symbol rate counts. 8 / 2.9 is 2.76, so the tap count uses 3
    // samples per symbol, while the taps themselves are designed for the exact 2.9 MHz.
    EXPECT_FALSE(filter.SetSymbolRate(2.9e6));
    filter.Compute();
    ExpectFilteredAs(
        filter, *block,
        Reference(*block, type, 2.9e6, 0.25, CJRecvFilter::CalcNumTaps(type, 0.25f, 3)));
    // A change of 0.9 Hz is within the tolerance and counts as the same rate.
    EXPECT_TRUE(filter.SetSymbolRate(2.9e6 + 0.9));
  }
}

TEST(CJRecvFilterTest, RollOffWithinItsToleranceKeepsTheTaps) {
  const auto block = MakeBlock(300, 2.0e6);
  CJRecvFilter filter;
  filter.SetFilterType(CJRecvFilter::kFilterRootRaisedCosine);
  filter.SetOversampleRate(2);
  EXPECT_FALSE(filter.SetAlpha(0.35f));
  filter.SetInput(block.get());
  filter.Compute();
  // Takes a copy, since the later Compute calls renew the filter's output.
  const std::vector<CJComplex> at035(filter.GetOutput()->GetData(),
                                     filter.GetOutput()->GetData() + 300);

  // A step of 0.0005 is ignored, so the next output must equal the first one bit for bit; the step
  // to 0.36 below is large enough to force a new design.
  EXPECT_TRUE(filter.SetAlpha(0.3505f));
  filter.Compute();
  EXPECT_TRUE(std::ranges::equal(filter.GetOutput()->GetSpan(), at035));

  EXPECT_FALSE(filter.SetAlpha(0.36f));
  filter.Compute();
  const int numTaps = CJRecvFilter::CalcNumTaps(CJRecvFilter::kFilterRootRaisedCosine, 0.36f, 2);
  // Two samples per symbol at 2 MHz give the 1 MHz symbol rate used here.
  ExpectFilteredAs(filter, *block,
                   Reference(*block, CJRecvFilter::kFilterRootRaisedCosine, 1.0e6, 0.36f, numTaps));
}

TEST(CJRecvFilterTest, TapCountsFollowTheType) {
  EXPECT_EQ(CJRecvFilter::CalcNumTaps(CJRecvFilter::kFilterNone, 0.0f, 4), 0);
  // At the same roll-off and oversampling the root raised cosine gets about twice the length: 119
  // = 2 * 59 + 1. Both counts are odd, which gives the filter a middle tap.
  EXPECT_EQ(CJRecvFilter::CalcNumTaps(CJRecvFilter::kFilterRaisedCosine, 0.22f, 2), 59);
  EXPECT_EQ(CJRecvFilter::CalcNumTaps(CJRecvFilter::kFilterRootRaisedCosine, 0.22f, 2), 119);
}

TEST(CJRecvFilterTest, BadSettingsAndInputsGiveTheirErrors) {
  const auto block = MakeBlock(100, 1.0e6);
  CJCArrayTD empty;
  const auto noRate = MakeBlock(100, 1.0e6);
  // Cleared after the block was filled, so the samples are there and only the rate is missing.
  noRate->SetSampleRate(0.0);
  // Sets up a filter and returns a call of its Compute. The setters accept bad values without
  // complaint; the error comes from Compute. The closure shares ownership of the filter, which
  // therefore outlives this lambda and lasts until the case has run.
  auto make = [](const CJCArrayTD* input, int type, float alpha, int oversample) {
    auto filter = std::make_shared<CJRecvFilter>();
    filter->SetInput(input);
    filter->SetFilterType(type);
    filter->SetAlpha(alpha);
    filter->SetOversampleRate(oversample);
    return [filter] { filter->Compute(); };
  };
  const std::string kCompute = "CJRecvFilter::Compute\n";
  const std::string kCalc = "CJRecvFilter::CalcNumTaps\n";
  // Input and sample rate are checked even for type 0, which filters nothing. Where two arguments
  // are bad, as in the count of type -1 with oversampling 0, the type is reported first.
  const ExpectedError cases[] = {
      {"no input", make(nullptr, 0, 0.0f, 2), 0, "Null pointer to input data.", kCompute},
      {"empty input", make(&empty, 0, 0.0f, 2), 0, "Null pointer to input data.", kCompute},
      {"no sample rate", make(noRate.get(), 0, 0.0f, 2), 0,
       "Invalid sample rate for the input data.", kCompute},
      {"unknown type", make(block.get(), 3, 0.3f, 2), 0, "Unknown filter type.", kCompute},
      {"no symbol rate", make(block.get(), 1, 0.3f, 0), 0, "Invalid symbol rate.", kCompute},
      {"no roll-off", make(block.get(), 2, 0.0f, 2), 0, "Invalid filter parameter.", kCompute},
      {"count of unknown type", [] { (void)CJRecvFilter::CalcNumTaps(-1, 0.3f, 0); }, 0,
       "Unknown filter type.", kCalc},
      {"count without oversampling", [] { (void)CJRecvFilter::CalcNumTaps(0, 0.3f, 0); }, 0,
       "Invalid oversample rate.", kCalc},
      {"count without roll-off", [] { (void)CJRecvFilter::CalcNumTaps(1, -0.1f, 2); }, 0,
       "Invalid filter parameter.", kCalc},
  };
  ExpectErrors(cases);
}

}  // namespace
