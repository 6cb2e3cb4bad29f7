#include "captures/CaptureCorpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "core/CJCArrayTD.h"
#include "datafiles/CJIQBinFile.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "dsp/CJSymbol.h"
#include "support/AwgnSource.h"
#include "support/BluetoothPackets.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/GsmBursts.h"
#include "support/J83AnnexBTransmitter.h"
#include "support/LTETestSignals.h"
#include "support/NRTestSignals.h"
#include "support/OFDMTestSignals.h"
#include "support/SymbolMapper.h"
#include "support/WLANaBurstGenerator.h"

namespace {

// Two and a half blocks of 4,194,304 samples: a run of such blocks wraps around the file at a
// different place each time.
constexpr int kLongCaptureSamples = 10485760;
// A generator's own noise, far below anything a receiver sees, for the bursts that come with it.
constexpr double kNoNoiseDb = 300.0;
constexpr int kRootRaisedCosine = 2;

CJModFileInfo PskRecord(int symbolType, double symbolRateSps, double rollOff) {
  CJModFileInfo record;
  record.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_PSK_QAM});
  record.Set(CJModFileInfo::kSymbolCode, ModSymbolCode(symbolType));
  record.Set(CJModFileInfo::kSymbolRate, symbolRateSps);
  record.Set(CJModFileInfo::kFilterType, std::int32_t{kRootRaisedCosine});
  record.Set(CJModFileInfo::kFilterParam, static_cast<float>(rollOff));
  return record;
}

// A continuous single-carrier signal: symbols repeated without a seam, shaped by a root-raised
// cosine, with noise at an Es/No.
CaptureSignal SingleCarrier(const std::vector<CJComplex>& symbols, double symbolRateSps, double samplesPerSymbol,
                            double rollOff, double esNodB) {
  CaptureSignal c;
  c.pattern = CyclicRootRaisedCosine(symbols, samplesPerSymbol, rollOff);
  c.sampleRateHz = symbolRateSps * samplesPerSymbol;
  c.signalPowerW = MeanPower(c.pattern);
  c.ratiodB = esNodB;
  c.samplesPerSymbol = samplesPerSymbol;
  c.numSamples = kLongCaptureSamples;
  return c;
}

// A signal of bursts, slots or frames whose noise is stated as a signal to noise ratio per sample,
// over a long capture.
CaptureSignal WithSnr(std::vector<CJComplex> pattern, double sampleRateHz, double signalPowerW) {
  CaptureSignal c;
  c.pattern = std::move(pattern);
  c.sampleRateHz = sampleRateHz;
  c.signalPowerW = signalPowerW;
  c.ratiodB = 30.0;
  c.numSamples = kLongCaptureSamples;
  return c;
}

CaptureSignal PskQam(int symbolType, double symbolRateSps, double samplesPerSymbol, double esNodB,
                     int numSymbols, std::uint32_t seed) {
  constexpr double kRollOff = 0.35;
  const SymbolMapper mapper(symbolType);
  CaptureSignal c =
      SingleCarrier(mapper.RandomSymbols(numSymbols, seed), symbolRateSps, samplesPerSymbol, kRollOff, esNodB);
  c.modulation = PskRecord(symbolType, symbolRateSps, kRollOff);
  return c;
}

