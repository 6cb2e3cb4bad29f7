/*
 * Checks the FFT object against numpy and against properties that need no reference: the round
 * trip, the DC bin as a plain sum, and the order of the bins. Compute pads its input with zeros to
 * the next power of two and writes to a buffer the object owns, read through GetOutputData and
 * GetFFTSize, while ComputeInPlace overwrites the caller's points. For the numpy comparison one
 * Python script is built for all sizes, run once, and its spectra are then looked up by name. Bad
 * arguments are checked by message and by the trail of functions the error passed through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "dsp/CJFFT.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/TestSignals.h"

namespace {

using FFTType = CJFFT::Type;

// The span does not own the points, so it must be used before the buffer behind it is recomputed
// or freed.
std::span<const CJComplex> View(const CJComplex* p, int n) {
  return {p, static_cast<std::size_t>(n)};
}

// An aligned buffer holding a copy of values, with spare points before it for unaligned views.
class AlignedCopy {
 public:
  // One point more than values is allocated, so offset may be 0 or 1: with 1, n values fill
  // indices 1 to n and the data starts one CJComplex past the aligned address. A larger offset
  // would write past the end.
  explicit AlignedCopy(const std::vector<CJComplex>& values, int offset = 0)
      : data_(CJArrayMath::AllocComplex(static_cast<int>(values.size()) + 1)), offset_(offset) {
    std::copy(values.begin(), values.end(), get());
  }
  [[nodiscard]] CJComplex* get() const { return data_.get() + offset_; }

 private:
  // The memory comes from CJArrayMath::AllocComplex, so it has to go back through the matching
  // Deleter and not through delete[].
  std::unique_ptr<CJComplex[], CJArrayMath::Deleter> data_;
  int offset_;
};

}  // namespace

// Forward and inverse of every size against numpy's FFT of the input zero-padded to the next power
// of two, out of place and (for powers of two) in place at aligned and unaligned addresses.
TEST(CJFFT, MatchesNumpyForAnySize) {
  const int sizes[] = {1, 2, 8, 1000, 4096, 100003};
  PythonReference ref;
  std::vector<std::vector<CJComplex>> inputs;
  std::string snippet;
  // Python computes the padded length by itself, independently of NextPowerOf2: 1000 - 1 = 999 has
  // 10 bits, giving 1 << 10 = 1024, while 8 - 1 = 7 has 3 bits and stays at 8. Length 1 gives 0
  // bits and L = 1.
  for (const int n : sizes) {
    // Seeding by size keeps each input reproducible from run to run.
    inputs.push_back(RandomComplex(n, 1000u + static_cast<std::uint32_t>(n)));
    const std::string name = "x" + std::to_string(n);
    ref.SetInput(name, std::span<const CJComplex>(inputs.back()));
    snippet += "L = 1 << (len(" + name +
               ") - 1).bit_length()\n"
               "emit('F" +
               std::to_string(n) + "', np.fft.fft(" + name +
               ", L))\n"
               "emit('I" +
               std::to_string(n) + "', np.fft.ifft(" + name + ", L))\n";
  }
  ref.Run(snippet);

  CJFFT fft;
  for (std::size_t s = 0; s < std::size(sizes); ++s) {
    const int n = sizes[s];
    const std::vector<CJComplex>& x = inputs[s];
    const int size = CJFFT::NextPowerOf2(n);
    for (const FFTType type : {FFTType::Forward, FFTType::Inverse}) {
      SCOPED_TRACE("N = " + std::to_string(n) + (type == FFTType::Forward ? " forward" : " inverse"));
      const auto expected = ref.GetComplex((type == FFTType::Forward ? "F" : "I") + std::to_string(n));
      ASSERT_EQ(static_cast<int>(expected.size()), size);

      // The first pass reads the vector's own storage, whose alignment is whatever its allocator
      // gives; the second repeats it from a buffer known to be aligned. Both must give the same
      // spectrum.
      fft.Compute(x.data(), n, type);
      ASSERT_EQ(fft.GetFFTSize(), size);
      EXPECT_LE(RelativeRmsError(View(fft.GetOutputData(), size), expected), 1e-5);

      const AlignedCopy aligned(x);
      fft.Compute(aligned.get(), n, type);
      EXPECT_LE(RelativeRmsError(View(fft.GetOutputData(), size), expected), 1e-5);

      // In place there is no room for padding, so 1000 and 100003 stop here.
      if (size != n) continue;
      for (const int offset : {0, 1}) {
        // Each offset needs a fresh copy, because the transform overwrites its input.
        const AlignedCopy data(x, offset);
        fft.ComputeInPlace(data.get(), n, type);
        EXPECT_LE(RelativeRmsError(View(data.get(), n), expected), 1e-5) << "offset " << offset;
      }
    }
  }
}

// The inverse includes the 1/N scale, as numpy's does, so forward then inverse gives back the
// input itself and not 1024 times it. The result is compared with the padded input, whose points
// 1000 to 1023 are zero.
TEST(CJFFT, ForwardThenInverseRestoresInputAndRepeatsExactly) {
  const std::vector<CJComplex> x = RandomComplex(1000, 7);
  CJFFT forward;
  CJFFT inverse;
  forward.Compute(x.data(), 1000, FFTType::Forward);
  const std::vector<CJComplex> spectrum(forward.GetOutputData(), forward.GetOutputData() + 1024);
  inverse.Compute(spectrum.data(), 1024, FFTType::Inverse);
  std::vector<std::complex<double>> padded(1024);
  for (std::size_t i = 0; i < x.size(); ++i) padded[i] = {x[i].re, x[i].im};
  EXPECT_LE(MaxAbsError(View(inverse.GetOutputData(), 1024), padded), 1e-6);

  // Equality is exact here, without a tolerance: a second object given the same input must
  // reproduce every value of the first.
  CJFFT again;
  again.Compute(x.data(), 1000, FFTType::Forward);
  EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.end(), again.GetOutputData()));
}

// The output buffer and the plans stay while L stays; a new L replaces them.
TEST(CJFFT, BuffersFollowThePaddedSize) {
  const std::vector<CJComplex> x = RandomComplex(1024, 3);
  CJFFT fft;
  EXPECT_EQ(fft.GetOutputData(), nullptr);
  fft.Compute(x.data(), 1000, FFTType::Forward);
  const CJComplex* const first = fft.GetOutputData();
  // 1000 and 1024 both pad to 1024, so the pointer taken before must still be the output buffer.
  // The next call, with 512 points, changes the size.
  fft.Compute(x.data(), 1024, FFTType::Forward);
  EXPECT_EQ(fft.GetOutputData(), first);
  EXPECT_EQ(fft.GetFFTSize(), 1024);
  fft.Compute(x.data(), 512, FFTType::Inverse);
  EXPECT_EQ(fft.GetFFTSize(), 512);

  // Points 1000..1023 count as zeros: the DC bin is the sum of the first 1000 inputs.
  fft.Compute(x.data(), 1000, FFTType::Forward);
  std::complex<double> sum;
  for (int i = 0; i < 1000; ++i) sum += std::complex<double>(x[i].re, x[i].im);
  EXPECT_NEAR(fft.GetOutputData()[0].re, sum.real(), 1e-3);
  EXPECT_NEAR(fft.GetOutputData()[0].im, sum.imag(), 1e-3);

  fft.FreeMemory();
  EXPECT_EQ(fft.GetOutputData(), nullptr);
  EXPECT_EQ(fft.GetFFTSize(), 0);
  // After FreeMemory the object can be used again. A transform of one point is the point itself,
  // hence the exact comparison.
  fft.Compute(x.data(), 1, FFTType::Forward);
  EXPECT_EQ(fft.GetOutputData()[0], x[0]);
}

// Handing the object its own output back (of the same or another length) transforms a copy.
TEST(CJFFT, AcceptsItsOwnOutputAsInput) {
  const std::vector<CJComplex> x = RandomComplex(256, 11);
  CJFFT fft;
  fft.Compute(x.data(), 256, FFTType::Forward);
  fft.Compute(fft.GetOutputData(), 256, FFTType::Inverse);
  std::vector<std::complex<double>> expected(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) expected[i] = {x[i].re, x[i].im};
  EXPECT_LE(MaxAbsError(View(fft.GetOutputData(), 256), expected), 1e-6);

  // 100 points pad to 128, so the 256-point buffer that holds the input is itself due for
  // replacement; the input has to be copied before that happens.
  fft.Compute(fft.GetOutputData(), 100, FFTType::Forward);
  EXPECT_EQ(fft.GetFFTSize(), 128);
  std::complex<double> sum;
  // The DC bin adds up the first 100 points alone, since the 28 after them count as zeros even
  // though the old buffer held data there.
  for (int i = 0; i < 100; ++i) sum += expected[static_cast<std::size_t>(i)];
  EXPECT_NEAR(fft.GetOutputData()[0].re, sum.real(), 1e-4);
}

TEST(CJFFT, RejectsBadArguments) {
  CJFFT fft;
  CJComplex data[1000] = {};
  const char* const count = "Invalid number of input points.";
  // Each row gives a label, the call, the expected code, the message and the trail, innermost
  // function first. The "too long" row shows the nesting: NextPowerOf2 raises the error and
  // Compute adds its name. Its count far exceeds the 1000 points of data, so it must be refused
  // before any point is read.
  const ExpectedError cases[] = {
      {"no points", [&] { fft.Compute(data, 0, FFTType::Forward); }, 0, count, "CJFFT::Compute\n"},
      {"null", [&] { fft.Compute(nullptr, 8, FFTType::Forward); }, 0, "Null input pointer.",
       "CJFFT::Compute\n"},
      {"too long", [&] { fft.Compute(data, CJFFT::kMaxSize + 1, FFTType::Forward); }, 0, count,
       "CJFFT::NextPowerOf2\nCJFFT::Compute\n"},
      {"in place, not a power of two", [&] { fft.ComputeInPlace(data, 1000, FFTType::Forward); }, 0,
       "Input array is not of correct size for an in-place computation.",
       "CJFFT::ComputeInPlace\n"},
      {"in place, null", [&] { fft.ComputeInPlace(nullptr, 8, FFTType::Inverse); }, 0,
       "Null input pointer.", "CJFFT::ComputeInPlace\n"},
      {"in place, negative", [&] { fft.ComputeInPlace(data, -1, FFTType::Inverse); }, 0, count,
       "CJFFT::ComputeInPlace\n"},
  };
  ExpectErrors(cases);
}

TEST(CJFFT, NextPowerOf2) {
  // Counts below 1 round up to 1 instead of failing. kMaxSize is itself a power of two and maps to
  // itself; one more throws.
  const struct {
    int n, expected;
  } cases[] = {{-5, 1},      {0, 1},       {1, 1},
               {2, 2},       {3, 4},       {1000, 1024},
               {1024, 1024}, {1025, 2048}, {CJFFT::kMaxSize, CJFFT::kMaxSize}};
  for (const auto& c : cases) EXPECT_EQ(CJFFT::NextPowerOf2(c.n), c.expected) << c.n;
  EXPECT_THROW(CJFFT::NextPowerOf2(CJFFT::kMaxSize + 1), CJError);
}

// Index i of the reordered bins holds bin (i - N/2 + 1) mod N, in both forms.
TEST(CJFFT, PutInAscendingOrderMapsBinsToFrequencies) {
  std::vector<CJComplex> bins(8);
  for (int i = 0; i < 8; ++i) bins[i] = CJComplex(static_cast<float>(i), 0.0f);
  std::vector<CJComplex> out(8);
  CJFFT::PutInAscendingOrder(bins.data(), out.data(), 8);
  // For N = 8 index 0 holds bin (0 - 4 + 1) mod 8 = 5 and index 3 holds bin 0, so zero frequency
  // lands at N/2 - 1.
  const float expected[] = {5, 6, 7, 0, 1, 2, 3, 4};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i].re, expected[i]) << i;

  for (const int n : {2, 6, 64, 1000, 4096}) {
    std::vector<CJComplex> in(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) in[i] = CJComplex(static_cast<float>(i), 0.0f);
    std::vector<CJComplex> reordered(in.size());
    CJFFT::PutInAscendingOrder(in.data(), reordered.data(), n);
    for (int i = 0; i < n; ++i) {
      // The remainder is taken twice because % keeps the sign in C++: for n = 64 and i = 0, -31 %
      // 64 is -31, and adding 64 gives bin 33.
      const int bin = ((i - n / 2 + 1) % n + n) % n;
      ASSERT_EQ(reordered[i].re, static_cast<float>(bin)) << "N " << n << " index " << i;
    }
    // The in-place form takes powers of two, which share no bit with n - 1; 6 & 5 is 4, so 6 is
    // skipped.
    if ((n & (n - 1)) == 0) {
      CJFFT::PutInAscendingOrder(in.data(), n);
      EXPECT_EQ(in, reordered) << n;
    }
  }

  // A single point is the one odd count accepted, and both forms leave it as it is.
  CJComplex one[1] = {CJComplex(3.0f, 4.0f)};
  CJComplex copy[1];
  CJFFT::PutInAscendingOrder(one, copy, 1);
  EXPECT_EQ(copy[0], one[0]);
  CJFFT::PutInAscendingOrder(one, 1);
  EXPECT_EQ(one[0], CJComplex(3.0f, 4.0f));
}

TEST(CJFFT, PutInAscendingOrderRejectsBadArguments) {
  // 12 is even but not a power of two, so it fits the buffers and fails just the in-place size
  // check.
  std::vector<CJComplex> data(12);
  std::vector<CJComplex> out(12);
  const char* const trail = "CJFFT::PutInAscendingOrder\n";
  const char* const count = "Invalid number of input points.";
  const ExpectedError cases[] = {
      {"null input", [&] { CJFFT::PutInAscendingOrder(nullptr, out.data(), 8); }, 0,
       "Null input pointer.", trail},
      {"null output", [&] { CJFFT::PutInAscendingOrder(data.data(), nullptr, 8); }, 0,
       "Null output pointer.", trail},
      // An odd count has no middle bin for the reorder to put zero frequency one below.
      {"odd", [&] { CJFFT::PutInAscendingOrder(data.data(), out.data(), 7); }, 0, count, trail},
      {"none", [&] { CJFFT::PutInAscendingOrder(data.data(), out.data(), 0); }, 0, count, trail},
      {"in place, not a power of two", [&] { CJFFT::PutInAscendingOrder(data.data(), 12); }, 0,
       count, trail},
      {"in place, null", [&] { CJFFT::PutInAscendingOrder(nullptr, 8); }, 0, "Null input pointer.",
       trail},
  };
  ExpectErrors(cases);
}

TEST(CJFFT, NoiseDensityToSigma) {
  // By the formula of the last check: -145 dBm/Hz over 1e6 Hz is -85 dBm, or 3.162e-12 W; times
  // 100 * 0.5 that is 1.581e-10, whose square root is 1.2574e-5.
  EXPECT_NEAR(CJFFT::NoiseDensityToSigma(-145.0f, 1e6), 1.2574e-5, 1e-9);
  // Twice the bandwidth carries twice the power: sigma grows by sqrt(2); 0 dBm/Hz over 1 Hz is 1
  // mW.
  EXPECT_NEAR(CJFFT::NoiseDensityToSigma(-145.0f, 2e6) / CJFFT::NoiseDensityToSigma(-145.0f, 1e6),
              std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(CJFFT::NoiseDensityToSigma(0.0f, 1.0), std::sqrt(1e-3 * 100 * 0.5), 1e-7);
}
