// Bit-error counting end to end: a shaped capture and its reference files written beside it, read by
// the real data manager thread, demodulated by the PSK/QAM receiver and counted by the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CaptureRun.h"
#include "PSKTestReceiver.h"
#include "core/CJCArrayTD.h"
#include "core/CJChArray.h"
#include "core/CJError.h"
#include "dsp/CJBitsFromSymbols.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "engine/EngineParamKeys.h"
#include "support/RefBinFileWriter.h"
#include "support/SymbolMapper.h"

namespace {

constexpr double kBERSymbolRateHz = 1.0e6;
constexpr int kBERCaptureSymbols = 20000;  // as many as the test capture's

std::vector<CJComplex> RandomBERSymbols(int n, std::uint32_t seed, int symbolType = SYMBOL_QPSK) {
  return SymbolMapper(symbolType).RandomSymbols(n, seed);
}

// The bits the transmitter sent for these symbols, in the receiver's bit order.
std::vector<std::uint8_t> ReferenceBitsOf(const std::vector<CJComplex>& symbols) {
  CJCArrayTD block;
  block.Set(symbols.data(), static_cast<int>(symbols.size()), kBERSymbolRateHz, 0.0);
  CJBitsFromSymbols convert;
  convert.SetSymbolType(SYMBOL_QPSK);
  convert.SetInput(&block);
  convert.Compute();
  const std::span<const unsigned char> bits = convert.GetBits()->GetSpan();
  return {bits.begin(), bits.end()};
}

// A capture of the symbols sent, the reference files of the symbols meant (bits cut to numBits
// when given), and the PSK/QAM receiver of the given type.
struct BERCaptureRun : CaptureRun {
  BERCaptureRun(TempFolder& folder, const std::vector<CJComplex>& sent,
                const std::vector<CJComplex>& reference, int symbolType = SYMBOL_QPSK, int numBits = -1)
      : CaptureRun(folder, PSKTestCapture(), sent) {
    std::vector<std::uint8_t> bits = ReferenceBitsOf(reference);
    if (numBits >= 0) bits.resize(static_cast<std::size_t>(numBits));
    WriteBitBinFile(Path(folder, ".bitbin"), bits, 2.0 * kBERSymbolRateHz);
    WriteSymBinFile(Path(folder, ".symbin"), reference, kBERSymbolRateHz);
    rig.engine->SetParam(kEnginePSK, PSKTestReceiver(symbolType));
  }

  void RunFixed(int repeats) { Run(RCVR_TYPE_PSK, {REPEAT_TYPE_FIXED, repeats, true}); }

  // The counts after the run; no errors reported.
  CJBERMeasResults Counts() {
    const auto reports = rig.engine->Reports();
    EXPECT_TRUE(reports.empty()) << reports[0].GetMessage() << reports[0].GetCallStack();
    const auto set = Results();
    EXPECT_NE(set->ber, nullptr);
    return set->ber != nullptr ? *set->ber : CJBERMeasResults{};
  }

  // Symbols the receiver decided in the last block.
  int ReceivedSymbols() {
    const auto blocks = rig.Window(WindowId::Constellation).Symbols();
    return blocks.empty() ? 0 : blocks.back()->GetNumPoints();
  }
};

// The reference repeated over the capture, with the given symbols per period turned to a
// neighbour (one bit each).
std::vector<CJComplex> RepeatedReference(const std::vector<CJComplex>& period, int plantedPerPeriod) {
  std::vector<CJComplex> sent;
  while (sent.size() < static_cast<std::size_t>(kBERCaptureSymbols)) {
    const std::size_t start = sent.size();
    sent.insert(sent.end(), period.begin(), period.end());
    for (int e = 0; e < plantedPerPeriod; ++e) {
      CJComplex& s = sent[start + 13 + 25 * static_cast<std::size_t>(e)];
      s.re = -s.re;
    }
  }
  return sent;
}

}  // namespace

// k planted errors per 200-symbol period: k symbol and k bit errors in each of the three blocks of a
// "Fixed Number" run, 200 symbols compared per block; a second run starts its counts from zero.
TEST(EngineBitErrors, CountsPlantedErrorsPerBlockOverAFixedNumberRun) {
  for (const int k : {0, 3}) {
    SCOPED_TRACE(k);
    TempFolder folder;
    const std::vector<CJComplex> reference = RandomBERSymbols(200, 3);
    BERCaptureRun run(folder, RepeatedReference(reference, k), reference);
    for (int pass = 0; pass < 2; ++pass) {
      run.RunFixed(3);
      const CJBERMeasResults counts = run.Counts();
      EXPECT_EQ(counts.symbolsCompared, 600);
      EXPECT_EQ(counts.symbolErrors, 3 * k);
      EXPECT_EQ(counts.bitsCompared, 1200);
      EXPECT_EQ(counts.bitErrors, 3 * k);
    }
    const std::string results = WindowName(WindowId::MeasuredResults);
    EXPECT_TRUE(run.rig.log.WaitFor(results, "msg 14", 6));
  }
}

// A reference longer than the block: half the received symbols are compared.
TEST(EngineBitErrors, ComparesHalfTheReceivedSymbolsAgainstALongReference) {
  TempFolder folder;
  const std::vector<CJComplex> reference = RandomBERSymbols(100000, 4);
  // The capture begins 50 symbols before the reference's first, so the whole start is received.
  std::vector<CJComplex> sent(reference.end() - 50, reference.end());
  sent.insert(sent.end(), reference.begin(), reference.begin() + (kBERCaptureSymbols - 50));
  BERCaptureRun run(folder, sent, reference);
  run.RunFixed(1);
  const CJBERMeasResults counts = run.Counts();
  const int received = run.ReceivedSymbols();
  ASSERT_GT(received, 19900);
  EXPECT_EQ(counts.symbolsCompared, received / 2);
  EXPECT_EQ(counts.bitsCompared, 2 * (received / 2));
  EXPECT_EQ(counts.symbolErrors, 0);
  EXPECT_EQ(counts.bitErrors, 0);
}