std::string Text(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// 16-QAM at 3.84 Msym/s (16 samples a symbol) 10 MHz above the centre of a 61.44 MS/s capture.
CaptureSignal AnalyserCarrier() {
  constexpr double kRollOff = 0.22;
  CaptureSignal c = SingleCarrier(SymbolMapper(SYMBOL_16QAM).RandomSymbols(16384, 11), 3.84e6, 16.0, kRollOff, 30.0);
  c.centerFreqHz = 2.14e9;
  c.carrierOffsetHz = 10e6;
  c.modulation = PskRecord(SYMBOL_16QAM, 3.84e6, kRollOff);
  c.description = "16-QAM 3.84 Msym/s, RRC 0.22 (4.68 MHz wide), carrier +10 MHz, Es/No 30 dB";
  return c;
}

CaptureSignal PskQpsk() {
  CaptureSignal c = PskQam(SYMBOL_QPSK, 1e6, 4.0, 25.0, 65536, 21);
  c.carrierOffsetHz = 5e3;
  c.description = "QPSK 1 Msym/s, RRC 0.35, carrier +5 kHz, Es/No 25 dB";
  return c;
}

CaptureSignal Psk16Qam() {
  CaptureSignal c = PskQam(SYMBOL_16QAM, 1e6, 4.0, 30.0, 65536, 22);
  c.carrierOffsetHz = 5e3;
  c.description = "16-QAM 1 Msym/s, RRC 0.35, carrier +5 kHz, Es/No 30 dB";
  return c;
}

// PSK/QAM at 250 ksym/s below and at 2 samples a symbol, the band (1.35 times the symbol rate) within
// the rate from 1.5 samples a symbol on: 16,384 symbols.
CaptureSignal FewSamplesPerSymbol(int symbolType, double samplesPerSymbol, std::uint32_t seed) {
  constexpr int kSymbols = 16384;
  CaptureSignal c = PskQam(symbolType, 250e3, samplesPerSymbol, 30.0, kSymbols, seed);
  c.numSamples = static_cast<int>(std::lround(kSymbols * samplesPerSymbol));
  c.description = Text("%s 250 ksym/s, %.2g samples per symbol, RRC 0.35, Es/No 30 dB, %d symbols",
                       symbolType == SYMBOL_QPSK ? "QPSK" : "16-QAM", samplesPerSymbol, kSymbols);
  return c;
}
CaptureSignal Qpsk1Sps() { return FewSamplesPerSymbol(SYMBOL_QPSK, 1.0, 31); }
CaptureSignal Qpsk15Sps() { return FewSamplesPerSymbol(SYMBOL_QPSK, 1.5, 32); }
CaptureSignal Qam15Sps() { return FewSamplesPerSymbol(SYMBOL_16QAM, 1.5, 33); }
CaptureSignal Qam2Sps() { return FewSamplesPerSymbol(SYMBOL_16QAM, 2.0, 34); }

// The indices of symbols whose bits run through the PN sequence x^7 + x^6 + 1 (period 127 bits, so
// 127 symbols of any number of bits).
std::vector<int> Pn127Indices(int bitsPerSymbol, int numSymbols) {
  int state = 0x7F;
  std::vector<int> indices(static_cast<std::size_t>(numSymbols));
  for (int& index : indices) {
    for (int b = 0; b < bitsPerSymbol; ++b) {
      const int bit = ((state >> 6) ^ (state >> 5)) & 1;
      state = ((state << 1) | bit) & 0x7F;
      index = (index << 1) | bit;
    }
  }
  return indices;
}

// Repeating PN127 data at 300 ksym/s, roll-off 0.2, Es/No 15 dB, the carrier at 41 % of the PSK/QAM
// receiver's carrier search (Rs / 32 for the fourth-power line).
CaptureSignal Pn127(int symbolType, int bitsPerSymbol, double samplesPerSymbol, int periods) {
  constexpr double kSymbolRateSps = 300e3;
  constexpr double kRollOff = 0.2;
  const SymbolMapper mapper(symbolType);
  CaptureSignal c = SingleCarrier(mapper.Map(Pn127Indices(bitsPerSymbol, 127 * periods)), kSymbolRateSps,
                                  samplesPerSymbol, kRollOff, 15.0);
  c.numSamples = static_cast<int>(c.pattern.size());
  c.carrierOffsetHz = 3800.0;
  c.modulation = PskRecord(symbolType, kSymbolRateSps, kRollOff);
  c.description = Text("PN127 data, %d symbols, 300 ksym/s, %g samples per symbol, RRC 0.2, carrier +3.8 kHz, "
                       "Es/No 15 dB", 127 * periods, samplesPerSymbol);
  return c;
}
CaptureSignal Pn127Qpsk() { return Pn127(SYMBOL_QPSK, 2, 3.0, 32); }
CaptureSignal Pn1278Psk() { return Pn127(SYMBOL_8PSK, 3, 3.0, 8); }
CaptureSignal Pn12716Qam() { return Pn127(SYMBOL_16QAM, 4, 4.0, 32); }

// J.83 Annex B downstream at 4 samples a symbol.
CaptureSignal Docsis(int symbolType, double symbolRateSps, double rollOff, std::uint32_t seed) {
  J83AnnexBTransmitter transmitter(symbolType, seed);
  CaptureSignal c = SingleCarrier(transmitter.NextSymbols(65536), symbolRateSps, 4.0, rollOff, 35.0);
  c.centerFreqHz = 603e6;
  c.modulation = PskRecord(symbolType, symbolRateSps, rollOff);
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_DOCSIS});
  c.modulation.Set(CJModFileInfo::DOCSIS::kVersion, std::int32_t{1});
  c.modulation.Set(CJModFileInfo::DOCSIS::kDirection, std::int32_t{2});
  c.description = Text("J.83 Annex B %s, %.0f sym/s, RRC %.2f, 4 samples a symbol, Es/No 35 dB",
                       symbolType == SYMBOL_64QAM ? "64-QAM" : "256-QAM", symbolRateSps, rollOff);
  return c;
}
CaptureSignal Docsis64() { return Docsis(SYMBOL_64QAM, 5056941.0, 0.18, 41); }
CaptureSignal Docsis256() { return Docsis(SYMBOL_256QAM, 5360537.0, 0.12, 42); }

