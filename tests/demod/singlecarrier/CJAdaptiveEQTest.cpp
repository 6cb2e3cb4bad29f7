#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJAdaptiveEQ.h"
#include "demod/singlecarrier/CJPSKIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJSymbolMeas.h"
#include "dsp/CJSymbol.h"
#include "support/AwgnSource.h"
#include "support/ErrorExpectations.h"
#include "support/PythonReference.h"
#include "support/SymbolBlocks.h"
#include "support/SymbolImpairments.h"
#include "support/SymbolMapper.h"
#include "support/TestSignals.h"

namespace {

constexpr double kSymbolRate = 1.0e6;

float EVMOf(int type, const CJCArrayTD& symbols, const CJCArrayTD& ideal) {
  CJSymbolMeas meas;
  meas.SetSymbolType(type);
  meas.SetSymbols(&symbols);
  meas.SetIdealSymbols(&ideal);
  meas.Compute();
  return meas.GetEVM();
}

}  // namespace

// The receivers' use: train 35 taps on the slicer's decisions of a block with a strong echo.
TEST(CJAdaptiveEQ, RemovesAnEchoFromPSKBlocks) {
  const std::complex<double> channel[] = {{1.0, 0.0}, PolarTap(0.3, 40.0)};
  for (const int type : {SYMBOL_QPSK, SYMBOL_8PSK}) {
    SCOPED_TRACE(CJSymbol::TypeToString(type));
    const SymbolMapper mapper(type);
    std::vector<CJComplex> received = ApplyIsiChannel(mapper.RandomSymbols(1000, 21), channel);
    AwgnSource(22).Add(received, 30.0, mapper.GetMeanPower());
    CJCArrayTD block;
    FillSymbolArray(block, received, kSymbolRate);
    CJPSKIdealSymbolsFromSymbols slicer;
    slicer.SetSymbolType(type);
    slicer.SetInput(&block);
    slicer.Compute();
    EXPECT_GT(EVMOf(type, slicer.GetSymbols(), slicer.GetIdealSymbols()), 25.0f);

    CJAdaptiveEQ eq;
    eq.SetTraining(true);
    eq.SetNumTaps(35);
    eq.SetSymbols(&slicer.GetSymbols());
    eq.SetIdealSymbols(&slicer.GetIdealSymbols());
    eq.Compute();
    ASSERT_EQ(eq.GetOutput().GetNumPoints(), 1000);
    EXPECT_DOUBLE_EQ(eq.GetOutput().GetSampleRate(), kSymbolRate);
    EXPECT_EQ(eq.GetTaps().GetNumPoints(), 35);
    EXPECT_LT(EVMOf(type, eq.GetOutput(), slicer.GetIdealSymbols()), 5.0f);
  }
}

TEST(CJAdaptiveEQ, SymbolsOnTheirDecisionsKeepTheUnitTap) {
  const std::vector<CJComplex> ideal = SymbolMapper(SYMBOL_16QAM).RandomSymbols(300, 4);
  CJCArrayTD symbols;
  FillSymbolArray(symbols, ideal, kSymbolRate);
  CJAdaptiveEQ eq;
  eq.SetNumTaps(7);
  eq.SetSymbols(&symbols);
  eq.SetIdealSymbols(&symbols);
  eq.Compute();
  for (int m = 0; m < 7; ++m) {
    EXPECT_EQ(eq.GetTaps().GetData()[m], m == 3 ? CJComplex(1.0f, 0.0f) : CJComplex());
  }
  for (std::size_t k = 0; k < ideal.size(); ++k) EXPECT_EQ(eq.GetOutput().GetData()[k], ideal[k]);
}

// One pass without training follows the normalised LMS recursion as numpy computes it: x padded
// with T/2 zeros at both ends, the update at symbol k sweeping k = 0 .. N-1 and around again.
TEST(CJAdaptiveEQ, SinglePassMatchesNumpy) {
  const std::vector<CJComplex> received = RandomComplex(40, 31);
  const std::vector<CJComplex> ideal = RandomComplex(30, 32);
  const SymbolArrays arrays(received, ideal, kSymbolRate);
  CJAdaptiveEQ eq;
  eq.SetTraining(false);
  eq.SetNumTaps(5);
  eq.SetNumIterations(75);
  eq.SetMu(0.05f);
  eq.SetSymbols(&arrays.symbols);
  eq.SetIdealSymbols(&arrays.ideal);
  eq.Compute();

  PythonReference ref;
  ref.SetInput("x", received);
  ref.SetInput("d", ideal);
  ref.Run(R"(
T, h, U, mu = 5, 2, 75, 0.05
N = min(len(x), len(d))
xp = np.concatenate([np.zeros(h), x[:N], np.zeros(h)])
w = np.zeros(T, complex); w[h] = 1
for u in range(U):
    k = u % N
    seg = xp[k:k + T]
    e = d[k] - np.dot(w, seg)
    p = np.sum(np.abs(seg) ** 2)
    if p > 0:
        w = w + mu * e / p * np.conj(seg)
emit('taps', w)
emit('out', np.array([np.dot(w, xp[k:k + T]) for k in range(N)]))
)");
  EXPECT_LT(MaxAbsError(eq.GetTaps().GetSpan(), ref.GetComplex("taps")), 1e-5);
  ASSERT_EQ(eq.GetOutput().GetNumPoints(), 30);
  EXPECT_LT(MaxAbsError(eq.GetOutput().GetSpan(), ref.GetComplex("out")), 1e-5);
}