// Symbols that are not the reference's: nothing is counted, and that is no error.
TEST(EngineBitErrors, AnUnrelatedReferenceCountsNothing) {
  TempFolder folder;
  BERCaptureRun run(folder, RandomBERSymbols(kBERCaptureSymbols, 5), RandomBERSymbols(200, 6));
  run.RunFixed(2);
  EXPECT_EQ(run.Counts(), CJBERMeasResults{});
}

// Fewer reference bits than the compared symbols carry: only the common length is compared.
TEST(EngineBitErrors, AShortBitFileComparesTheCommonLength) {
  TempFolder folder;
  const std::vector<CJComplex> reference = RandomBERSymbols(200, 3);
  BERCaptureRun run(folder, RepeatedReference(reference, 0), reference, SYMBOL_QPSK, 150);
  run.RunFixed(1);
  const CJBERMeasResults counts = run.Counts();
  EXPECT_EQ(counts.symbolsCompared, 200);
  EXPECT_EQ(counts.bitsCompared, 150);
  EXPECT_EQ(counts.bitErrors, 0);
}

// A block without a clock line (a carrier between two stretches of the signal) has nothing to count: its
// count is skipped and the run goes on, counting the blocks around it.
TEST(EngineBitErrors, ABlockWithoutAClockLineIsSkipped) {
  TempFolder folder;
  const std::vector<CJComplex> reference = RandomBERSymbols(200, 3);
  BERCaptureRun run(folder, RepeatedReference(reference, 0), reference);
  const CJCArrayTD& signal = run.capture.block;
  const int n = signal.GetNumPoints();
  std::vector<CJComplex> samples(signal.GetData(), signal.GetData() + n);
  // A plain carrier: its envelope is flat, so there is no line at the symbol rate.
  for (int k = 0; k < n; ++k) {
    const double phase = 0.02 * M_PI * k;
    samples.emplace_back(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
  }
  CJCArrayTD file;
  file.Set(samples.data(), 2 * n, signal.GetSampleRate(), 0.0);
  CJIQBinFile writer;
  writer.SetFileName(CaptureRun::Path(folder, ".iqbin"));
  writer.WriteToFile(file);

  CWKroEngineSettings s = CWKroEngineSettings::RecallDefaults();
  s.repeatValid = s.fileValid = s.berValid = true;
  s.repeatType = REPEAT_TYPE_FIXED;
  s.repeatNumber = 3;
  s.segmentDurationSec = s.segmentIntervalSec = n / signal.GetSampleRate();
  s.useFileStartTime = s.useFileStopTime = false;
  s.berOn = true;
  run.rig.engine->SetParam(kEngineSettings, s);
  run.rig.engine->SetParamNoWait(kEngineRcvrType, int{RCVR_TYPE_PSK});
  run.rig.RunToIdle();
  EXPECT_EQ(run.rig.observer.Iterations(), 3);
  // The signal, the noise, and the signal again after the wrap: two blocks counted.
  const CJBERMeasResults counts = run.Counts();
  EXPECT_EQ(counts.symbolsCompared, 400);
  EXPECT_EQ(counts.symbolErrors, 0);
  EXPECT_EQ(counts.bitErrors, 0);
  EXPECT_TRUE(run.rig.log.WaitFor(WindowName(WindowId::MeasuredResults), "msg 14", 3));
}

// 16-APSK is measured but not counted: the run ends with the counter's refusal on the trail.
TEST(EngineBitErrors, SixteenApskEndsTheRunWithTheCountersRefusal) {
  TempFolder folder;
  const std::vector<CJComplex> reference = RandomBERSymbols(200, 3);
  BERCaptureRun run(folder, RandomBERSymbols(kBERCaptureSymbols, 7, SYMBOL_16APSK), reference,
                    SYMBOL_16APSK);
  run.RunFixed(1);
  ASSERT_TRUE(run.rig.engine->WaitForReports(1));
  const CJError e = run.rig.engine->Reports()[0];
  EXPECT_EQ(e.GetMessage(), "BER testing is not implemented for this symbol type.");
  EXPECT_TRUE(e.GetCallStack().starts_with(
      "CJBERMgr::ComputeIncremental\nCJBERMgr::ComputeAll\nCWKroEngine::Execute\n"))
      << e.GetCallStack();
}

// Without its ".symbin" the run ends in preparation with the reader's error, before any block.
TEST(EngineBitErrors, AMissingSymbolFileEndsThePreparation) {
  TempFolder folder;
  const std::vector<CJComplex> reference = RandomBERSymbols(200, 3);
  BERCaptureRun run(folder, RepeatedReference(reference, 0), reference);
  std::filesystem::remove(CaptureRun::Path(folder, ".symbin"));
  run.RunFixed(1);
  ASSERT_TRUE(run.rig.engine->WaitForReports(1));
  const CJError e = run.rig.engine->Reports()[0];
  EXPECT_EQ(e.GetMessage(), "Error opening IQ binary input file.");
  EXPECT_TRUE(e.GetCallStack().starts_with("CJSymBinFile::ReadFileParams\nCWKroEngine::Execute\n"))
      << e.GetCallStack();
  EXPECT_TRUE(run.rig.Window(WindowId::Constellation).Symbols().empty());
  EXPECT_EQ(run.rig.observer.Iterations(), 0);
}
