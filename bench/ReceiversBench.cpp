// Every receiver beside the PSK/QAM and DOCSIS ones (bench/PSKRcvrMgrBench.cpp,
// bench/DocsisRcvrMgrBench.cpp) on blocks of 4M samples at its standard's usual capture rate: its
// first block (a fresh receiver, plans and tables included: what a user waits after pressing
// Single) and its steady blocks after a warm-up (fastest pass), each beside the block's own duration
// (real time). The blocks repeat a test signal of the receiver's kind; a receiver that did not find
// its signal skips its row, so that every time is of real work. Each receiver measures the span of
// the block that it measures in a run (GSM, for one, its timeslots), not always every sample.
//   FSK          2-FSK at 100 ksym/s, 10 samples per symbol: 1 MS/s
//   GSM          GMSK bursts in adjacent slots, 12 samples per symbol: 3.25 MS/s
//   Bluetooth    basic-rate packets, 8 samples per symbol: 8 MS/s
//   802.11a      54 Mbit/s frames of 600 bytes: 20 MS/s
//   LTE          1.4 MHz PUSCH slots, 16-QAM: 30.72 MS/s
//   NR           30 kHz PUSCH slots of 24 resource blocks: 30.72 MS/s
//   DVB-S2       QPSK short frames at 1 Msym/s, 4 samples per symbol: 4 MS/s
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "AnchorComparison.h"
#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJNR.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJBTRcvrMgr.h"
#include "engine/CJDvbRcvrMgr.h"
#include "engine/CJFSKRcvrMgr.h"
#include "engine/CJGSMRcvrMgr.h"
#include "engine/CJLTERcvrMgr.h"
#include "engine/CJNRRcvrMgr.h"
#include "engine/CJWLANaRcvrMgr.h"
#include "support/BluetoothPackets.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/FskSignals.h"
#include "support/GsmBursts.h"
#include "support/LTETestSignals.h"
#include "support/NRTestSignals.h"
#include "support/ShapedWaveform.h"
#include "support/WLANaBurstGenerator.h"

namespace {

constexpr int kReceiversBenchSamples = 1 << 22;

// The pattern repeated up to a block of 4M samples at the rate.
CJSnapshot<CJCArrayTD> RepeatToBlock(const std::vector<CJComplex>& pattern, double rateHz) {
  std::vector<CJComplex> samples;
  samples.reserve(kReceiversBenchSamples);
  while (static_cast<int>(samples.size()) < kReceiversBenchSamples) {
    const std::size_t take =
        std::min(pattern.size(), static_cast<std::size_t>(kReceiversBenchSamples) - samples.size());
    samples.insert(samples.end(), pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(take));
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), kReceiversBenchSamples, rateHz, 0.0);
  block->SetCenterFreq(2.412e9);
  return MakeSnapshot(std::move(block));
}

std::vector<CJComplex> SamplesOf(const CJCArrayTD& block) {
  return {block.GetData(), block.GetData() + block.GetNumPoints()};
}

// Each receiver: its manager, its capture rate, a block of its signal, its settings and whether it
// measured the block.
struct FSKBenchReceiver {
  using Mgr = CJFSKRcvrMgr;
  static constexpr double kRateHz = 1e6;
  static CJSnapshot<CJCArrayTD> Block() {
    FskSettings s;
    s.sampleRateHz = kRateHz;
    s.numSymbols = kReceiversBenchSamples / 10 + 1;
    return RepeatToBlock(MakeFsk(s).samples, kRateHz);
  }
  static void Configure(Mgr& mgr) {
    static const CJFSKRcvrMgrSettings settings{{}, true, SYMBOL_FSK2, 1e5};
    mgr.SetSettings(settings);
  }
  static bool Measured(const Mgr& mgr) {
    return mgr.HasValidRecord();
  }
};

struct GSMBenchReceiver {
  using Mgr = CJGSMRcvrMgr;
  static constexpr double kRateHz = 3.25e6;
  static CJSnapshot<CJCArrayTD> Block() {
    GsmCaptureSettings s;
    s.sampleRateHz = kRateHz;
    s.numSlots = kReceiversBenchSamples / 1875 + 1;
    return RepeatToBlock(MakeGsmCapture(s).samples, kRateHz);
  }
  static void Configure(Mgr&) {}
  static bool Measured(const Mgr& mgr) {
    return mgr.HasValidRecord();
  }
};

struct BluetoothBenchReceiver {
  using Mgr = CJBTRcvrMgr;
  static constexpr double kRateHz = 8e6;
  static CJSnapshot<CJCArrayTD> Block() {
    BtPacketSettings s;
    s.sampleRateHz = kRateHz;
    return RepeatToBlock(SamplesOf(BtPacket(s).block), kRateHz);
  }
  static void Configure(Mgr&) {}
  static bool Measured(const Mgr& mgr) {
    return mgr.HasValidRecord();
  }
};