TEST(CJAdaptiveEQ, NoIterationCountMeansOneUpdatePerSymbol) {
  const SymbolArrays arrays(RandomComplex(50, 41), RandomComplex(50, 42), kSymbolRate);
  const auto tapsAfter = [&](int iterations) {
    CJAdaptiveEQ eq;
    eq.SetTraining(false);
    eq.SetNumTaps(3);
    eq.SetNumIterations(iterations);
    eq.SetSymbols(&arrays.symbols);
    eq.SetIdealSymbols(&arrays.ideal);
    eq.Compute();
    return std::vector<CJComplex>(eq.GetTaps().GetData(), eq.GetTaps().GetData() + 3);
  };
  EXPECT_EQ(tapsAfter(0), tapsAfter(50));
  EXPECT_EQ(tapsAfter(-5), tapsAfter(50));
  EXPECT_NE(tapsAfter(49), tapsAfter(50));
}

TEST(CJAdaptiveEQ, EqualisesOverTheShorterArray) {
  const SymbolMapper mapper(SYMBOL_QPSK);
  const SymbolArrays arrays(mapper.RandomSymbols(500, 1), mapper.RandomSymbols(400, 1),
                            kSymbolRate);
  CJAdaptiveEQ eq;
  eq.SetTraining(false);
  eq.SetSymbols(&arrays.symbols);
  eq.SetIdealSymbols(&arrays.ideal);
  eq.Compute();
  EXPECT_EQ(eq.GetOutput().GetNumPoints(), 400);
}

TEST(CJAdaptiveEQ, Errors) {
  CJCArrayTD symbols;
  FillSymbolArray(symbols, std::vector<CJComplex>(10, CJComplex(1.0f, 0.0f)), kSymbolRate);
  CJCArrayTD empty;
  CJAdaptiveEQ eq;
  const auto run = [&eq](const CJCArrayTD* s, const CJCArrayTD* d, int taps, bool training,
                         float mu) {
    return [&eq, s, d, taps, training, mu] {
      eq.SetSymbols(s);
      eq.SetIdealSymbols(d);
      eq.SetNumTaps(taps);
      eq.SetTraining(training);
      eq.SetMu(mu);
      eq.Compute();
    };
  };
  const std::string trail = "CJAdaptiveEQ::Compute\n";
  const std::string tapTrail = "CJAdaptiveEQ::InitializeTaps\n" + trail;
  const ExpectedError cases[] = {
      {"no symbols", run(nullptr, &symbols, 21, true, 0.005f), 0, "Null pointer to input data.",
       trail},
      {"empty symbols", run(&empty, &symbols, 21, true, 0.005f), 0, "Null pointer to input data.",
       trail},
      {"no ideal", run(&symbols, nullptr, 21, true, 0.005f), 0, "Null pointer to ideal input data.",
       trail},
      {"empty ideal", run(&symbols, &empty, 21, true, 0.005f), 0,
       "Null pointer to ideal input data.", trail},
      {"20 taps", run(&symbols, &symbols, 20, true, 0.005f), 0,
       "Invalid number of taps. The number of taps must be odd.", tapTrail},
      {"0 taps", run(&symbols, &symbols, 0, true, 0.005f), 0, "Invalid number of taps.", tapTrail},
      {"-3 taps", run(&symbols, &symbols, -3, true, 0.005f), 0, "Invalid number of taps.",
       tapTrail},
      {"mu 0", run(&symbols, &symbols, 21, false, 0.0f), 0, "Invalid mu value.", trail},
      {"mu < 0", run(&symbols, &symbols, 21, false, -0.1f), 0, "Invalid mu value.", trail},
  };
  ExpectErrors(cases);
  // Training ignores the step of the single pass.
  EXPECT_NO_THROW(run(&symbols, &symbols, 21, true, 0.0f)());
}
