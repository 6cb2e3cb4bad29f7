/*
 * Checks a block's samples, count and rate before replacing the owned copy; the block overload
 * unpacks its values and hands them to the pointer overload.
 */
#include "demod/singlecarrier/SampleCopy.h"

#include "core/CJCArrayTD.h"
#include "core/CJError.h"

void SampleCopy::Set(const CJComplex* data, int numPoints, double sampleRateHz,
                     const char* context) {
  try {
    if (data == nullptr) throw CJError("Null pointer to input data.");
    if (numPoints <= 0) throw CJError("Invalid number of input points.");
    if (sampleRateHz <= 0.0) throw CJError("Invalid sample rate.");
    samples_.assign(data, data + numPoints);
    sampleRateHz_ = sampleRateHz;
  }
  CJ_RETHROW_WITH(context)
}

void SampleCopy::Set(const CJCArrayTD* block, const char* context) {
  if (block == nullptr) throw CJError("Null pointer to input data.", context);
  Set(block->GetData(), block->GetNumPoints(), block->GetSampleRate(), context);
}

// Swapping with an empty temporary gives up the capacity too, which clear() would keep; the stored
// rate stays.
void SampleCopy::Free() { std::vector<CJComplex>().swap(samples_); }