// DVB-S2 short frames with pilots at 2 Msym/s, 4 samples a symbol, roll-off 0.25: eight frames of
// their own payloads, repeated; a 10 ms segment holds more than two frame periods, so that it always
// holds a whole frame after the first start of frame.
CaptureSignal Dvb(int symbolType, std::uint32_t seed) {
  constexpr double kSymbolRateSps = 2e6;
  constexpr double kRollOff = 0.25;
  std::vector<CJComplex> symbols;
  for (std::uint32_t frame = 0; frame < 8; ++frame) {
    const DvbPLFrameBuilder builder({symbolType, true, true, seed + frame});
    symbols.insert(symbols.end(), builder.GetFrame().begin(), builder.GetFrame().end());
  }
  CaptureSignal c = SingleCarrier(symbols, kSymbolRateSps, 4.0, kRollOff, 25.0);
  c.centerFreqHz = 1.2e9;
  c.carrierOffsetHz = 5e3;
  c.modulation = PskRecord(symbolType, kSymbolRateSps, kRollOff);
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_DVB});
  c.modulation.Set(CJModFileInfo::DVB::kFrameLength, std::int32_t{2});
  c.modulation.Set(CJModFileInfo::DVB::kStandard, std::int32_t{1});
  c.description = Text("DVB-S2 %s short frames with pilots, 2 Msym/s, RRC 0.25, carrier +5 kHz, Es/No 25 dB",
                       symbolType == SYMBOL_QPSK ? "QPSK" : "8-PSK");
  return c;
}
CaptureSignal DvbQpsk() { return Dvb(SYMBOL_QPSK, 51); }
CaptureSignal Dvb8Psk() { return Dvb(SYMBOL_8PSK, 55); }

