#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "core/CJCArrayTD.h"
#include "dsp/CJCNoiseTD.h"
#include "dsp/CJFFT.h"
#include "dsp/CJNoiseGen.h"
#include "support/ErrorExpectations.h"

namespace {

// The first count integers of a thread that has drawn none yet.
std::vector<int> FirstIntegersOfANewThread(int count) {
  std::vector<int> values;
  std::thread thread([&] {
    for (int i = 0; i < count; ++i) values.push_back(CJNoiseGen::NextInteger());
  });
  thread.join();
  return values;
}

}  // namespace

// Every thread starts the sequence afresh at seed 1, whatever other threads have drawn.
TEST(CJNoiseGen, EachThreadStartsTheSameSequence) {
  const std::vector<int> expected = {41,    18467, 6334,  26500, 19169,
                                     15724, 11478, 29358, 26962, 24464};
  EXPECT_EQ(FirstIntegersOfANewThread(10), expected);
  for (int i = 0; i < 1000; ++i) CJNoiseGen::NextInteger();
  EXPECT_EQ(FirstIntegersOfANewThread(10), expected);

  // Box-Muller over the first two integers of a thread.
  float first = 0.0f;
  float second = 0.0f;
  float returned = 0.0f;
  std::thread thread([&] { returned = CJNoiseGen::Gaussian(2.0f, &first, &second); });
  thread.join();
  const double rho = 2.0 * std::sqrt(-2.0 * std::log(41.0 / 32768.0));
  const double theta = 2.0 * 3.141592653589793 * 18467.0 / 32768.0;
  EXPECT_NEAR(first, rho * std::cos(theta), 1e-5);
  EXPECT_NEAR(second, rho * std::sin(theta), 1e-5);
  EXPECT_EQ(returned, second);
}

// One million samples at -145 dBm/Hz and 1 MHz: the measured density, the moments of I and Q and
// their Gaussian fourth moment.
TEST(CJCNoiseTD, NoiseHasTheRequestedDensity) {
  const int n = 1000000;
  const double sampleRate = 1e6;
  std::vector<CJComplex> block(n);
  CJCNoiseTD::AddNoise(block.data(), n, sampleRate, -145.0f);
  const double sigma = CJFFT::NoiseDensityToSigma(-145.0f, sampleRate);
  EXPECT_NEAR(sigma, 1.2574e-5, 1e-9);
  double power = 0.0;
  double sum[2] = {};
  double sumSq[2] = {};
  double sumQuad[2] = {};
  for (const CJComplex& x : block) {
    power += x.MagSqr() / 100.0;
    const double parts[2] = {x.re, x.im};
    for (int p = 0; p < 2; ++p) {
      sum[p] += parts[p];
      sumSq[p] += parts[p] * parts[p];
      sumQuad[p] += parts[p] * parts[p] * parts[p] * parts[p];
    }
  }
  power /= n;
  const double densitydBmPerHz = 10.0 * std::log10(power / sampleRate) + 30.0;
  EXPECT_NEAR(densitydBmPerHz, -145.0, 0.05);
  EXPECT_NEAR(10.0 * std::log10(power) + 30.0, -85.0, 0.05);
  for (int p = 0; p < 2; ++p) {
    const double variance = sumSq[p] / n;
    EXPECT_NEAR(sum[p] / n, 0.0, 0.005 * sigma);
    EXPECT_NEAR(std::sqrt(variance), sigma, 0.005 * sigma);
    EXPECT_NEAR(sumQuad[p] / n / (variance * variance), 3.0, 0.05);
  }
}

// The sequence runs on across calls: two calls add different noise; the samples are kept.
TEST(CJCNoiseTD, AddsFreshNoiseOnEveryCall) {
  std::vector<CJComplex> a(100, CJComplex(1.0f, -2.0f));
  std::vector<CJComplex> b = a;
  CJCNoiseTD::AddNoise(a.data(), 100, 1e6, -80.0f);
  CJCNoiseTD::AddNoise(b.data(), 100, 1e6, -80.0f);
  int equal = 0;
  double meanRe = 0.0;
  for (int i = 0; i < 100; ++i) {
    equal += a[i] == b[i] ? 1 : 0;
    meanRe += a[i].re / 100.0;
  }
  EXPECT_EQ(equal, 0);
  EXPECT_NEAR(meanRe, 1.0, 0.01);
}

TEST(CJCNoiseTD, KeepsItsDensityAndRejectsBadArguments) {
  CJCNoiseTD noise;
  EXPECT_EQ(noise.GetNoiseDensity(), -145.0f);
  noise.SetNoiseDensity(-120.5f);
  EXPECT_EQ(noise.GetNoiseDensity(), -120.5f);
  EXPECT_EQ(noise.GetNumPoints(), 0);
  CJComplex data[4] = {};
  const char* const trail = "CJCNoiseTD::AddNoise\n";
  const ExpectedError cases[] = {
      {"null data", [] { CJCNoiseTD::AddNoise(nullptr, 4, 1e6, -145.0f); }, 0,
       "Null pointer to input array.", trail},
      {"no points", [&] { CJCNoiseTD::AddNoise(data, 0, 1e6, -145.0f); }, 0,
       "Invalid number of points.", trail},
      {"rate 0", [&] { CJCNoiseTD::AddNoise(data, 4, 0.0, -145.0f); }, 0, "Invalid sample rate.",
       trail},
  };
  ExpectErrors(cases);
  for (const CJComplex& c : data) EXPECT_EQ(c, CJComplex());
}
