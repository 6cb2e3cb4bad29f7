/*
 * Expands a stored half of a symmetric impulse response into the full tap set at compile time and
 * runs it over a caller's samples through a CJCFIR. The filter object is local to each call, so
 * nothing carries over from one block to the next and the constant taps are the only shared data.
 */
#include "demod/singlecarrier/CJBTReceiveFilter.h"

#include <array>

#include "core/CJError.h"
#include "dsp/CJCFIR.h"

namespace {

// Integer division gives 93 / 2 = 46, the index of the centre tap, so the stored half holds 47
// values.
constexpr int kHalf = CJBTReceiveFilter::kNumTaps / 2;

// Taps 0 to 46; tap 92 - k equals tap k.
constexpr std::array<float, kHalf + 1> kLeftHalf = {
    -0.001389077F, 0.002879808F,   4.907715e-05F, -0.001091672F, -0.001311518F, -0.0008829607F,
    8.370603e-06F, 0.001030522F,   0.00169063F,   0.001550751F,  0.0004935217F, -0.001102845F,
    -0.002460488F, -0.00275295F,   -0.001564519F, 0.0007779279F, 0.003224978F,  0.004442279F,
    0.003489161F,  0.000422125F,   -0.00353186F,  -0.006412259F, -0.006443032F, -0.003026131F,
    0.002706902F,  0.00816514F,    0.01039565F,   0.007574563F,  0.0001768341F, -0.008833F,
    -0.01505417F,  -0.01464509F,   -0.006414567F, 0.00703427F,   0.01985121F,   0.02520068F,
    0.01844393F,   -8.825187e-05F, -0.0240622F,   -0.04264488F,  -0.0442322F,   -0.02107925F,
    0.02695137F,   0.09115173F,    0.1560754F,    0.2042469F,    0.2220225F,
};

constexpr std::array<float, CJBTReceiveFilter::kNumTaps> MirrorTaps() {
  std::array<float, CJBTReceiveFilter::kNumTaps> taps{};
  // The bound includes kHalf: at k = 46 both indices are 46, so the centre tap is written twice
  // with one value, while k = 0 fills taps 0 and 92.
  for (int k = 0; k <= kHalf; ++k)
    taps[k] = taps[CJBTReceiveFilter::kNumTaps - 1 - k] = kLeftHalf[k];
  return taps;
}

constexpr std::array<float, CJBTReceiveFilter::kNumTaps> kTaps = MirrorTaps();

}  // namespace

// The span views static storage, so it stays valid for the whole program.
std::span<const float, CJBTReceiveFilter::kNumTaps> CJBTReceiveFilter::Taps() { return kTaps; }

void CJBTReceiveFilter::ApplyInPlace(CJComplex *samples, int count) {
  try {
    if (samples == nullptr) throw CJError("Null pointer to input data.");
    if (count <= 0) throw CJError("Invalid number of input points.");
    CJCFIR filter;
    filter.SetTaps(kTaps.data(), kNumTaps);
    filter.ApplyInPlace(samples, count);
  }
  CJ_RETHROW_WITH("CJBTReceiveFilter::ApplyInPlace")
}