// 802.11a at 54 Mbit/s: four bursts of 1,000-byte PSDUs, each followed by 100 us of quiet.
CaptureSignal WLANa() {
  WLANaChannel channel;
  channel.trailingSamples = 2000;
  std::vector<CJComplex> pattern;
  double burstPower = 0.0;
  int dataSymbols = 0;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const WLANaBurstGenerator burst(8, WLANaBurstGenerator::RandomPsdu(1000, seed));
    const std::vector<CJComplex> received = ReceiveBurst(burst.GetSamples(), burst.GetMeanPower(), channel);
    pattern.insert(pattern.end(), received.begin(), received.end());
    burstPower += burst.GetMeanPower() / 4.0;
    dataSymbols = burst.GetNumDataSymbols();
  }
  CaptureSignal c = WithSnr(std::move(pattern), WLANaBurstGenerator::kSampleRateHz, burstPower);
  c.centerFreqHz = 5.18e9;
  c.carrierOffsetHz = 20e3;
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_WLANA});
  c.modulation.Set(CJModFileInfo::kBitRate, 54e6);
  c.modulation.Set(CJModFileInfo::WLANa::kSymbolsPerFrame, std::int32_t{dataSymbols});
  c.description = Text("802.11a 54 Mbit/s (64-QAM), 1,000-byte PSDUs of %d data symbols, carrier +20 kHz, "
                       "SNR 30 dB", dataSymbols);
  return c;
}

// Basic-rate packets (DH1, 240 payload bits) 1 MHz above the centre, one every 1.25 ms.
CaptureSignal Bluetooth() {
  constexpr double kRateHz = 8e6;
  constexpr int kPeriodSamples = 10000;
  std::vector<CJComplex> pattern;
  double burstPower = 0.0;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    BtPacketSettings settings;
    settings.sampleRateHz = kRateHz;
    settings.snrDb = kNoNoiseDb;
    settings.seed = seed;
    const BtPacket packet(settings);
    const CJComplex* samples = packet.block.GetData();
    burstPower += MeanPower({samples + packet.burstFirstSample, samples + packet.burstEndSample}) / 4.0;
    std::vector<CJComplex> period(samples, samples + std::min(packet.block.GetNumPoints(), kPeriodSamples));
    period.resize(kPeriodSamples);
    pattern.insert(pattern.end(), period.begin(), period.end());
  }
  CaptureSignal c = WithSnr(std::move(pattern), kRateHz, burstPower);
  c.centerFreqHz = 2.44e9;
  c.description = "Bluetooth basic rate DH1 packets at 2.441 GHz (+1 MHz), index 0.32, one every 1.25 ms, SNR 30 dB";
  return c;
}

// GSM normal bursts in all eight timeslots, 12 samples a symbol: four TDMA frames of their own data.
CaptureSignal Gsm() {
  GsmCaptureSettings settings;
  settings.leadInSymbols = 0;
  settings.snrDb = kNoNoiseDb;
  std::vector<CJComplex> pattern;
  double burstEnergy = 0.0;
  int burstSamples = 0;
  for (std::uint32_t frame = 0; frame < 4; ++frame) {
    settings.seed = 61 + frame;
    const GsmCapture capture = MakeGsmCapture(settings);
    for (std::size_t k = 0; k < capture.burstFirstSample.size(); ++k) {
      const auto first = capture.samples.begin() + capture.burstFirstSample[k];
      const auto end = capture.samples.begin() + capture.burstLastSample[k] + 1;
      burstEnergy += MeanPower({first, end}) * static_cast<double>(end - first);
      burstSamples += static_cast<int>(end - first);
    }
    pattern.insert(pattern.end(), capture.samples.begin(), capture.samples.end());
  }
  CaptureSignal c = WithSnr(std::move(pattern), settings.sampleRateHz, burstEnergy / burstSamples);
  c.centerFreqHz = 935.2e6;
  c.carrierOffsetHz = 1e3;
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_GSM});
  c.modulation.Set(CJModFileInfo::kSymbolRate, 13e6 / 48.0);
  c.description = "GSM normal bursts (GMSK) in 8 timeslots, training sequences 0..7, carrier +1 kHz, SNR 30 dB";
  return c;
}

