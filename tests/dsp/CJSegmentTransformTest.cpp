#include "dsp/CJSegmentTransform.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/CJDSPWindow.h"
#include "dsp/CJSpectrumSettings.h"
#include "SpectrumTestBlocks.h"
#include "support/TestSignals.h"

namespace {

constexpr double kSegmentTransformFs = 1e6;

// (1/L) sum w[n] x[n] e^(-j 2 pi (f0 + k df) n / fs) in double precision.
std::vector<std::complex<double>> DirectTransform(const std::vector<CJComplex>& x, int shape,
                                                  double f0, double df, int numFreqs) {
  const int length = static_cast<int>(x.size());
  CJDSPWindow window;
  window.SetShape(shape);
  window.SetNumPoints(length);
  window.Make();
  std::vector<std::complex<double>> out;
  for (int k = 0; k < numFreqs; ++k) {
    std::complex<double> sum;
    for (int n = 0; n < length; ++n) {
      const double angle = -2.0 * std::numbers::pi * (f0 + k * df) * n / kSegmentTransformFs;
      sum += static_cast<double>(window.GetValue(n)) * std::complex<double>(x[n].re, x[n].im) *
             std::polar(1.0, angle);
    }
    out.push_back(sum / static_cast<double>(length));
  }
  return out;
}

// Both ways of computing the grid give the transform, phases included (the spectrogram keeps
// them): FFT bins shifted off the bin grid, and a grid that only the chirp-z transform serves.
TEST(CJSegmentTransform, ValuesEqualTheDirectTransform) {
  struct Case {
    const char* name;
    int length;
    int shape;
    double startHz, stepHz;
    int numFreqs;
    bool usesFFT;
  };
  const Case cases[] = {
      {"FFT bins from an offset start", 256, DSP_WINDOW_GAUSSIAN_100, -kSegmentTransformFs / 2.0 + 1234.5, kSegmentTransformFs / 256, 200, true},
      {"finer grid", 256, DSP_WINDOW_GAUSSIAN_100, -1e4, 100.0, 201, false},
      {"odd length", 251, DSP_WINDOW_GAUSSIAN_70, -kSegmentTransformFs / 2.0, kSegmentTransformFs / 251, 251, false},
  };
  CJSegmentTransform transform(DSP_WINDOW_GAUSSIAN_100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CJComplex> x = RandomComplex(c.length, 9);
    transform.SetWindowShape(c.shape);
    transform.Prepare(kSegmentTransformFs, c.length, c.startHz, c.stepHz, c.numFreqs);
    EXPECT_EQ(transform.UsesFFT(), c.usesFFT);
    const CJComplex* const values = transform.Transform(x.data());
    const auto expected = DirectTransform(x, c.shape, c.startHz, c.stepHz, c.numFreqs);
    // The chirp-z transform in single precision comes within about 2e-5.
    EXPECT_LT(RelativeRmsError({values, expected.size()}, expected), 1e-4);
  }
}

// Counts from settings files or remote commands are capped before anything is allocated.
TEST(CJSpectrumSettings, CountsAreCapped) {
  const auto block = MakeBlock(RandomComplex(100000, 1), kSegmentTransformFs);
  CJSpectrumSettings settings;
  settings.autoNumFreqsOn = false;
  settings.numFreqs = 2000000000;
  settings.autoNumAvgsOn = false;
  settings.numAvgs = 50000;
  const CJSpectrumSettings::Segmentation kept = settings.Resolve(
      block.get(), CJSpectrumSettings::AutoLimits::Symmetric, 8, std::int64_t{1} << 26);
  EXPECT_EQ(settings.numFreqs, CJSpectrumSettings::kMaxNumFreqs);
  EXPECT_EQ(settings.numAvgs, 4);
  EXPECT_EQ(kept.hop, (100000 - 912) / 4);
  // Averaged segments are not kept, so only the hop limits them.
  settings.numAvgs = 50000;
  settings.numFreqs = 1000;
  const CJSpectrumSettings::Segmentation averaged =
      settings.Resolve(block.get(), CJSpectrumSettings::AutoLimits::Symmetric, 8);
  EXPECT_EQ(settings.numAvgs, 50000);
  EXPECT_EQ(averaged.hop, 1);
  settings.numAvgs = 200000;
  settings.Resolve(block.get(), CJSpectrumSettings::AutoLimits::Symmetric, 8);
  EXPECT_EQ(settings.numAvgs, 100000 - 912 + 1);
}

}  // namespace
