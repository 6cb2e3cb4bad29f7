/*
 * Checks the real and the complex FIR filter, which treat a block as circular and centre the taps
 * on each output point. One numpy run produces the expected outputs for all tap sets, block
 * lengths and rates as a single flat array, which the C++ loops then consume in the same order.
 * Smaller tests cover the wrap at the block's end, the output count under decimation, the
 * separation of in-place filtering from the output buffer, and the order in which bad arguments
 * are reported. SetTaps has to precede any filtering, otherwise the filters raise an error.
 */
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "dsp/CJCFIR.h"
#include "dsp/CJFIR.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

// Odd and even tap counts; the longer ones run the contiguous middle through full lanes and a tail.
const int kTapCounts[] = {5, 8, 20, 37};
// Rate 1 stands for the plain Apply overload, which takes no rate.
const int kRates[] = {1, 2, 3};

// With real taps, the real part of the complex result equals the filtered real part of the input.
// One complex reference therefore serves both filters.
std::vector<float> FIRRealParts(std::span<const CJComplex> x) {
  std::vector<float> re;
  for (const CJComplex& v : x) re.push_back(v.re);
  return re;
}

// Every block length 1 .. 3n of every tap set, plain and with decimation by 2 and 3, for the real
// and the complex filter, against numpy's circular centred sum y[k] = sum_j h[j] x[(k R - H + j)
// mod N].
TEST(CJFIRTest, CircularCentredFilteringMatchesNumpyForEveryBlockLength) {
  // 111 points are three times the longest tap set, the longest block needed; shorter blocks are
  // prefixes of it.
  const std::vector<CJComplex> x = RandomComplex(3 * 37, 11);
  PythonReference ref;
  ref.SetInput("x", std::span<const CJComplex>(x));
  std::vector<std::vector<float>> tapSets;
  for (const int n : kTapCounts) {
    tapSets.push_back(RandomReal(n, 100 + n));
    ref.SetInput("h" + std::to_string(n), std::span<const float>(tapSets.back()));
  }
  // The nesting here, taps then N then R, fixes the layout of y and must match the C++ loops
  // below. With 5 taps, N = 8 and R = 1, output 0 uses indices -2 to 2, that is 6, 7, 0, 1, 2.
  // When N is smaller than the tap count the remainder wraps more than once, so points are used
  // repeatedly.
  ref.Run(R"(
out = []
for h in (h5, h8, h20, h37):
    n = len(h)
    for N in range(1, 3 * n + 1):
        for R in (1, 2, 3):
            M = N // R
            if M < 1:
                continue
            index = (np.arange(M)[:, None] * R - n // 2 + np.arange(n)[None, :]) % N
            out.append((x[:N][index] * h[None, :]).sum(axis=1))
emit('y', np.concatenate(out))
)");
  const std::vector<std::complex<double>> expected = ref.GetComplex("y");

  std::size_t offset = 0;
  // Both objects live through all tap sets, so SetTaps must fully replace the previous, shorter
  // taps.
  CJFIR real;
  CJCFIR complex;
  for (std::size_t t = 0; t < tapSets.size(); ++t) {
    const int n = static_cast<int>(tapSets[t].size());
    real.SetTaps(tapSets[t].data(), n);
    complex.SetTaps(tapSets[t].data(), n);
    for (int count = 1; count <= 3 * n; ++count) {
      const std::vector<float> re = FIRRealParts(std::span(x).first(count));
      for (const int rate : kRates) {
        const int numOut = count / rate;
        // Skips the same cases as the script does with M < 1, such as 2 points at rate 3; a
        // mismatch would shift every later comparison.
        if (numOut < 1) continue;
        SCOPED_TRACE(testing::Message() << n << " taps, " << count << " points, rate " << rate);
        // Must stop the test before the span is formed, since that would reach past the reference.
        ASSERT_LE(offset + numOut, expected.size());
        const std::span<const std::complex<double>> want(expected.data() + offset, numOut);
        offset += numOut;

        rate == 1 ? complex.Apply(x.data(), count) : complex.Apply(x.data(), count, rate);
        ASSERT_EQ(complex.GetNumOutputPoints(), numOut);
        EXPECT_LT(MaxAbsError(std::span(complex.GetOutputData(), numOut), want), 1e-5);

        rate == 1 ? real.Apply(re.data(), count) : real.Apply(re.data(), count, rate);
        ASSERT_EQ(real.GetNumOutputPoints(), numOut);
        std::vector<double> wantRe;
        for (const auto& v : want) wantRe.push_back(v.real());
        EXPECT_LT(MaxAbsError(std::span(real.GetOutputData(), numOut), wantRe), 1e-5);

        if (rate == 1) {
          // ApplyInPlace overwrites its data, so it gets a copy of the first count points; x is
          // still needed for the later lengths.
          std::vector<CJComplex> inPlace(x.begin(), x.begin() + count);
          complex.ApplyInPlace(inPlace.data(), count);
          EXPECT_LT(MaxAbsError(inPlace, want), 1e-5);
        }
      }
    }
  }
  // Reference values left over would mean that the two loop nests disagree.
  EXPECT_EQ(offset, expected.size());
}

TEST(CJFIRTest, ImpulseReachesTheLastPointThroughTheWrap) {
  const float taps[] = {0.25f, 0.5f, 0.25f};
  const float x[] = {1, 0, 0, 0, 0, 0, 0, 0};
  CJFIR fir;
  fir.SetTaps(taps, 3);
  fir.Apply(x, 8);
  const std::vector<float> y(fir.GetOutputData(), fir.GetOutputData() + fir.GetNumOutputPoints());
  // With the centre tap at index 1, y[7] = 0.25 x[6] + 0.5 x[7] + 0.25 x[8 mod 8], and the last
  // term picks up the impulse at x[0]. These values are exact in binary, so equality can be tested
  // directly.
  EXPECT_EQ(y, (std::vector<float>{0.5f, 0.25f, 0, 0, 0, 0, 0, 0.25f}));
}

TEST(CJFIRTest, DecimationKeepsWholeOutputPoints) {
  const std::vector<CJComplex> x = RandomComplex(200, 3);
  const std::vector<float> taps = RandomReal(7, 4);
  CJCFIR fir;
  fir.SetTaps(taps.data(), 7);
  fir.Apply(x.data(), 200, 2);
  EXPECT_EQ(fir.GetNumOutputPoints(), 100);
  fir.Apply(x.data(), 200, 3);
  // 200 / 3 rounds down to 66, so the last output is centred on point 195; point 198 lies inside
  // the block but gets no output.
  EXPECT_EQ(fir.GetNumOutputPoints(), 66);
}

// In place leaves the output of the last Apply alone; a failed check leaves the data alone.
TEST(CJFIRTest, InPlaceFilteringKeepsTheOutputBuffer) {
  const float taps[] = {0.25f, 0.5f, 0.25f};
  CJCFIR fir;
  fir.SetTaps(taps, 3);
  const std::vector<CJComplex> x = RandomComplex(16, 5);
  fir.Apply(x.data(), 16);
  const std::vector<CJComplex> before(fir.GetOutputData(), fir.GetOutputData() + 16);
  // A length other than 16 would also reveal an in-place call that resized the output buffer.
  std::vector<CJComplex> data = RandomComplex(9, 6);
  fir.ApplyInPlace(data.data(), 9);
  EXPECT_EQ(std::vector<CJComplex>(fir.GetOutputData(), fir.GetOutputData() + 16), before);

  CJCFIR noTaps;
  const std::vector<CJComplex> original = data;
  // The missing taps must be noticed before the first write to data.
  EXPECT_THROW(noTaps.ApplyInPlace(data.data(), 9), CJError);
  EXPECT_EQ(data, original);
}

TEST(CJFIRTest, BadArgumentsGiveTheirErrorsInOrder) {
  const float taps[] = {1.0f, 2.0f, 1.0f};
  const float re[4] = {};
  const CJComplex cx[4] = {};
  CJFIR real;
  CJCFIR complex;
  CJFIR realWithTaps;
  realWithTaps.SetTaps(taps, 3);
  CJCFIR complexWithTaps;
  complexWithTaps.SetTaps(taps, 3);
  CJComplex inPlace[4] = {};
  const std::string kCount = "Invalid number of input points.";
  const std::string kNull = "Null pointer to input data.";
  const std::string kTaps = "Invalid number of filter coefficients.";
  const std::string kNullTaps = "Null pointer to filter coefficients.";
  const std::string kRate = "Invalid decimation rate.";
  // Decimation in the complex filter fails one level deeper than plain filtering, so its trail has
  // two names; the real filter reports both under Apply.
  const std::string kDecimating = "CJCFIR::ApplyFIRFilterWithDecimation\nCJCFIR::Apply\n";
  // Rows with two faults at once pin down which check comes first. The classes differ in SetTaps:
  // for a null pointer with count 0 the real filter complains about the pointer, the complex one
  // about the count. A rate of 0 is reported before missing taps in the real filter.
  const ExpectedError cases[] = {
      {"real count 0 before null data", [&] { real.Apply(nullptr, 0); }, 0, kCount,
       "CJFIR::Apply\n"},
      {"real null data before taps", [&] { real.Apply(nullptr, 4); }, 0, kNull, "CJFIR::Apply\n"},
      {"real no taps", [&] { real.Apply(re, 4); }, 0, kTaps, "CJFIR::Apply\n"},
      {"real rate 0 before taps", [&] { real.Apply(re, 4, 0); }, 0, kRate, "CJFIR::Apply\n"},
      {"real fewer points than the rate", [&] { realWithTaps.Apply(re, 2, 3); }, 0, kCount,
       "CJFIR::Apply\n"},
      {"real null taps before count", [&] { real.SetTaps(nullptr, 0); }, 0, kNullTaps,
       "CJFIR::SetTaps\n"},
      {"real no taps set", [&] { real.SetTaps(taps, 0); }, 0, kTaps, "CJFIR::SetTaps\n"},
      {"complex count 0", [&] { complex.Apply(cx, 0); }, 0, kCount, "CJCFIR::Apply\n"},
      {"complex null data", [&] { complex.Apply(nullptr, 4); }, 0, kNull, "CJCFIR::Apply\n"},
      {"complex no taps", [&] { complex.Apply(cx, 4); }, 0, kTaps, "CJCFIR::Apply\n"},
      {"complex rate 0", [&] { complexWithTaps.Apply(cx, 4, 0); }, 0, kRate, kDecimating},
      {"complex decimating without taps", [&] { complex.Apply(cx, 4, 2); }, 0, kTaps, kDecimating},
      {"complex count before null taps", [&] { complex.SetTaps(nullptr, 0); }, 0, kTaps,
       "CJCFIR::SetTaps\n"},
      {"complex null taps", [&] { complex.SetTaps(nullptr, 3); }, 0, kNullTaps,
       "CJCFIR::SetTaps\n"},
      {"in place count 0", [&] { complexWithTaps.ApplyInPlace(inPlace, 0); }, 0, kCount,
       "CJCFIR::ApplyInPlace\n"},
      {"in place null data", [&] { complexWithTaps.ApplyInPlace(nullptr, 4); }, 0, kNull,
       "CJCFIR::ApplyInPlace\n"},
  };
  ExpectErrors(cases);
}

}  // namespace
