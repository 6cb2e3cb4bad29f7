// A plug-in for the host tests, built in several variants: each compile definition below gives one
// fault or behaviour. By default it multiplies every sample by TEST_USRCALC_GAIN;
// TEST_USRCALC_PASS_THROUGH hands the input back unchanged without copying it; TEST_USRCALC_REPEAT
// hands back each sample that many times, at that many times the rate.
#include <cstddef>
#include <new>
#include <vector>

#include "engine/usrcalc.h"

#ifndef TEST_USRCALC_GAIN
#define TEST_USRCALC_GAIN 2.0f
#endif
#ifndef TEST_USRCALC_ABI
#define TEST_USRCALC_ABI USRCALC_ABI_VERSION
#endif
#ifndef TEST_USRCALC_INIT_RESULT
#define TEST_USRCALC_INIT_RESULT 1
#endif
#ifndef TEST_USRCALC_ITERATE_RESULT
#define TEST_USRCALC_ITERATE_RESULT 1
#endif
#ifndef TEST_USRCALC_REPEAT
#define TEST_USRCALC_REPEAT 1
#endif

struct UsrCalc {
  const UsrCalcComplex* input = nullptr;
  int inputCount = 0;
  std::vector<UsrCalcComplex> output;
  double sampleRateHz = 0.0;
  double centerFreqHz = 0.0;
};

namespace {
// Calls seen by this library, read by the tests through the exported counters.
int gIterations = 0;
int gCleanups = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int TestUsrCalcIterations(void) { return gIterations; }
__attribute__((visibility("default"))) int TestUsrCalcCleanups(void) { return gCleanups; }

__attribute__((visibility("default"))) int UsrCalcAbiVersion(void) { return TEST_USRCALC_ABI; }

__attribute__((visibility("default"))) UsrCalc* UsrCalcCreate(void) { return new (std::nothrow) UsrCalc; }

__attribute__((visibility("default"))) void UsrCalcDestroy(UsrCalc* calc) { delete calc; }

__attribute__((visibility("default"))) int UsrCalcInitialize(UsrCalc*) { return TEST_USRCALC_INIT_RESULT; }

__attribute__((visibility("default"))) int UsrCalcSetInputData(UsrCalc* calc, const UsrCalcComplex* samples,
                                                               int count, double sampleRateHz,
                                                               double centerFreqHz) {
  calc->input = samples;
  calc->inputCount = count;
  calc->sampleRateHz = sampleRateHz;
  calc->centerFreqHz = centerFreqHz;
#ifndef TEST_USRCALC_PASS_THROUGH
  try {
    calc->output.clear();
    calc->output.reserve(static_cast<std::size_t>(count) * TEST_USRCALC_REPEAT);
    for (int k = 0; k < count; ++k) calc->output.insert(calc->output.end(), TEST_USRCALC_REPEAT, samples[k]);
  } catch (...) {
    return 0;
  }
  for (UsrCalcComplex& s : calc->output) {
    s.i *= TEST_USRCALC_GAIN;
    s.q *= TEST_USRCALC_GAIN;
  }
#endif
  return 1;
}

__attribute__((visibility("default"))) int UsrCalcIterate(UsrCalc*) {
  ++gIterations;
  return TEST_USRCALC_ITERATE_RESULT;
}

__attribute__((visibility("default"))) int UsrCalcGetOutputData(UsrCalc* calc, const UsrCalcComplex** samples,
                                                                int* count, double* sampleRateHz,
                                                                double* centerFreqHz) {
#ifdef TEST_USRCALC_OUTPUT_NONE
  *samples = nullptr;
  *count = 0;
#elif defined(TEST_USRCALC_PASS_THROUGH)
  *samples = calc->input;
  *count = calc->inputCount;
#else
  *samples = calc->output.data();
  *count = static_cast<int>(calc->output.size());
#endif
  *sampleRateHz = calc->sampleRateHz * TEST_USRCALC_REPEAT;
  *centerFreqHz = calc->centerFreqHz;
  return 1;
}

#ifndef TEST_USRCALC_WITHOUT_CLEANUP
__attribute__((visibility("default"))) int UsrCalcCleanup(UsrCalc*) {
  ++gCleanups;
  return 1;
}
#endif
}
