#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "demod/ofdm/CJReferenceSearch.h"
#include "dsp/CJCorrelate.h"
#include "support/TestSignals.h"

namespace {

constexpr int kSearchRefPoints = 512;
constexpr int kSearchSignalPoints = 20000;

// Noise of amplitude 0.1 with the reference times gain at each lag.
std::vector<CJComplex> SearchSignal(const std::vector<CJComplex>& reference, CJComplex gain,
                                    std::initializer_list<int> lags) {
  std::vector<CJComplex> signal = RandomComplex(kSearchSignalPoints, 61);
  for (CJComplex& s : signal) s = s * CJComplex(0.1f, 0.0f);
  for (const int lag : lags) {
    for (std::size_t i = 0; i < reference.size(); ++i) signal[lag + i] = reference[i] * gain;
  }
  return signal;
}

// The magnitudes are those of the correlator's coefficients, each its CJComplex::Mag to the bit, the
// largest (first of equals) gives the phase, and the peaks are found run by run.
TEST(CJReferenceSearch, MagnitudesAreTheCoefficientsMagnitudesToTheBit) {
  const std::vector<CJComplex> reference = RandomComplex(kSearchRefPoints, 62);
  const double angle = std::numbers::pi / 5.0;
  CJComplex gain;
  gain.Set(2.0 * std::cos(angle), 2.0 * std::sin(angle));
  const std::vector<CJComplex> signal = SearchSignal(reference, gain, {3000, 11000});
  CJReferenceSearch search;
  ASSERT_TRUE(search.Search(signal.data(), kSearchSignalPoints, reference.data(), kSearchRefPoints));
  CJCorrelate correlate;
  correlate.ComputeDefaultLags(signal.data(), kSearchSignalPoints, reference.data(), kSearchRefPoints);
  ASSERT_EQ(search.GetNumLags(), correlate.GetNumLags());
  const float* magnitudes = search.GetMagnitudes().Data();
  int maxLag = 0;
  for (int k = 0; k < correlate.GetNumLags(); ++k) {
    const float expected = correlate.GetCoefficients()[k].Mag();
    ASSERT_EQ(magnitudes[k], expected) << "lag " << k;
    if (expected > magnitudes[maxLag]) maxLag = k;
  }
  EXPECT_EQ(search.GetMaxPhaseRad(), search.GetPhaseRad(maxLag));
  EXPECT_NEAR(search.GetMaxPhaseRad(), angle, 1e-4);
  EXPECT_EQ(search.FindPeak(0), 3000);
  EXPECT_EQ(search.FindPeak(3001), 11000);
  EXPECT_EQ(search.FindPeak(11001), -1);
}

// A search that finds nothing keeps the magnitudes of the last one that did.
TEST(CJReferenceSearch, AFailedSearchKeepsTheFoundMagnitudes) {
  const std::vector<CJComplex> reference = RandomComplex(kSearchRefPoints, 63);
  const std::vector<CJComplex> found = SearchSignal(reference, CJComplex(1.0f, 0.0f), {5000});
  CJReferenceSearch search;
  ASSERT_TRUE(search.Search(found.data(), kSearchSignalPoints, reference.data(), kSearchRefPoints));
  const std::vector<float> kept(search.GetMagnitudes().Data(),
                                search.GetMagnitudes().Data() + search.GetNumLags());
  const std::vector<CJComplex> noise = RandomComplex(kSearchSignalPoints / 2, 64);
  EXPECT_FALSE(search.Search(noise.data(), kSearchSignalPoints / 2, reference.data(), kSearchRefPoints));
  ASSERT_EQ(search.GetNumLags(), static_cast<int>(kept.size()));
  for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(search.GetMagnitudes().Data()[k], kept[k]);
  EXPECT_EQ(search.FindPeak(0), 5000);
}

// A search with several references correlates the lags as they are read: what FindPeak and
// StrongestLag read is what one merged correlation of the whole block gives, with the reference of
// each peak, and lags that a later start passes over are never correlated and read 0.
TEST(CJReferenceSearch, SearchEachCorrelatesTheLagsThatAreRead) {
  const std::vector<CJComplex> a = RandomComplex(kSearchRefPoints, 65);
  const std::vector<CJComplex> b = RandomComplex(kSearchRefPoints, 66);
  std::vector<CJComplex> signal = SearchSignal(a, CJComplex(1.0f, 0.0f), {3000, 16000});
  std::copy(b.begin(), b.end(), signal.begin() + 9000);
  const CJComplex* const references[] = {a.data(), b.data()};
  const int numLags = kSearchSignalPoints - kSearchRefPoints + 1;
  std::vector<float> whole(static_cast<std::size_t>(numLags));
  std::vector<unsigned char> wholeIndex(whole.size());
  CJCorrelate correlate;
  correlate.ComputeBestOfReferences(signal.data(), kSearchSignalPoints, references,
                                    kSearchRefPoints, whole.data(), wholeIndex.data());

  CJReferenceSearch search;
  ASSERT_TRUE(search.SearchEach(signal.data(), kSearchSignalPoints, references, kSearchRefPoints));
  ASSERT_EQ(search.GetNumLags(), numLags);
  EXPECT_EQ(search.FindPeak(0), 3000);
  EXPECT_EQ(search.GetReferenceIndex(3000), 0);
  EXPECT_EQ(search.FindPeak(8000), 9000);
  EXPECT_EQ(search.GetReferenceIndex(9000), 1);
  EXPECT_EQ(search.StrongestLag(14000, 2100), 16000);
  EXPECT_EQ(search.GetReferenceIndex(16000), 0);
  const float* magnitudes = search.GetMagnitudes().Data();
  for (const auto& [first, end] : {std::pair{0, 3002}, {8000, 9002}, {14000, 16100}}) {
    for (int k = first; k < end; ++k) {
      ASSERT_NEAR(magnitudes[k], whole[static_cast<std::size_t>(k)], 1e-5f) << k;
    }
  }
  EXPECT_EQ(magnitudes[12000], 0.0f);
  EXPECT_EQ(search.FindPeak(4000), 9000);
}

}  // namespace
