/*
 * Transforms complex blocks whose length is a power of two or, in Compute, is padded to one.
 * Compute works from the caller's array or a padded copy into outBuf_, while ComputeInPlace
 * overwrites the caller's array; both take their plan from PlanFor and scale an inverse result
 * afterwards. The plans kept belong to a single size, shared by both calls. The static functions
 * reorder bins and convert a noise density without touching that state.
 */
#include "dsp/CJFFT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "core/CJError.h"

namespace {

constexpr char kFFTBadCount[] = "Invalid number of input points.";
constexpr char kFFTNullInput[] = "Null input pointer.";

// Valid only for a power of two, where the trailing zero bits give the exponent: 1024 gives 10.
int OrderOf(int size) { return std::countr_zero(static_cast<unsigned>(size)); }

// The inverse plan is unscaled; the system's inverse divides by L.
void ScaleInverse(CJComplex* data, int size) {
  CJArrayMath::ArrayScalarMult(data, 1.0f / static_cast<float>(size), size);
}

bool Overlaps(const CJComplex* a, int numA, const CJComplex* b, int numB) {
  return std::less<>()(a, b + numB) && std::less<>()(b, a + numA);
}

}  // namespace

CJFFT::CJFFT() = default;
CJFFT::~CJFFT() = default;

void CJFFT::FreeMemory() {
  inBuf_.reset();
  outBuf_.reset();
  fftSize_ = 0;
  plans_ = {};
  planOrder_ = -1;
}

int CJFFT::NextPowerOf2(int n) {
  if (n > kMaxSize) throw CJError(kFFTBadCount, "CJFFT::NextPowerOf2");
  return n <= 1 ? 1 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(n)));
}

const CJFFTPlan& CJFFT::PlanFor(int order, Type type, CJFFTPlan::Placement placement) {
  // Only one order is kept, so calls that alternate between two sizes acquire a plan again each
  // time.
  if (order != planOrder_) {
    plans_ = {};
    planOrder_ = order;
  }
  // Slots 0 to 2 are forward and 3 to 5 inverse; an inverse in-place plan sits at 3 + 1 = 4.
  const int slot =
      (type == Type::Forward ? 0 : CJFFTPlan::kNumPlacements) + static_cast<int>(placement);
  std::shared_ptr<const CJFFTPlan>& plan = plans_[static_cast<std::size_t>(slot)];
  if (!plan) {
    plan = CJFFTPlan::Acquire(
        order,
        type == Type::Forward ? CJFFTPlan::Direction::Forward : CJFFTPlan::Direction::Inverse,
        placement);
    if (!plan) throw CJError("Error initializing FFT routine.");
  }
  return *plan;
}

void CJFFT::Compute(const CJComplex* data, int numPoints, Type type) {
  try {
    if (numPoints < 1) throw CJError(kFFTBadCount);
    if (data == nullptr) throw CJError(kFFTNullInput);
    const int size = NextPowerOf2(numPoints);
    // New buffers replace the old ones only after the transform, so that an input that lies in the
    // old output buffer stays readable, and a failure leaves the object as it was.
    Buffer newIn;
    Buffer newOut;
    // fftSize_ is 0 when there are no buffers, which no size equals, so the first call allocates
    // both.
    if (size != fftSize_) {
      newIn.reset(CJArrayMath::AllocComplex(size));
      newOut.reset(CJArrayMath::AllocComplex(size));
    }
    CJComplex* const in = newIn ? newIn.get() : inBuf_.get();
    CJComplex* const out = newOut ? newOut.get() : outBuf_.get();
    const CJFFTPlan& plan = PlanFor(OrderOf(size), type, CJFFTPlan::Placement::OutOfPlace);
    // A full-length aligned input is transformed where it lies; anything else goes through the
    // padded copy (as does the object's own output handed back in).
    const CJComplex* source = data;
    if (numPoints != size || !CJFFTPlan::IsAligned(data) || Overlaps(data, numPoints, out, size)) {
      CJArrayMath::CopyArray(data, in, numPoints);
      // A reused buffer still holds an earlier block, so the tail has to be cleared: for 5 points
      // in 8, indices 5 to 7.
      CJArrayMath::ZeroFill(in, numPoints, size - 1);
      source = in;
    }
    plan.Execute(source, out);
    if (type == Type::Inverse) ScaleInverse(out, size);
    // Pointers from an earlier GetOutputData go stale here, as the old buffers are freed.
    if (newIn) {
      inBuf_ = std::move(newIn);
      outBuf_ = std::move(newOut);
      fftSize_ = size;
    }
  }
  CJ_RETHROW_WITH("CJFFT::Compute")
}

void CJFFT::ComputeInPlace(CJComplex* data, int numPoints, Type type) {
  try {
    if (numPoints < 1) throw CJError(kFFTBadCount);
    if (data == nullptr) throw CJError(kFFTNullInput);
    const int size = NextPowerOf2(numPoints);
    if (size != numPoints) {
      throw CJError("Input array is not of correct size for an in-place computation.");
    }
    const CJFFTPlan::Placement placement = CJFFTPlan::IsAligned(data)
                                               ? CJFFTPlan::Placement::InPlace
                                               : CJFFTPlan::Placement::InPlaceUnaligned;
    PlanFor(OrderOf(size), type, placement).Execute(data, data);
    if (type == Type::Inverse) ScaleInverse(data, size);
  }
  CJ_RETHROW_WITH("CJFFT::ComputeInPlace")
}

void CJFFT::PutInAscendingOrder(const CJComplex* in, CJComplex* out, int numPoints) {
  try {
    if (in == nullptr) throw CJError(kFFTNullInput);
    if (out == nullptr) throw CJError("Null output pointer.");
    if (numPoints < 1 || (numPoints > 1 && numPoints % 2 != 0)) throw CJError(kFFTBadCount);
    // The reorder is a rotation left by numPoints/2 + 1 (nothing for one point).
    const int shift = numPoints == 1 ? 0 : numPoints / 2 + 1;
    // For 8 points the shift is 5 and the output holds bins 5, 6, 7, 0, 1, 2, 3, 4. rotate_copy
    // needs separate ranges, hence the branch for equal pointers.
    if (in == out) {
      std::rotate(out, out + shift, out + numPoints);
    } else {
      std::rotate_copy(in, in + shift, in + numPoints, out);
    }
  }
  CJ_RETHROW_WITH("CJFFT::PutInAscendingOrder")
}

void CJFFT::PutInAscendingOrder(CJComplex* data, int numPoints) {
  try {
    if (data == nullptr) throw CJError(kFFTNullInput);
    // The sign test is needed as well: the lowest int, taken as unsigned, has a single bit set.
    if (numPoints < 1 || !std::has_single_bit(static_cast<unsigned>(numPoints))) {
      throw CJError(kFFTBadCount);
    }
    PutInAscendingOrder(data, data, numPoints);
  }
  CJ_RETHROW_WITH("CJFFT::PutInAscendingOrder")
}

float CJFFT::NoiseDensityToSigma(float densitydBmPerHz, double bandwidthHz) {
  const double wattsPerHz = std::pow(10.0, (static_cast<double>(densitydBmPerHz) - 30.0) / 10.0);
  return static_cast<float>(std::sqrt(wattsPerHz * 100.0 * bandwidthHz * 0.5));
}