// LTE uplink: a whole frame of 20 MHz PUSCH slots, 16-QAM, repeated.
CaptureSignal Lte() {
  CJLTE lte;
  lte.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_20MHZ, CP_NORMAL, LTE_MOD_16QAM);
  std::vector<CJComplex> frame = BuildLTEPUSCHSlots(lte, 20, 71);
  const double power = MeanPower(frame);
  CaptureSignal c = WithSnr(std::move(frame), CJLTE::kSampleRateHz, power);
  c.centerFreqHz = 1.95e9;
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_LTE});
  c.modulation.Set(CJModFileInfo::LTE::kSignal, std::int32_t{LTE_SIGNAL_PUSCH});
  c.modulation.Set(CJModFileInfo::LTE::kBandwidth, std::int32_t{LTE_BW_20MHZ});
  c.modulation.Set(CJModFileInfo::LTE::kModulation, std::int32_t{LTE_MOD_16QAM});
  c.modulation.Set(CJModFileInfo::LTE::kCyclicPrefix, std::int32_t{CP_NORMAL});
  c.modulation.Set(CJModFileInfo::LTE::kReferenceSequence, std::int32_t{1});
  c.description = "LTE PUSCH 20 MHz (100 resource blocks), 16-QAM, normal prefix, slots 0..19, SNR 30 dB";
  return c;
}

// NR uplink at 30 kHz: one PUSCH slot of 51 resource blocks (20 MHz) centred, QPSK, between 300
// quiet samples on each side, built at 1.96608 GS/s and kept at every 64th sample.
CaptureSignal Nr() {
  constexpr int kStep = 64;
  constexpr int kQuietSamples = 300;
  constexpr int kResourceBlocks = 51;
  CJNR nr;
  nr.Initialize(NR_SIGNAL_PUSCH, NR_SCS_30KHZ, CP_NORMAL, NR_MOD_QPSK);
  nr.SetNumResourceBlocks(kResourceBlocks);
  nr.pointAHz = -(6.0 * kResourceBlocks - 0.5) * nr.GetSubcarrierSpacing();
  const std::vector<CJComplex> slot = BuildNRPUSCHSlot(nr, kQuietSamples * kStep, kQuietSamples * kStep);
  std::vector<CJComplex> pattern;
  for (std::size_t i = 0; i < slot.size(); i += kStep) pattern.push_back(slot[i]);
  const double power = MeanPower({pattern.begin() + kQuietSamples, pattern.end() - kQuietSamples});
  CaptureSignal c = WithSnr(std::move(pattern), CJNR::kSampleRateHz / kStep, power);
  c.centerFreqHz = 3.5e9;
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_NR});
  c.modulation.Set(CJModFileInfo::NR::kSignal, std::int32_t{NR_SIGNAL_PUSCH});
  c.modulation.Set(CJModFileInfo::NR::kSubcarrierSpacing, std::int32_t{NR_SCS_30KHZ});
  c.modulation.Set(CJModFileInfo::NR::kModulation, std::int32_t{NR_MOD_QPSK});
  c.modulation.Set(CJModFileInfo::NR::kCyclicPrefix, std::int32_t{CP_NORMAL});
  c.modulation.Set(CJModFileInfo::NR::kResourceBlocks, std::int32_t{kResourceBlocks});
  c.modulation.Set(CJModFileInfo::NR::kPointA, nr.pointAHz);
  c.description = "NR PUSCH 30 kHz, 51 resource blocks centred, QPSK, one slot every 0.52 ms, SNR 30 dB";
  return c;
}

// The correlating receiver's signal: a linear FM pulse of 16,384 samples (-2 to +2 MHz at 10 MS/s)
// every 4 ms, and the pulse alone as the signal to find.
constexpr int kPulseSamples = 16384;
constexpr int kPulsePeriodSamples = 40000;
constexpr double kPulseRateHz = 10e6;
constexpr double kPulseSweepHz = 4e6;