struct WLANaBenchReceiver {
  using Mgr = CJWLANaRcvrMgr;
  static constexpr double kRateHz = WLANaBurstGenerator::kSampleRateHz;
  static CJSnapshot<CJCArrayTD> Block() {
    const WLANaBurstGenerator tx(8, WLANaBurstGenerator::RandomPsdu(600, 1));
    std::vector<CJComplex> burst(500);
    burst.insert(burst.end(), tx.GetSamples().begin(), tx.GetSamples().end());
    burst.resize(burst.size() + 500);
    return RepeatToBlock(burst, kRateHz);
  }
  static void Configure(Mgr&) {}
  static bool Measured(const Mgr& mgr) { return mgr.GetResults().frameFound; }
};

struct LTEBenchReceiver {
  using Mgr = CJLTERcvrMgr;
  static constexpr double kRateHz = CJLTE::kSampleRateHz;
  static const CJLTERcvrMgrSettings& Settings() {
    static const CJLTERcvrMgrSettings settings = [] {
      CJLTERcvrMgrSettings s;
      s.valid = true;
      s.signal = LTE_SIGNAL_PUSCH;
      s.bandwidth = LTE_BW_1_4MHZ;
      s.modulationType = LTE_MOD_16QAM;
      return s;
    }();
    return settings;
  }
  static CJSnapshot<CJCArrayTD> Block() {
    CJLTE lte;
    lte.Initialize(LTE_SIGNAL_PUSCH, Settings().bandwidth, Settings().cyclicPrefixType, Settings().modulationType);
    std::vector<CJComplex> samples(700);
    const std::vector<CJComplex> slots = BuildLTEPUSCHSlots(lte, 2, 21);
    samples.insert(samples.end(), slots.begin(), slots.end());
    samples.resize(samples.size() + 700);
    return RepeatToBlock(samples, kRateHz);
  }
  static void Configure(Mgr& mgr) { mgr.SetSettings(Settings()); }
  static bool Measured(const Mgr& mgr) { return mgr.GetResults().refSeqFound; }
};

struct NRBenchReceiver {
  using Mgr = CJNRRcvrMgr;
  // Slots built at 1.96608 GS/s and sampled at every 64th sample.
  static constexpr int kStep = 64;
  static constexpr double kRateHz = CJNR::kSampleRateHz / kStep;
  static const CJNRRcvrMgrSettings& Settings() {
    static const CJNRRcvrMgrSettings settings = [] {
      CJNRRcvrMgrSettings s;
      s.valid = true;
      s.subcarrierSpacingType = NR_SCS_30KHZ;
      s.numResourceBlocks = 24;
      return s;
    }();
    return settings;
  }
  static CJSnapshot<CJCArrayTD> Block() {
    const CJNRRcvrMgrSettings& s = Settings();
    CJNR nr;
    nr.Initialize(NR_SIGNAL_PUSCH, s.subcarrierSpacingType, s.cyclicPrefixType, s.modulationType);
    nr.SetNumResourceBlocks(s.numResourceBlocks);
    nr.pointAHz = -(6.0 * nr.GetNumResourceBlocks() - 0.5) * nr.GetSubcarrierSpacing();
    const std::vector<CJComplex> slot = BuildNRPUSCHSlot(nr, 300 * kStep, 300 * kStep);
    std::vector<CJComplex> samples;
    for (std::size_t i = 0; i < slot.size(); i += kStep) samples.push_back(slot[i]);
    return RepeatToBlock(samples, kRateHz);
  }
  static void Configure(Mgr& mgr) { mgr.SetSettings(Settings()); }
  static bool Measured(const Mgr& mgr) { return mgr.GetResults().refSeqFound; }
};

struct DvbBenchReceiver {
  using Mgr = CJDvbRcvrMgr;
  static constexpr double kSymbolRateSps = 1e6;
  static constexpr int kSamplesPerSymbol = 4;
  static constexpr double kRateHz = kSymbolRateSps * kSamplesPerSymbol;
  static CJSnapshot<CJCArrayTD> Block() {
    const DvbPLFrameBuilder frame({SYMBOL_QPSK, true, false, 11});
    WaveformSettings shaping;
    shaping.rollOff = 0.25;
    shaping.esNodB = 30.0;
    shaping.seed = 12;
    return RepeatToBlock(SamplesOf(frame.MakeBlock(400, kSamplesPerSymbol, shaping, 200).block), kRateHz);
  }
  static void Configure(Mgr& mgr) {
    static const CJDvbRcvrMgrSettings settings = [] {
      CJDvbRcvrMgrSettings s;
      s.symbolType = SYMBOL_QPSK;
      s.symbolRateSps = kSymbolRateSps;
      s.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
      s.receiveFilterParameter = 2;  // roll-off 0.25
      s.frameLength = 2;             // short frames
      return s;
    }();
    mgr.SetSettings(settings);
  }
  static bool Measured(const Mgr& mgr) { return mgr.GetResults().clockFound; }
};

