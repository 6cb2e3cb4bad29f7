// The fixed spectrum analyser running "Continuous" in blocks of 1M samples with a pass-through
// user-math plug-in and user math data on, beside the same run without user math. The plug-in's
// round trip should keep at least 90 % of the blocks per second; the second benchmark reports the
// ratio as "vs_without_user_math", from the fastest pass of each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "EngineBench.h"
#include "core/CJError.h"
#include "engine/CWKroUserMath.h"
#include "engine/CWKroUserMathThread.h"

namespace {

constexpr std::int64_t kUserMathFileSamples = std::int64_t{16} << 20;
constexpr std::int32_t kUserMathBlockSamples = 1 << 20;
constexpr int kUserMathBlocksPerPass = static_cast<int>(kUserMathFileSamples / kUserMathBlockSamples);
constexpr double kUserMathSampleRateHz = 30.72e6;

double gWithoutUserMathBestPassSec = 0.0;

const BenchCaptureFile& UserMathCapture() {
  static const BenchCaptureFile file("user-math-bench", kUserMathFileSamples, kUserMathSampleRateHz);
  return file;
}

void BM_ContinuousWithoutUserMath(benchmark::State& state) {
  try {
    BenchEngine engine(UserMathCapture().Path(), kUserMathBlockSamples, kUserMathSampleRateHz);
    gWithoutUserMathBestPassSec = engine.TimeRun(state, kUserMathBlocksPerPass);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
  }
}

void BM_ContinuousWithPassThroughUserMath(benchmark::State& state) {
  NoWindow mainWindow;
  CWKroUserMathThread userMath(kUserMathHost);
  userMath.Start(mainWindow);
  double best = 0.0;
  try {
    // The plug-in built beside this program's plug-in folder; its load failure ends the run.
    userMath.SetParam(std::string("UsrCalcPassThrough.so"), USERMATH_PARAM_DLL_NAME);
    bool loaded = false;
    userMath.GetParam(loaded, USERMATH_PARAM_INITIALIZE);
    BenchEngine engine(UserMathCapture().Path(), kUserMathBlockSamples, kUserMathSampleRateHz,
                       &userMath, true);
    best = engine.TimeRun(state, kUserMathBlocksPerPass);
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  if (gWithoutUserMathBestPassSec > 0.0) {
    state.counters["vs_without_user_math"] = gWithoutUserMathBestPassSec / best;
  }
}

}  // namespace

BENCHMARK(BM_ContinuousWithoutUserMath)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ContinuousWithPassThroughUserMath)->Unit(benchmark::kMillisecond)->MinTime(1.0);
