#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/ofdm/CJWLANFindFrame.h"
#include "demod/ofdm/CJWLANaRcvr.h"
#include "demod/ofdm/CJWLANaTimeFreqSync.h"
#include "demod/ofdm/WLANaCodes.h"
#include "support/ErrorExpectations.h"
#include "support/WLANaBurstGenerator.h"
#include "support/WLANaStandard.h"

namespace {

constexpr double kWLANaRcvrRate = 20.0e6;

// CRC-32 (IEEE 802.3, reflected) of bytes: the example's frame check sequence, least
// significant byte first, must equal it, which shows the bytes above are the published ones.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
  }
  return ~crc;
}

// The first n samples (all for n < 0) as a 20 MS/s block.
std::unique_ptr<CJCArrayTD> Block(const std::vector<CJComplex>& samples, int n = -1) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(samples.data(), n < 0 ? static_cast<int>(samples.size()) : n, kWLANaRcvrRate, 0.0);
  return block;
}

std::vector<unsigned char> ToVector(std::span<const unsigned char> bits) {
  return {bits.begin(), bits.end()};
}

// The burst through a channel with the impulse response taps (one per sample).
std::vector<CJComplex> Convolve(const std::vector<CJComplex>& x,
                                const std::vector<std::complex<double>>& taps) {
  std::vector<CJComplex> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::complex<double> sum;
    for (std::size_t t = 0; t < taps.size() && t <= i; ++t)
      sum += taps[t] * std::complex<double>(x[i - t].re, x[i - t].im);
    y[i].Set(sum.real(), sum.imag());
  }
  return y;
}

// The burst without its SIGNAL symbol: what the receiver expects with auto-detect off.
std::vector<CJComplex> WithoutSignal(const std::vector<CJComplex>& burst) {
  std::vector<CJComplex> out(burst.begin(), burst.begin() + 320);
  out.insert(out.end(), burst.begin() + 400, burst.end());
  return out;
}

// The block through the burst finder and the synchroniser, as the receiver manager runs them.
struct SynchronisedBurst {
  explicit SynchronisedBurst(const CJCArrayTD& block) {
    finder.SetInput(&block);
    finder.Compute();
    if (!finder.GetStartFound() || !finder.GetEndFound()) return;
    sync.SetInput(&finder.GetNormalizedBurst());
    found = sync.Compute();
  }
  CJWLANFindFrame finder;
  CJWLANaTimeFreqSync sync;
  bool found = false;
};

}  // namespace

