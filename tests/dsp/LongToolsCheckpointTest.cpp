// The tools that work on long blocks pass the thread's checkpoint between pieces of their work, so
// that a worker thread ends them early or answers its queries meanwhile; a tool ended there works as
// before on its next call.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJStopFlag.h"
#include "core/CJWorkCheckpoint.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJCorrelate.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJDSPWindow.h"
#include "dsp/CJSegmentTransform.h"
#include "support/CountingCheckpoint.h"

namespace {

// A tone of n samples at 1 MS/s.
std::unique_ptr<CJCArrayTD> ToneBlock(int n) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const double phase = 0.01 * k;
    samples[static_cast<std::size_t>(k)] = CJComplex(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n, 1.0e6, 0.0);
  return block;
}

struct LongTool {
  const char* name;
  // Runs the tool on the block and returns its output.
  std::function<std::vector<CJComplex>(const CJCArrayTD&)> run;
};

std::vector<CJComplex> Samples(const CJCArrayTD& block) { return {block.GetSpan().begin(), block.GetSpan().end()}; }

// The chirp-z resampler of a 1 MS/s block to outputRateHz, kept from run to run.
std::function<std::vector<CJComplex>(const CJCArrayTD&)> ResamplerTo(double outputRateHz) {
  return [resampler = std::make_shared<CJCResampleCZT>(), outputRateHz](const CJCArrayTD& block) {
    resampler->SetOutputParameters(outputRateHz, 0.0);
    resampler->SetInput(&block);
    resampler->Compute();
    return Samples(*resampler->GetOutput());
  };
}

class LongToolsCheckpoint : public ::testing::TestWithParam<LongTool> {};

}  // namespace

TEST_P(LongToolsCheckpoint, PassBetweenPiecesAndWorkAgainAfterAnEarlyEnd) {
  const LongTool& tool = GetParam();
  // Long enough for the resampler's in-place transform and for several pieces of the filters.
  const auto held = ToneBlock(1 << 20);
  const CJCArrayTD& block = *held;
  const std::vector<CJComplex> expected = tool.run(block);

  CountingCheckpoint counting;
  {
    const CJWorkCheckpoint::Scope scope(counting);
    EXPECT_EQ(tool.run(block), expected);
  }
  EXPECT_GE(counting.Passes(), 2);

  CountingCheckpoint stopping(1);
  {
    const CJWorkCheckpoint::Scope scope(stopping);
    EXPECT_THROW(tool.run(block), CJStopped);
  }
  EXPECT_EQ(tool.run(block), expected);
  // Without a checkpoint installed, nothing is passed.
  EXPECT_EQ(stopping.Passes(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, LongToolsCheckpoint,
    ::testing::Values(LongTool{"ChirpZResampler", ResamplerTo(1.3e6 + 17.0)},
                      // On the grid of an FFT of a whole number of points (1.5 times the block's),
                      // where the resampler's two transforms make its whole work.
                      LongTool{"ChirpZResamplerOnAWholeGrid", ResamplerTo(1.5e6)},
                      LongTool{"Decimator",
                               [decimator = std::make_shared<CJCDecimate>()](const CJCArrayTD& block) {
                                 decimator->SetDecimationRate(4);
                                 decimator->Decimate(&block);
                                 return Samples(*decimator->GetOutput());
                               }},
                      LongTool{"Interpolator",
                               [interpolator = std::make_shared<CJCInterpolate>()](const CJCArrayTD& block) {
                                 interpolator->SetInterpolationRate(4);
                                 interpolator->Compute(&block);
                                 return Samples(*interpolator->TakeOutput());
                               }},
                      LongTool{"Correlator",
                               [correlator = std::make_shared<CJCorrelate>()](const CJCArrayTD& block) {
                                 correlator->ComputeDefaultLags(block.GetData(), block.GetNumPoints(),
                                                                block.GetData() + 1000, 4096);
                                 const CJComplex* coefficients = correlator->GetCoefficients();
                                 return std::vector<CJComplex>(coefficients, coefficients + correlator->GetNumLags());
                               }},
                      // The spectrum averager's segments, on the transform's FFT grid (which passes
                      // nothing itself): the block's 256 segments are its pieces.
                      LongTool{"AveragerSegments",
                               [transform = std::make_shared<CJSegmentTransform>(DSP_WINDOW_GAUSSIAN_100)](
                                   const CJCArrayTD& block) {
                                 constexpr int kLength = 4096;
                                 transform->Prepare(block.GetSampleRate(), kLength, -0.5 * block.GetSampleRate(),
                                                    block.GetSampleRate() / kLength, kLength);
                                 std::vector<float> sum(kLength, 0.0F);
                                 transform->AccumulatePower(block.GetData(), block.GetNumPoints() / kLength, kLength,
                                                            sum.data(), nullptr);
                                 std::vector<CJComplex> powers;
                                 for (const float p : sum) powers.emplace_back(p, 0.0F);
                                 return powers;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });
