/*
 * Checks window functions scaled to a mean of 1, their noise bandwidths and the conversions
 * between resolution bandwidth, block length and time resolution. A window is built in steps:
 * SetShape and SetNumPoints only choose, Make computes the values, and GetValue, Apply and
 * ComputeNBW then work on what Make left. References come from scipy, run through a Python script,
 * and from values small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "dsp/CJDSPWindow.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

// scipy's windows with this system's coefficients: periodic cosine sums (its Hamming is 0.54348 /
// 0.45652, not 0.54 / 0.46) and symmetric Gaussians of standard deviation (N - 1) / (2 alpha), each
// divided by its mean.
constexpr char kReferenceWindows[] = R"(
sw = load_scipy_file('signal/windows/_windows.py')
cosine = {1: [1.0], 2: [0.5, 0.5], 3: [0.54348, 0.45652], 4: [0.42323, 0.49755, 0.07922],
          5: [0.35875, 0.48829, 0.14128, 0.01168]}
alpha = {6: 2.78, 7: 3.46, 8: 4.3}
for n in [4, 63, 1000, 4096]:
    for shape in range(1, 9):
        if shape in cosine:
            w = sw.general_cosine(n, cosine[shape], sym=False)
        else:
            w = sw.gaussian(n, (n - 1) / (2 * alpha[shape]), sym=True)
        emit('w%d_%d' % (shape, n), w / w.mean())
)";

// Copies the window out through GetValue, which reads one point at a time, so that it can be
// compared as a whole.
std::vector<float> Values(const CJDSPWindow& window) {
  std::vector<float> values(static_cast<std::size_t>(window.GetNumPoints()));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = window.GetValue(static_cast<int>(i));
  return values;
}

}  // namespace

// Every shape and size against scipy; the noise bandwidth against the reference window's
// fs sum(w^2) / sum(w)^2.
TEST(CJDSPWindow, MatchesScipyWindowsAndTheirNoiseBandwidths) {
  PythonReference ref;
  ref.Run(kReferenceWindows);
  // The same object goes through all sizes and shapes, so each Make has to replace the values of
  // the one before.
  CJDSPWindow window;
  for (const int n : {4, 63, 1000, 4096}) {
    window.SetNumPoints(n);
    for (int shape = CJDSPWindow::kMinShape; shape <= CJDSPWindow::kMaxShape; ++shape) {
      SCOPED_TRACE("shape " + std::to_string(shape) + " N " + std::to_string(n));
      window.SetShape(shape);
      window.Make();
      // The name must be spelled as the script emits it: shape 3 with 1000 points is w3_1000.
      const std::vector<double> expected =
          ref.GetReal("w" + std::to_string(shape) + "_" + std::to_string(n));
      EXPECT_LE(MaxAbsError(Values(window), expected), 2e-6);

      const double sum = std::accumulate(expected.begin(), expected.end(), 0.0);
      const double sumSquares =
          std::inner_product(expected.begin(), expected.end(), expected.begin(), 0.0);
      const double fs = 2.5e6;
      // Compared as a ratio, which makes 1e-6 a relative tolerance; the bandwidths themselves
      // range from hundreds of hertz to above a megahertz.
      EXPECT_NEAR(window.ComputeNBW(fs) / (fs * sumSquares / (sum * sum)), 1.0, 1e-6);
    }
  }
}

TEST(CJDSPWindow, KnownValuesAndNoiseBandwidths) {
  CJDSPWindow window;
  window.SetShape(DSP_WINDOW_HANN);
  window.SetNumPoints(4);
  window.Make();
  // The periodic Hann values for N = 4 are 0, 0.5, 1, 0.5. Their mean is 0.5, and dividing by it
  // gives 0, 1, 2, 1.
  EXPECT_EQ(Values(window), (std::vector<float>{0.0f, 1.0f, 2.0f, 1.0f}));
  // Indices just outside 0 to 3 read as 0 and raise no error.
  EXPECT_EQ(window.GetValue(4), 0.0f);
  EXPECT_EQ(window.GetValue(-1), 0.0f);

  window.SetNumPoints(1000);
  window.Make();
  // A Hann window of mean 1 has a mean square of 0.375 / 0.25 = 1.5, so the noise bandwidth is 1.5
  // * 1e6 / 1000 = 1500 Hz.
  EXPECT_NEAR(window.ComputeNBW(1e6), 1500.0, 1e-3);
  window.SetShape(DSP_WINDOW_RECTANGULAR);
  window.Make();
  EXPECT_EQ(Values(window), std::vector<float>(1000, 1.0f));
  EXPECT_NEAR(window.ComputeNBW(1e6), 1000.0, 1e-6);

  // A one-point Gaussian has no width; it is the single point of mean 1.
  window.SetShape(DSP_WINDOW_GAUSSIAN_100);
  // With N = 1 the standard deviation (N - 1) / (2 alpha) is 0, so the general formula would
  // divide 0 by 0 at the centre.
  window.SetNumPoints(1);
  window.Make();
  EXPECT_EQ(window.GetValue(0), 1.0f);
}

TEST(CJDSPWindow, ApplyMultipliesByTheWindow) {
  CJDSPWindow window;
  window.SetShape(DSP_WINDOW_BLACKMAN_HARRIS_4);
  window.SetNumPoints(64);
  window.Make();
  const std::vector<CJComplex> x = RandomComplex(64, 17);
  // Apply overwrites its block, so x keeps the input for the comparison.
  std::vector<CJComplex> y = x;
  window.Apply(y.data(), 64);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(y[i], CJComplex(x[i].re * window.GetValue(i), x[i].im * window.GetValue(i))) << i;
  }
}

TEST(CJDSPWindow, ResolutionBandwidthCalculations) {
  // The count is a factor of the shape times sample rate over resolution, rounded to the nearest
  // integer. Shape 2 has the factor 1.441: 1.441 * 1e6 / 1e3 = 1441.
  EXPECT_EQ(CJDSPWindow::CalcNumPointsFromRBW(1e6, 1e3, 2), 1441);
  EXPECT_EQ(CJDSPWindow::CalcNumPointsFromRBW(1e6, 3e3, 1), 295);  // 295.33 + 0.5, truncated
  EXPECT_EQ(CJDSPWindow::CalcNumPointsFromRBW(1e6, 1e3, 8), 2281);
  // The inverse uses the same factor: 1.441 * 1e6 / 1441 = 1000 Hz.
  EXPECT_DOUBLE_EQ(CJDSPWindow::CalcRBWFromNumPoints(1e6, 1441, 2), 1000.0);
  EXPECT_DOUBLE_EQ(CJDSPWindow::CalcRBWFromNumPoints(1e6, 1000, 6), 1500.0);
  EXPECT_DOUBLE_EQ(CJDSPWindow::CalcTimeResolution(1e6, 1000, 1), 1e-3);
  // The block lasts 1000 / 1e6 = 1 ms; shape 1 counts all of it, shape 7 a fraction of 0.24.
  EXPECT_DOUBLE_EQ(CJDSPWindow::CalcTimeResolution(1e6, 1000, 7), 0.24e-3);
  // Resolutions no int can hold saturate instead of overflowing.
  EXPECT_EQ(CJDSPWindow::CalcNumPointsFromRBW(1e6, 0.0, 3), std::numeric_limits<int>::max());
  // Converting a NaN to int is undefined in C++, so the result is pinned to 0.
  EXPECT_EQ(CJDSPWindow::CalcNumPointsFromRBW(1e6, std::numeric_limits<double>::quiet_NaN(), 3), 0);
}

TEST(CJDSPWindow, RejectsBadArguments) {
  // Starts with neither a point count nor values, which the Make, Apply and ComputeNBW cases below
  // depend on.
  CJDSPWindow window;
  CJComplex data[8] = {};
  const char* const shape = "Invalid window shape.";
  const char* const points = "Invalid number of points in window.";
  const ExpectedError cases[] = {
      {"shape 0", [&] { window.SetShape(CJDSPWindow::kMinShape - 1); }, 0, shape, "CJDSPWindow::SetShape\n"},
      {"shape 9", [&] { window.SetShape(CJDSPWindow::kMaxShape + 1); }, 0, shape, "CJDSPWindow::SetShape\n"},
      {"no points", [&] { window.SetNumPoints(0); }, 0, points, "CJDSPWindow::SetNumPoints\n"},
      {"make without N", [&] { window.Make(); }, 0, points, "CJDSPWindow::Make\n"},
      {"apply without window", [&] { window.Apply(data, 4); }, 0, "No window function.",
       "CJDSPWindow::Apply\n"},
      {"NBW without window", [&] { (void)window.ComputeNBW(1e6); }, 0, "No window function.",
       "CJDSPWindow::ComputeNBW\n"},
      {"points from RBW, shape 9", [&] { (void)CJDSPWindow::CalcNumPointsFromRBW(1e6, 1e3, 9); }, 0,
       shape, "CJDSPWindow::CalcNumPointsFromRBW\n"},
      {"RBW from points, shape 0", [&] { (void)CJDSPWindow::CalcRBWFromNumPoints(1e6, 100, 0); }, 0,
       shape, "CJDSPWindow::CalcRBWFromNumPoints\n"},
      {"time resolution, shape -1", [&] { (void)CJDSPWindow::CalcTimeResolution(1e6, 100, -1); }, 0,
       shape, "CJDSPWindow::CalcTimeResolution\n"},
  };
  ExpectErrors(cases);
  window.SetNumPoints(4);
  // No SetShape has succeeded on this object, so Make works with the shape it was constructed
  // with.
  window.Make();
  // A new N takes effect at the next Make: until then blocks must match the window that exists.
  window.SetNumPoints(8);
  // The window made still has 4 points. The null block therefore passes 4, so that the count
  // matches and the pointer alone is at fault.
  const ExpectedError made[] = {
      {"block of the new N", [&] { window.Apply(data, 8); }, 0, points, "CJDSPWindow::Apply\n"},
      {"null block", [&] { window.Apply(nullptr, 4); }, 0, "Invalid pointer.",
       "CJDSPWindow::Apply\n"},
      {"no sample rate", [&] { (void)window.ComputeNBW(0.0); }, 0, "Invalid sample rate.",
       "CJDSPWindow::ComputeNBW\n"},
  };
  ExpectErrors(made);
}