// The published example packet behind 500 samples of silence with a carrier offset and a phase:
// the burst finder and the synchroniser deliver it, the SIGNAL field gives 36 Mbit/s and 100
// bytes, the demapped bits are the transmitted channel bits and the EVM is close to zero.
TEST(CJWLANaRcvr, DemodulatesThePublishedExamplePacket) {
  const std::vector<std::uint8_t> psdu = WLANaBurstGenerator::ExamplePsdu();
  ASSERT_EQ(psdu.size(), 100u);
  const std::uint32_t fcs = Crc32(psdu.data(), 96);
  EXPECT_EQ(fcs, 0xB6213367u);
  const WLANaBurstGenerator tx(WLANA_RATE_36MBPS, psdu, 0x5D);
  // The published SIGNAL bits: RATE 1011, reserved 0, LENGTH 100, parity 0, tail.
  const WLANaBurstGenerator::Bits signal = {1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 1,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(tx.GetSignalBits(), signal);
  ASSERT_EQ(tx.GetNumDataSymbols(), 6);

  WLANaChannel channel;
  channel.leadingSamples = 500;
  channel.trailingSamples = 500;
  channel.gain = 0.3;
  channel.phaseDeg = 40.0;
  channel.freqOffsetHz = 20.0e3;
  const std::vector<CJComplex> received = ReceiveBurst(tx.GetSamples(), tx.GetMeanPower(), channel);
  const auto block = Block(received);
  const SynchronisedBurst burst(*block);
  ASSERT_TRUE(burst.found);
  const CJWLANaTimeFreqSync& sync = burst.sync;

  CJWLANaRcvr rcvr;
  rcvr.SetInput(&sync.GetOutput());
  ASSERT_TRUE(rcvr.Compute());
  EXPECT_EQ(rcvr.GetBitRate(), WLANA_RATE_36MBPS);
  EXPECT_EQ(rcvr.GetModulation(), WLANA_MOD_16QAM);
  EXPECT_EQ(rcvr.GetNumDataValues(), 6 * 48);
  EXPECT_EQ(ToVector(rcvr.GetCodedBits()), tx.GetInterleavedBits());
  EXPECT_LT(rcvr.GetAverageEVM(), 1.0f);
  EXPECT_GT(rcvr.GetEsNodB(), 40.0f);
  EXPECT_EQ(rcvr.GetPilots().GetNumPoints(),
            (static_cast<int>(sync.GetOutput().GetNumPoints()) - 320) / 80 * 4);
}

// Long frames at the three rate-1/2 rates at 25 dB SNR per occupied subcarrier: the decoded bits
// are the transmitted scrambled DATA field, and the EVM is within 1 dB of the noise plus the
// common-phase estimate from four noisy pilots (variance 1/8 of the noise).
TEST(CJWLANaRcvr, DecodesRateHalfFramesAndMeasuresEVMAtTheNoiseLevel) {
  const int rates[] = {WLANA_RATE_6MBPS, WLANA_RATE_12MBPS, WLANA_RATE_24MBPS};
  constexpr double kSubcarrierSnrdB = 25.0;
  for (const int rate : rates) {
    SCOPED_TRACE(rate);
    const WLANaBurstGenerator tx(rate, WLANaBurstGenerator::RandomPsdu(600, 7 + rate), 0x2B);
    WLANaChannel channel;
    // Noise spreads over 64 bins, the burst over its 52 occupied subcarriers.
    channel.snrdB = kSubcarrierSnrdB - 10.0 * std::log10(64.0 / 52.0);
    channel.seed = 3 + static_cast<std::uint32_t>(rate);
    const std::vector<CJComplex> received =
        ReceiveBurst(tx.GetSamples(), tx.GetMeanPower(), channel);
    const auto block = Block(received);
    CJWLANaRcvr rcvr;
    rcvr.SetInput(block.get());
    rcvr.SetDecodeUserBits(true);
    ASSERT_TRUE(rcvr.Compute());
    EXPECT_EQ(rcvr.GetBitRate(), rate);
    EXPECT_GT(tx.GetNumDataSymbols(), 30);
    EXPECT_EQ(ToVector(rcvr.GetUserBits()), tx.GetScrambledBits());
    const double theorydB = -kSubcarrierSnrdB + 10.0 * std::log10(1.0 + 1.0 / 8.0);
    EXPECT_NEAR(20.0 * std::log10(rcvr.GetAverageEVM() / 100.0), theorydB, 1.0);
    EXPECT_NEAR(rcvr.GetEsNodB(), -theorydB, 1.0);
    for (int k = 0; k < 48; ++k) {
      EXPECT_LE(rcvr.GetMinEVMPerSubcarrier().GetData()[k],
                rcvr.GetAvgEVMPerSubcarrier().GetData()[k]);
      EXPECT_LE(rcvr.GetAvgEVMPerSubcarrier().GetData()[k],
                rcvr.GetMaxEVMPerSubcarrier().GetData()[k]);
    }
  }
}

// The sample counts a frame needs: 100 bytes at 6 Mbit/s are 35 DATA symbols behind the SIGNAL
// symbol (3200 samples); rate 54 Mbit/s with 10 symbols and no SIGNAL symbol needs 1120. One
// sample less returns false with EVM and Es/No at 0.
TEST(CJWLANaRcvr, NeedsTheWholeFrame) {
  const WLANaBurstGenerator tx6(WLANA_RATE_6MBPS, WLANaBurstGenerator::RandomPsdu(100, 1));
  ASSERT_EQ(tx6.GetSamples().size(), 3200u);
  CJWLANaRcvr rcvr;
  const auto whole = Block(tx6.GetSamples());
  rcvr.SetInput(whole.get());
  ASSERT_TRUE(rcvr.Compute());
  EXPECT_EQ(rcvr.GetNumDataValues(), 35 * 48);
  EXPECT_GT(rcvr.GetEsNodB(), 0.0f);
  const auto shortBlock = Block(tx6.GetSamples(), 3199);
  rcvr.SetInput(shortBlock.get());
  EXPECT_FALSE(rcvr.Compute());
  EXPECT_EQ(rcvr.GetAverageEVM(), 0.0f);
  EXPECT_EQ(rcvr.GetEsNodB(), 0.0f);
  EXPECT_EQ(rcvr.GetNumDataValues(), 35 * 48);
  const auto preambleOnly = Block(tx6.GetSamples(), 399);
  rcvr.SetInput(preambleOnly.get());
  EXPECT_FALSE(rcvr.Compute());

  const WLANaBurstGenerator tx54(WLANA_RATE_54MBPS, WLANaBurstGenerator::RandomPsdu(267, 2));
  ASSERT_EQ(tx54.GetNumDataSymbols(), 10);
  const std::vector<CJComplex> noSignal = WithoutSignal(tx54.GetSamples());
  ASSERT_EQ(noSignal.size(), 1120u);
  CJWLANaRcvr manual;
  manual.SetAutoDetectSignal(false);
  manual.SetBitRate(WLANA_RATE_54MBPS);
  manual.SetNumSymbolsPerFrame(10);
  const auto exact = Block(noSignal);
  manual.SetInput(exact.get());
  ASSERT_TRUE(manual.Compute());
  EXPECT_EQ(ToVector(manual.GetCodedBits()), tx54.GetInterleavedBits());
  // The gain fitted to the decisions puts ten random symbols exactly on the constellation.
  EXPECT_LT(manual.GetAverageEVM(), 0.01f);
  const auto oneShort = Block(noSignal, 1119);
  manual.SetInput(oneShort.get());
  EXPECT_FALSE(manual.Compute());
  // A symbol count from the settings whose sample count overflows 32 bits is simply too long.
  manual.SetNumSymbolsPerFrame(INT_MAX);
  EXPECT_FALSE(manual.Compute());
}

// A SIGNAL field whose rate bit R4 is 0 is not acceptable: false, and the bit rate stays.
TEST(CJWLANaRcvr, RefusesASignalFieldWithoutR4) {
  const WLANaBurstGenerator tx(WLANA_RATE_12MBPS, WLANaBurstGenerator::RandomPsdu(60, 4));
  WLANaStandard::Bits bits = WLANaStandard::SignalBits(WLANA_RATE_12MBPS, 60);
  bits[3] = 0;
  const WLANaStandard::Bits coded = WLANaStandard::Interleave(WLANaStandard::Encode(bits), 1);
  const std::vector<WLANaStandard::Complex> values = WLANaStandard::Map(coded, 1);
  const std::vector<WLANaStandard::Complex> symbol = WLANaStandard::ModulateSymbol(values, 1);
  std::vector<CJComplex> samples = tx.GetSamples();
  for (int i = 0; i < 80; ++i)
    samples[320 + static_cast<std::size_t>(i)].Set(symbol[static_cast<std::size_t>(i)].real(),
                                                   symbol[static_cast<std::size_t>(i)].imag());
  const auto block = Block(samples);
  CJWLANaRcvr rcvr;
  rcvr.SetBitRate(WLANA_RATE_48MBPS);
  rcvr.SetInput(block.get());
  EXPECT_FALSE(rcvr.Compute());
  EXPECT_EQ(rcvr.GetBitRate(), WLANA_RATE_48MBPS);
}

// A two-tap channel within the guard interval tilts every subcarrier differently; the pilots
// remove only the common phase, the equaliser the rest. The equaliser learns from the decisions,
// so the channel is mild enough for QPSK to decide right before equalisation. A reset (a new
// measurement) makes every learnt gain 1 again; before the first equalisation there is none to reset.
TEST(CJWLANaRcvr, EqualiserLowersEVMOnATwoTapChannel) {
  const WLANaBurstGenerator tx(WLANA_RATE_12MBPS, WLANaBurstGenerator::RandomPsdu(400, 5));
  const std::vector<CJComplex> received =
      Convolve(tx.GetSamples(), {{1.0, 0.0}, {0.0, 0.0}, {0.15, 0.1}});
  const auto block = Block(received);
  CJWLANaRcvr rcvr;
  rcvr.SetInput(block.get());
  ASSERT_TRUE(rcvr.Compute());
  const float plainEVM = rcvr.GetAverageEVM();
  rcvr.ResetEqualizer();
  EXPECT_EQ(rcvr.GetEqualizer(), nullptr);
  rcvr.SetEqualizationOn(true);
  rcvr.SetDecodeUserBits(true);
  ASSERT_TRUE(rcvr.Compute());
  ASSERT_NE(rcvr.GetEqualizer(), nullptr);
  EXPECT_GT(plainEVM, 5.0f);
  EXPECT_LT(rcvr.GetAverageEVM(), 0.2f * plainEVM);
  EXPECT_EQ(ToVector(rcvr.GetUserBits()), tx.GetScrambledBits());
  EXPECT_GT(std::abs(rcvr.GetEqualizer()->GetData()[0].re - 1.0f), 0.01f);
  rcvr.ResetEqualizer();
  ASSERT_EQ(rcvr.GetEqualizer()->GetNumPoints(), 48);
  for (const CJComplex& gain : rcvr.GetEqualizer()->GetSpan()) {
    EXPECT_EQ(gain.re, 1.0f);
    EXPECT_EQ(gain.im, 0.0f);
  }
}

// Each pass moves every gain the step size's share of the way to ideal / actual, so over
// numSymbols symbols the remaining distance is the product of (1 - step)^numSymbols; a zero
// actual value leaves its subcarrier alone.
TEST(CJWLANaRcvr, EqualiserConvergesGeometrically) {
  const double steps[] = {0.1, 0.05, 0.025, 0.0125, 0.01};
  for (const int numSymbols : {1, 3}) {
    SCOPED_TRACE(numSymbols);
    std::vector<CJComplex> ideal(48 * static_cast<std::size_t>(numSymbols));
    std::vector<CJComplex> actual(ideal.size());
    const std::complex<double> gain(0.5, -0.8);
    for (std::size_t i = 0; i < ideal.size(); ++i) {
      const std::complex<double> x(i % 2 == 0 ? 1.0 : -1.0, i % 3 == 0 ? 1.0 : -1.0);
      ideal[i].Set(x.real(), x.imag());
      const std::complex<double> y = (i % 48 == 5) ? 0.0 : x * gain;
      actual[i].Set(y.real(), y.imag());
    }
    double remaining = 1.0;
    for (const double step : steps) remaining *= std::pow(1.0 - step, numSymbols);
    const std::complex<double> expected = 1.0 + (1.0 - remaining) * (1.0 / gain - 1.0);
    std::vector<CJComplex> eq(48);
    CJWLANaRcvr::ComputeFrameEq(ideal.data(), actual.data(), static_cast<int>(ideal.size()),
                                eq.data());
    for (int k = 0; k < 48; ++k) {
      const std::complex<double> w(eq[static_cast<std::size_t>(k)].re,
                                   eq[static_cast<std::size_t>(k)].im);
      EXPECT_NEAR(std::abs(w - (k == 5 ? 1.0 : expected)), 0.0, 1e-5) << k;
    }
    std::vector<CJComplex> out(ideal.size());
    CJWLANaRcvr::ApplyEq(eq.data(), actual.data(), out.data(), static_cast<int>(out.size()));
    const std::complex<double> a(actual[7].re, actual[7].im);
    const std::complex<double> w(eq[7].re, eq[7].im);
    EXPECT_NEAR(std::abs(std::complex<double>(out[7].re, out[7].im) - a * w), 0.0, 1e-5);
  }
  std::vector<CJComplex> fewer(47, CJComplex(2.0f, 0.0f));
  std::vector<CJComplex> eq(48, CJComplex(3.0f, 0.0f));
  CJWLANaRcvr::ComputeFrameEq(fewer.data(), fewer.data(), 47, eq.data());
  for (const CJComplex& w : eq) EXPECT_EQ(w, CJComplex(1.0f, 0.0f));
}

TEST(CJWLANaRcvr, RefusesBadInputWithItsMessages) {
  const WLANaBurstGenerator tx(WLANA_RATE_9MBPS, WLANaBurstGenerator::RandomPsdu(50, 6));
  CJCArrayTD burst;
  burst.Set(tx.GetSamples().data(), static_cast<int>(tx.GetSamples().size()), kWLANaRcvrRate, 0.0);
  CJCArrayTD empty;
  CJCArrayTD wrongRate;
  wrongRate.Set(tx.GetSamples().data(), static_cast<int>(tx.GetSamples().size()), kWLANaRcvrRate + 2.0, 0.0);
  CJWLANaRcvr rcvr;
  const auto run = [&rcvr](const CJCArrayTD* input, bool autoDetect, int rate, int numSymbols) {
    return [&rcvr, input, autoDetect, rate, numSymbols] {
      rcvr.SetInput(input);
      rcvr.SetAutoDetectSignal(autoDetect);
      rcvr.SetBitRate(rate);
      rcvr.SetNumSymbolsPerFrame(numSymbols);
      rcvr.Compute();
    };
  };
  const std::string compute = "CJWLANaRcvr::Compute\n";
  std::vector<CJComplex> values(96, CJComplex(1.0f, 0.0f));
  CJComplex* v = values.data();
  const ExpectedError cases[] = {
      {"null input", run(nullptr, true, 1, 1), 0, "Null pointer to input data.", compute},
      {"empty input", run(&empty, true, 1, 1), 0, "No input data to process.", compute},
      {"sample rate", run(&wrongRate, true, 1, 1), 0, "Invalid input sample rate.", compute},
      {"no symbols", run(&burst, false, 1, 0), 0, "Invalid number of symbols per frame.", compute},
      {"rate 0", run(&burst, false, 0, 1), 0, "Invalid bit rate.", compute},
      {"rate 9", run(&burst, false, 9, 1), 0, "Invalid bit rate.", compute},
      {"eq ideal", [v] { CJWLANaRcvr::ComputeFrameEq(nullptr, v, 48, v); }, 0,
       "Null pointer to input data.", "CJWLANaRcvr::ComputeFrameEq\n"},
      {"eq out", [v] { CJWLANaRcvr::ComputeFrameEq(v, v, 48, nullptr); }, 0,
       "Null pointer to output equalization data.", "CJWLANaRcvr::ComputeFrameEq\n"},
      {"apply input", [v] { CJWLANaRcvr::ApplyEq(v, nullptr, v, 48); }, 0,
       "Null pointer to input symbols.", "CJWLANaRcvr::ApplyEq\n"},
      {"apply count", [v] { CJWLANaRcvr::ApplyEq(v, v, v, 0); }, 0,
       "Invalid number of input symbols.", "CJWLANaRcvr::ApplyEq\n"},
      {"apply eq", [v] { CJWLANaRcvr::ApplyEq(nullptr, v, v, 48); }, 0,
       "Null pointer to equalization.", "CJWLANaRcvr::ApplyEq\n"},
      {"apply whole", [v] { CJWLANaRcvr::ApplyEq(v, v, v, 50); }, 0,
       "The number of input symbols does not represent whole OFDM symbols.",
       "CJWLANaRcvr::ApplyEq\n"},
  };
  ExpectErrors(cases);

  // Decoding at 9 Mbit/s is refused once the EVM results stand.
  rcvr.SetInput(&burst);
  rcvr.SetAutoDetectSignal(true);
  rcvr.SetDecodeUserBits(true);
  const CJError e = CatchCJError([&rcvr] { rcvr.Compute(); });
  EXPECT_EQ(e.GetMessage(),
            "Decoding of coded bits, to user bits, is only available for 6, 12 and 24 Mbps.");
  EXPECT_EQ(e.GetCallStack(), compute);
  EXPECT_EQ(rcvr.GetBitRate(), WLANA_RATE_9MBPS);
  EXPECT_EQ(rcvr.GetNumDataValues(), tx.GetNumDataSymbols() * 48);
  EXPECT_LT(rcvr.GetAverageEVM(), 0.1f);
}

// Every rate through the burst finder and the synchroniser, as the receiver manager runs them,
// at 30 dB per occupied subcarrier with a +20 kHz carrier offset, and a 5-symbol 54 Mbit/s frame
// whose few points need not use the constellation evenly: the SIGNAL rate and every coded bit
// are exact and the EVM and Es/No lie within 0.5 dB of the noise plus the common-phase estimate
// from four noisy pilots (variance 1/8 of the noise), whatever points the data happened to use.
TEST(CJWLANaRcvr, MeasuresEVMAtTheNoiseLevelAtEveryRate) {
  struct Frame {
    int rate;
    int numBytes;
  };
  const Frame frames[] = {{WLANA_RATE_6MBPS, 200},  {WLANA_RATE_9MBPS, 200},
                          {WLANA_RATE_12MBPS, 300}, {WLANA_RATE_18MBPS, 300},
                          {WLANA_RATE_24MBPS, 400}, {WLANA_RATE_36MBPS, 400},
                          {WLANA_RATE_48MBPS, 500}, {WLANA_RATE_54MBPS, 500},
                          {WLANA_RATE_54MBPS, 132}};
  constexpr double kSubcarrierSnrdB = 30.0;
  const double theorydB = -kSubcarrierSnrdB + 10.0 * std::log10(1.0 + 1.0 / 8.0);
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << "rate " << f.rate << ", " << f.numBytes << " bytes");
    const WLANaBurstGenerator tx(f.rate, WLANaBurstGenerator::RandomPsdu(f.numBytes, 11 + f.rate));
    WLANaChannel channel;
    channel.leadingSamples = 400;
    channel.trailingSamples = 400;
    channel.freqOffsetHz = 20.0e3;
    channel.phaseDeg = -70.0;
    channel.snrdB = kSubcarrierSnrdB - 10.0 * std::log10(64.0 / 52.0);
    channel.seed = 20 + static_cast<std::uint32_t>(f.rate);
    const auto block = Block(ReceiveBurst(tx.GetSamples(), tx.GetMeanPower(), channel));
    const SynchronisedBurst burst(*block);
    ASSERT_TRUE(burst.found);
    CJWLANaRcvr rcvr;
    rcvr.SetInput(&burst.sync.GetOutput());
    ASSERT_TRUE(rcvr.Compute());
    EXPECT_EQ(rcvr.GetBitRate(), f.rate);
    EXPECT_EQ(ToVector(rcvr.GetCodedBits()), tx.GetInterleavedBits());
    EXPECT_NEAR(20.0 * std::log10(rcvr.GetAverageEVM() / 100.0), theorydB, 0.5)
        << rcvr.GetAverageEVM() << " % over " << tx.GetNumDataSymbols() << " symbols";
    EXPECT_NEAR(rcvr.GetEsNodB(), -theorydB, 0.5);
  }
}