template <typename Receiver>
const CJSnapshot<CJCArrayTD>& ReceiversBenchBlock() {
  static const CJSnapshot<CJCArrayTD> block = Receiver::Block();
  return block;
}

// One block through the manager; false when it did not measure it.
template <typename Receiver>
bool RunReceiverBlock(typename Receiver::Mgr& mgr) {
  mgr.SetInputData(ReceiversBenchBlock<Receiver>());
  mgr.ComputeAll();
  benchmark::ClobberMemory();
  return Receiver::Measured(mgr);
}

// The first block of a fresh receiver (registered before the steady rows, one iteration).
template <typename Receiver>
void BM_ReceiverFirstBlock(benchmark::State& state) {
  ReceiversBenchBlock<Receiver>();
  bool measured = true;
  anchor::TimeEachBlock(state, [&] {
    typename Receiver::Mgr mgr;
    Receiver::Configure(mgr);
    measured = RunReceiverBlock<Receiver>(mgr) && measured;
  });
  if (!measured) state.SkipWithError("The receiver did not find its signal in the block.");
  state.SetItemsProcessed(state.iterations() * kReceiversBenchSamples);
}

// Steady blocks after a warm-up block, fastest of the passes.
template <typename Receiver>
void BM_ReceiverBlock(benchmark::State& state) {
  typename Receiver::Mgr mgr;
  Receiver::Configure(mgr);
  bool measured = RunReceiverBlock<Receiver>(mgr);
  anchor::KeepFastestPass(state, [&] { measured = RunReceiverBlock<Receiver>(mgr) && measured; });
  if (!measured) state.SkipWithError("The receiver did not find its signal in the block.");
  state.SetItemsProcessed(state.iterations() * kReceiversBenchSamples);
}

// The duration of one block at the receiver's capture rate.
template <typename Receiver>
void BM_ReceiverRealTime(benchmark::State& state) {
  anchor::RealTimeAnchor(state, kReceiversBenchSamples, Receiver::kRateHz);
}

// Every first block before any steady one, so that each first block finds as little as possible
// made ready by the others.
#define PELTA_RECEIVER_FIRST_BLOCK(Receiver) \
  BENCHMARK_TEMPLATE(BM_ReceiverFirstBlock, Receiver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
#define PELTA_RECEIVER_STEADY_BLOCK(Receiver)                                                   \
  BENCHMARK_TEMPLATE(BM_ReceiverBlock, Receiver)->Unit(benchmark::kMillisecond)->MinTime(2.0); \
  BENCHMARK_TEMPLATE(BM_ReceiverRealTime, Receiver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
#define PELTA_EVERY_BENCH_RECEIVER(Register) \
  Register(FSKBenchReceiver);                \
  Register(GSMBenchReceiver);                \
  Register(BluetoothBenchReceiver);          \
  Register(WLANaBenchReceiver);              \
  Register(LTEBenchReceiver);                \
  Register(NRBenchReceiver);                 \
  Register(DvbBenchReceiver)

PELTA_EVERY_BENCH_RECEIVER(PELTA_RECEIVER_FIRST_BLOCK);
PELTA_EVERY_BENCH_RECEIVER(PELTA_RECEIVER_STEADY_BLOCK);

// The first-block and steady rows of a receiver against real time at its rate.
void AddReceiverRows(std::vector<anchor::Comparison>& rows, const std::string& receiver,
                     const std::string& traits, const std::string& rate) {
  const std::string realTime = "BM_ReceiverRealTime<" + traits + ">";
  rows.push_back({receiver + " receiver, first block, vs real time at " + rate, "4M samples",
                  "BM_ReceiverFirstBlock<" + traits + ">", realTime});
  rows.push_back({receiver + " receiver, steady block, vs real time at " + rate, "4M samples",
                  "BM_ReceiverBlock<" + traits + ">", realTime});
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<anchor::Comparison> rows;
  AddReceiverRows(rows, "FSK (2-FSK, 10 samples/symbol)", "FSKBenchReceiver", "1 MS/s");
  AddReceiverRows(rows, "GSM (12 samples/symbol)", "GSMBenchReceiver", "3.25 MS/s");
  AddReceiverRows(rows, "Bluetooth (8 samples/symbol)", "BluetoothBenchReceiver", "8 MS/s");
  AddReceiverRows(rows, "802.11a", "WLANaBenchReceiver", "20 MS/s");
  AddReceiverRows(rows, "LTE", "LTEBenchReceiver", "30.72 MS/s");
  AddReceiverRows(rows, "NR", "NRBenchReceiver", "30.72 MS/s");
  AddReceiverRows(rows, "DVB-S2 (4 samples/symbol)", "DvbBenchReceiver", "4 MS/s");
  return anchor::RunWithComparisons(argc, argv, rows);
}
