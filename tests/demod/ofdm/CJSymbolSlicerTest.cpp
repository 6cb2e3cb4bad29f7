#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "demod/ofdm/CJSubcarrierEVMStats.h"
#include "demod/ofdm/CJSymbolSlicer.h"

using Constellation = CJSymbolSlicer::Constellation;

// Levels and thresholds of every constellation, from their definition.
TEST(CJSymbolSlicer, LevelAndThresholdTables) {
  struct Case {
    Constellation c;
    int numLevels;
    double root;
  };
  const Case cases[] = {{Constellation::BPSK, 1, 1.0},
                        {Constellation::QPSK, 1, std::sqrt(2.0)},
                        {Constellation::QAM16, 2, std::sqrt(10.0)},
                        {Constellation::QAM64, 4, std::sqrt(42.0)},
                        {Constellation::QAM256, 8, std::sqrt(170.0)}};
  for (const Case& c : cases) {
    const CJSymbolSlicer slicer(c.c);
    ASSERT_EQ(slicer.GetLevels().size(), static_cast<std::size_t>(c.numLevels));
    ASSERT_EQ(slicer.GetThresholds().size(), static_cast<std::size_t>(c.numLevels - 1));
    double power = 0.0;
    for (int i = 0; i < c.numLevels; ++i) {
      EXPECT_NEAR(slicer.GetLevels()[i], (2 * i + 1) / c.root, 1e-6);
      power += std::pow((2 * i + 1) / c.root, 2);
      if (i + 1 < c.numLevels) {
        EXPECT_NEAR(slicer.GetThresholds()[i], (2 * i + 2) / c.root, 1e-6);
      }
    }
    // Unit average power over both axes (BPSK on one).
    const double axes = c.c == Constellation::BPSK ? 1.0 : 2.0;
    EXPECT_NEAR(axes * power / c.numLevels, 1.0, 1e-6);
    // Values on a threshold go to the lower level; beyond the edge to the outermost level.
    const auto levels = slicer.GetLevels();
    EXPECT_FLOAT_EQ(slicer.SliceAxis(0.0f), -levels[0]);
    for (std::size_t i = 0; i < slicer.GetThresholds().size(); ++i) {
      const float t = slicer.GetThresholds()[i];
      EXPECT_FLOAT_EQ(slicer.SliceAxis(t), levels[i]);
      EXPECT_FLOAT_EQ(slicer.SliceAxis(-t), -levels[i + 1]);
    }
    EXPECT_FLOAT_EQ(slicer.SliceAxis(100.0f), levels.back());
    EXPECT_FLOAT_EQ(slicer.SliceAxis(-100.0f), -levels.back());
  }
}

// An ideal symbol of any amplitude measures EVM 0; 1 % additive error on 16-QAM reads about 0.01
// whatever the amplitude; BPSK ignores the quadrature error; an all-zero symbol stays finite.
TEST(CJSymbolSlicer, MeasureSymbol) {
  std::mt19937 rng(5);
  const int m = 1200;
  std::vector<CJComplex> in(m), corrected(m), errors(m);
  const CJSymbolSlicer qpsk(Constellation::QPSK);
  for (int k = 0; k < m; ++k)
    in[k] = {rng() % 2 ? 3.7f : -3.7f, rng() % 2 ? 3.7f : -3.7f};
  CJSymbolSlicer::SymbolQuality q = qpsk.Measure(in, corrected, errors);
  EXPECT_NEAR(q.evm, 0.0f, 1e-6f);
  EXPECT_EQ(q.ratio, CJSymbolSlicer::kMaxRatio);
  for (const CJComplex& e : errors) EXPECT_NEAR(e.Mag(), 0.0f, 1e-6f);

  const CJSymbolSlicer qam(Constellation::QAM16);
  std::normal_distribution<float> noise(0.0f, 0.01f / std::sqrt(2.0f));
  for (const float amplitude : {0.01f, 250.0f}) {
    for (int k = 0; k < m; ++k) {
      const float i = qam.GetLevels()[rng() % 2] * (rng() % 2 ? 1.0f : -1.0f);
      const float qv = qam.GetLevels()[rng() % 2] * (rng() % 2 ? 1.0f : -1.0f);
      in[k] = {amplitude * (i + noise(rng)), amplitude * (qv + noise(rng))};
    }
    q = qam.Measure(in, corrected, errors);
    EXPECT_NEAR(q.evm, 0.01f, 0.001f) << amplitude;
    EXPECT_NEAR(10.0 * std::log10(q.ratio), 40.0, 0.5) << amplitude;
  }

  const CJSymbolSlicer bpsk(Constellation::BPSK);
  for (int k = 0; k < m; ++k) in[k] = {k % 2 ? 1.0f : -1.0f, 0.5f};
  q = bpsk.Measure(in, corrected, errors);
  // Normalised by the whole power, the in-phase parts shrink to 1/sqrt(1.25); only they count.
  for (const CJComplex& e : errors) EXPECT_EQ(e.im, 0.0f);
  EXPECT_NEAR(q.evm, 1.0f - 1.0f / std::sqrt(1.25f), 1e-5f);

  std::vector<CJComplex> zeros(m);
  q = qpsk.Measure(zeros, corrected, errors);
  EXPECT_TRUE(std::isfinite(q.evm));
  EXPECT_TRUE(std::isfinite(q.ratio));
}

TEST(CJSubcarrierEVMStats, MinMaxAndRMS) {
  CJSubcarrierEVMStats stats;
  const std::vector<CJComplex> a = {{0.03f, 0.04f}, {0.0f, 0.0f}};
  const std::vector<CJComplex> b = {{0.0f, 0.01f}, {0.1f, 0.0f}};
  stats.Update(a, true);
  ASSERT_EQ(stats.GetMinEVMPercent().GetNumPoints(), 2);
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(stats.GetMinEVMPercent().GetData()[k], stats.GetMaxEVMPercent().GetData()[k]);
  stats.Update(b, false);
  stats.Finish(2);
  EXPECT_NEAR(stats.GetMinEVMPercent().GetData()[0], 1.0f, 1e-4f);
  EXPECT_NEAR(stats.GetMaxEVMPercent().GetData()[0], 5.0f, 1e-4f);
  EXPECT_NEAR(stats.GetRMSEVMPercent().GetData()[0], std::sqrt(13.0f), 1e-4f);
  EXPECT_NEAR(stats.GetRMSEVMPercent().GetData()[1], std::sqrt(50.0f), 1e-4f);
  // A first symbol restarts the statistics.
  stats.Update(b, true);
  EXPECT_NEAR(stats.GetMaxEVMPercent().GetData()[0], 1.0f, 1e-4f);
}
