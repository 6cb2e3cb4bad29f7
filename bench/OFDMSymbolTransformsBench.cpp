// The per-symbol cost of the NR and LTE receivers' transforms once their grids are set up: one
// chirp-z transform per symbol (receive, transmit) and one per block of subcarriers (de-precoding).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEBasebandProc.h"
#include "demod/ofdm/CJLTESC_FDMASymbol.h"
#include "demod/ofdm/CJLTETransformPrecoder.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRBasebandProc.h"
#include "demod/ofdm/CJNROFDMSymbol.h"
#include "demod/ofdm/NumerologyCodes.h"

namespace {

std::vector<CJComplex> RandomValues(int n) {
  std::mt19937 engine(1);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::vector<CJComplex> values(static_cast<std::size_t>(n));
  for (CJComplex& v : values) v = CJComplex(part(engine), part(engine));
  return values;
}

// NR at 15 kHz with range(0) resource blocks: one symbol of 131072 samples to its subcarriers.
void NRReceiveSymbol15kHz(benchmark::State& state) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_15KHZ, CP_NORMAL, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(static_cast<int>(state.range(0)));
  nr.pointAHz = -(6.0 * nr.GetNumResourceBlocks() - 0.5) * nr.GetSubcarrierSpacing();
  const std::vector<CJComplex> samples = RandomValues(nr.GetOtherSymbolLength());
  CJNRBasebandProc proc;
  proc.SetNR(&nr);
  CJNROFDMSymbol symbol;
  const int count = static_cast<int>(samples.size());
  proc.ReceiveCPOtherAndSymbol(samples.data(), count, &symbol);
  for (auto _ : state) {
    proc.ReceiveCPOtherAndSymbol(samples.data(), count, &symbol);
    benchmark::DoNotOptimize(symbol.GetData());
    benchmark::ClobberMemory();
  }
}

// NR at 15 kHz: the time-domain reference symbol with its prefix (140288 samples).
void NRTransmitSymbol15kHz(benchmark::State& state) {
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_15KHZ, CP_NORMAL, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(static_cast<int>(state.range(0)));
  CJNRBasebandProc proc;
  proc.SetNR(&nr);
  CJNROFDMSymbol symbol;
  const std::vector<CJComplex> values = RandomValues(nr.GetNumSubcarriers());
  symbol.Set(values.data(), nr.GetNumSubcarriers());
  proc.TransmitPrefixAndSymbol(&symbol);
  for (auto _ : state) {
    proc.TransmitPrefixAndSymbol(&symbol);
    benchmark::DoNotOptimize(proc.GetOutputData());
    benchmark::ClobberMemory();
  }
}

// LTE at 20 MHz: one SC-FDMA symbol received behind its prefix and de-spread (1200 subcarriers).
void LTEReceiveAndDespread20MHz(benchmark::State& state) {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_20MHZ, CP_NORMAL, LTE_MOD_QPSK);
  const std::vector<CJComplex> samples = RandomValues(lte.GetOtherCPLength() + lte.GetFFTLength());
  CJLTEBasebandProc proc;
  proc.SetLTE(&lte);
  CJLTETransformPrecoder precoder;
  precoder.SetLTE(&lte);
  CJLTESC_FDMASymbol symbol;
  const int count = static_cast<int>(samples.size());
  for (auto _ : state) {
    proc.ReceivePrefixAndSymbol(samples.data(), count, 1, &symbol);
    precoder.Decode(symbol.GetData(), symbol.GetNumElements());
    benchmark::DoNotOptimize(precoder.GetOutputData());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(NRReceiveSymbol15kHz)->Arg(24)->Arg(275)->Unit(benchmark::kMillisecond);
BENCHMARK(NRTransmitSymbol15kHz)->Arg(24)->Arg(275)->Unit(benchmark::kMillisecond);
BENCHMARK(LTEReceiveAndDespread20MHz)->Unit(benchmark::kMicrosecond);
