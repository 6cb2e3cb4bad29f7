#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ToneMeasures.h"
#include "dsp/CJCLowPassFIR.h"
#include "support/ErrorExpectations.h"

namespace {

std::vector<int> TypesWithTables() {
  std::vector<int> types;
  for (int t = 2; t <= 40; t += t < 20 ? 1 : 2) types.push_back(t);
  return types;
}

// Every type on one filter object, so each change of type must load that type's own table: a tone
// just inside its passband passes within 0.06 dB, one just past its stopband edge lies 72 dB down.
TEST(CJCLowPassFIRTest, EachTypeFiltersWithItsOwnTable) {
  constexpr int kPoints = 1000;
  CJCLowPassFIR filter;
  for (const int type : TypesWithTables()) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    const double fc = (type + 1) / 100.0;
    const double passing = std::floor((fc - 0.008) * kPoints) / kPoints;
    const double stopped = std::ceil((fc + 0.01) * kPoints) / kPoints;
    filter.SetFilterType(type);
    for (const double f : {passing, -stopped}) {
      const std::vector<CJComplex> tone = ComplexTone(kPoints, f);
      CJCArrayTD block;
      block.Set(tone.data(), kPoints, 1.0e6, 0.0);
      filter.SetInput(&block);
      filter.Compute();
      const double gainDb = AmplitudeDb(RmsLevel(filter.GetOutput()->GetSpan()));
      if (f > 0.0) {
        EXPECT_NEAR(gainDb, 0.0, 0.06);
      } else {
        EXPECT_LT(gainDb, -72.0);
      }
    }
  }
}

// Unit-sum tables keep a constant at every point, the ends included, also on blocks shorter than
// the 239 taps (the filter wraps round the block as often as it needs).
TEST(CJCLowPassFIRTest, ConstantStaysConstantAtEveryPointOfLongAndShortBlocks) {
  CJCLowPassFIR filter;
  for (const int type : {2, 11, 40}) {
    filter.SetFilterType(type);
    for (const int n : {300, 100, 7, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", " << n << " points");
      const std::vector<CJComplex> constant(static_cast<std::size_t>(n), CJComplex(-1.5f, 0.5f));
      CJCArrayTD block;
      block.Set(constant.data(), n, 2.0e6, 0.0);
      filter.SetInput(&block);
      filter.Compute();
      ASSERT_EQ(filter.GetOutput()->GetNumPoints(), n);
      for (const CJComplex& v : filter.GetOutput()->GetSpan()) {
        ASSERT_NEAR(v.re, -1.5f, 1e-5);
        ASSERT_NEAR(v.im, 0.5f, 1e-5);
      }
    }
  }
}

TEST(CJCLowPassFIRTest, OutputKeepsTheBlockDescription) {
  const std::vector<CJComplex> x = ComplexTone(400, 0.01);
  CJCArrayTD block;
  block.Set(x.data(), 400, 3.0e6, -1.0e-3);
  block.SetCenterFreq(5.8e9);
  block.SetBandwidth(2.0e6);
  CJCLowPassFIR filter;
  filter.SetFilterType(30);
  filter.SetInput(&block);
  filter.Compute();
  const CJCArrayTD& out = *filter.GetOutput();
  EXPECT_EQ(filter.GetFilterType(), 30);
  EXPECT_EQ(out.GetSampleRate(), 3.0e6);
  EXPECT_EQ(out.GetTimeOrigin(), -1.0e-3);
  EXPECT_EQ(out.GetCenterFreq(), 5.8e9);
  EXPECT_EQ(out.GetBandwidth(), 2.0e6);
}

// A type without its own table is refused rather than filtered with the taps of the type before.
TEST(CJCLowPassFIRTest, TypesWithoutTablesAndMissingInputAreRefused) {
  const std::vector<CJComplex> x = ComplexTone(300, 0.01);
  CJCArrayTD block;
  block.Set(x.data(), 300, 1.0e6, 0.0);
  CJCArrayTD empty;
  CJCLowPassFIR neverSet;
  neverSet.SetInput(&block);
  CJCLowPassFIR filter;
  filter.SetFilterType(20);
  filter.SetInput(&block);
  filter.Compute();
  CJCLowPassFIR noInput;
  noInput.SetFilterType(4);
  CJCLowPassFIR emptyInput;
  emptyInput.SetFilterType(4);
  emptyInput.SetInput(&empty);
  const std::string kTrail = "CJCLowPassFIR::Compute\n";
  const std::string kUnknown = "Unknown filter type.";
  auto computeWithType = [&](int type) {
    return [&filter, type] {
      filter.SetFilterType(type);
      filter.Compute();
    };
  };
  const ExpectedError cases[] = {
      {"type never set", [&] { neverSet.Compute(); }, 0, kUnknown, kTrail},
      {"type 21 after 20", computeWithType(21), 0, kUnknown, kTrail},
      {"type 39", computeWithType(39), 0, kUnknown, kTrail},
      {"type 1", computeWithType(1), 0, kUnknown, kTrail},
      {"type 41", computeWithType(41), 0, kUnknown, kTrail},
      {"no input", [&] { noInput.Compute(); }, 0, "Null pointer to input data.", kTrail},
      {"empty input", [&] { emptyInput.Compute(); }, 0, "Invalid number of input points.",
       "CJCFIR::Apply\n" + kTrail},
  };
  ExpectErrors(cases);
}

}  // namespace