CaptureSignal PulseTrain(int periodSamples) {
  CaptureSignal c;
  c.pattern.resize(static_cast<std::size_t>(periodSamples));
  const double duration = kPulseSamples / kPulseRateHz;
  for (int i = 0; i < kPulseSamples; ++i) {
    const double t = i / kPulseRateHz;
    const double cycles = -kPulseSweepHz / 2.0 * t + kPulseSweepHz / (2.0 * duration) * t * t;
    const double phase = 2.0 * std::numbers::pi * std::fmod(cycles, 1.0);
    c.pattern[i].Set(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
  }
  c.sampleRateHz = kPulseRateHz;
  c.signalPowerW = 1.0;
  c.numSamples = periodSamples == kPulseSamples ? kPulseSamples : kLongCaptureSamples;
  c.modulation.Set(CJModFileInfo::kKind, std::int32_t{CJModFileInfo::KIND_LFM_PULSE});
  c.modulation.Set(CJModFileInfo::LFMPulse::kStartFreq, -kPulseSweepHz / 2.0);
  c.modulation.Set(CJModFileInfo::LFMPulse::kStopFreq, kPulseSweepHz / 2.0);
  c.modulation.Set(CJModFileInfo::LFMPulse::kPulseDuration, duration);
  c.modulation.Set(CJModFileInfo::LFMPulse::kPulseInterval, periodSamples / kPulseRateHz);
  return c;
}
CaptureSignal CorrelatingPulses() {
  CaptureSignal c = PulseTrain(kPulsePeriodSamples);
  c.ratiodB = 10.0;
  c.description = "linear FM pulses of 16,384 samples, -2 to +2 MHz, one every 40,000 samples from sample 0, SNR 10 dB";
  return c;
}
CaptureSignal CorrelatingReference() {
  CaptureSignal c = PulseTrain(kPulseSamples);
  c.description = "the correlating capture's pulse alone, without noise: the signal to find";
  return c;
}

constexpr CaptureEntry kCaptureCorpus[] = {
    {"analyser", AnalyserCarrier, 101},
    {"wlan", WLANa, 102},
    {"bluetooth", Bluetooth, 103},
    {"psk-qpsk", PskQpsk, 104},
    {"psk-16qam", Psk16Qam, 105},
    {"gsm", Gsm, 106},
    {"lte", Lte, 107},
    {"nr", Nr, 108},
    {"docsis-64qam", Docsis64, 109},
    {"docsis-256qam", Docsis256, 110},
    {"dvb-qpsk", DvbQpsk, 111},
    {"dvb-8psk", Dvb8Psk, 112},
    {"correlating", CorrelatingPulses, 113},
    {"correlating-reference", CorrelatingReference, 114},
    {"psk-qpsk-1sps", Qpsk1Sps, 115},
    {"psk-qpsk-1.5sps", Qpsk15Sps, 116},
    {"psk-16qam-1.5sps", Qam15Sps, 117},
    {"psk-16qam-2sps", Qam2Sps, 118},
    {"pn127-qpsk-3sps", Pn127Qpsk, 119},
    {"pn127-8psk-3sps", Pn1278Psk, 120},
    {"pn127-16qam-4sps", Pn12716Qam, 121},
};

}  // namespace

std::span<const CaptureEntry> CaptureCorpus() { return kCaptureCorpus; }

void WriteCapture(const CaptureSignal& signal, std::uint32_t noiseSeed, const std::string& path) {
  const std::size_t period = signal.pattern.size();
  // Every signal at a power of 1 where it is on, whatever scale its generator has.
  const float scale = static_cast<float>(1.0 / std::sqrt(signal.signalPowerW));
  std::vector<CJComplex> samples(static_cast<std::size_t>(signal.numSamples));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const CJComplex& v = signal.pattern[i % period];
    samples[i].Set(v.re * scale, v.im * scale);
  }
  if (signal.carrierOffsetHz != 0.0) ShiftFrequency(samples, signal.carrierOffsetHz, signal.sampleRateHz);
  if (std::isfinite(signal.ratiodB)) {
    // The noise over the whole band: fs / Rs times the power in the symbol band for an Es/No.
    AwgnSource(noiseSeed).Add(samples, signal.ratiodB, signal.samplesPerSymbol);
  }
  CJCArrayTD block;
  block.Set(samples.data(), signal.numSamples, signal.sampleRateHz, 0.0);
  block.SetCenterFreq(signal.centerFreqHz);
  CJIQBinFile file;
  file.SetFileName(path);
  file.SetModFileInfo(signal.modulation);
  file.WriteToFile(block);
}
