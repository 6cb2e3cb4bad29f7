#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "LTEReceiverHarness.h"
#include "core/CJWorkCheckpoint.h"
#include "support/CountingCheckpoint.h"
#include "support/LTETestSignals.h"
#include "demod/ofdm/CJLTE.h"
#include "demod/ofdm/CJLTEPUSCHRcvr.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/AwgnSource.h"
#include "support/OFDMTestSignals.h"

namespace {

struct PUSCHReceiver : LTEReceiverHarness<CJLTEPUSCHRcvr> {
  PUSCHReceiver(int bandwidthType, int cpType, int modulationType, int eqType)
      : LTEReceiverHarness(LTE_SIGNAL_PUSCH, bandwidthType, cpType, modulationType, eqType) {}
  [[nodiscard]] int DataSymbolsPerSlot() const { return lte.GetSymbolsPerSlot() - 1; }
};

void Rotate(std::vector<CJComplex>& samples, CJComplex gain) {
  for (CJComplex& s : samples) s = s * gain;
}

CJComplex Polar(float magnitude, float phaseRad) {
  return {magnitude * std::cos(phaseRad), magnitude * std::sin(phaseRad)};
}

}  // namespace

// Clean slots of every prefix and modulation measure EVM near zero after any common gain, with
// either equaliser; an unknown equaliser type is taken as the reference-symbol one.
TEST(CJLTEPUSCHRcvr, CleanSlotsHaveNearZeroEVM) {
  const LTESlotCase cases[] = {
      {LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, LTE_EQ_REF_SEQ_ONLY, LTE_EQ_REF_SEQ_ONLY},
      {LTE_BW_1_4MHZ, CP_EXTENDED, LTE_MOD_16QAM, LTE_EQ_WHOLE_SLOT, LTE_EQ_WHOLE_SLOT},
      {LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_64QAM, 7, LTE_EQ_REF_SEQ_ONLY},
  };
  for (const LTESlotCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bandwidth " << c.bandwidthType << " CP " << c.cpType
                                    << " modulation " << c.modulationType);
    PUSCHReceiver r(c.bandwidthType, c.cpType, c.modulationType, c.eqType);
    std::vector<CJComplex> samples = BuildLTEPUSCHSlots(r.lte, 2, 5);
    Rotate(samples, Polar(3.0f, 2.3f));
    r.Run(samples);
    ASSERT_TRUE(r.rcvr.GetReferenceFound());
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 2);
    EXPECT_EQ(r.rcvr.GetEqualizationType(), c.expectedEqType);
    EXPECT_LT(r.rcvr.GetEVMPercent(), 0.3f);
    EXPECT_LT(r.rcvr.GetSymbolEVM(), 0.003f);
    const int m = r.lte.GetNumSubcarriers();
    EXPECT_EQ(r.rcvr.GetErrorVectors().GetNumPoints(), 2 * r.DataSymbolsPerSlot() * m);
    EXPECT_EQ(r.rcvr.GetCorrectedSymbols().GetNumPoints(), 2 * r.DataSymbolsPerSlot() * m);
    const CJFArray& maxEVM = r.rcvr.GetSubcarrierStats().GetMaxEVMPercent();
    ASSERT_EQ(maxEVM.GetNumPoints(), m);
    EXPECT_LT(*std::max_element(maxEVM.GetData(), maxEVM.GetData() + m), 1.0f);
    EXPECT_EQ(r.rcvr.GetCorrelationMagnitudes().Size(),
              static_cast<int>(samples.size()) - r.lte.GetFFTLength() + 1);
  }
}

// Every complete slot of a block counts once, wherever the block begins: also when its first
// reference lies at the very end of a slot length, where a search advancing by slot steps from its
// previous start would come upon one reference twice; a slot cut at either end is skipped.
TEST(CJLTEPUSCHRcvr, CountsEachCompleteSlotOnce) {
  PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, LTE_EQ_REF_SEQ_ONLY);
  const std::vector<CJComplex> capture = BuildLTEPUSCHSlots(r.lte, 5, 9);
  const int slot = r.lte.GetSlotLength();
  // The reference symbol's useful part begins this far into its slot; skipping 30 samples more puts
  // the second slot's reference 30 samples before one slot length into the block.
  const int referenceOffset = 160 + 2048 + 2 * (144 + 2048) + 144;
  ASSERT_EQ(static_cast<int>(capture.size()), 5 * slot);
  struct Case {
    const char* what;
    int skipStart;
    int skipEnd;
    int expectedSlots;
  };
  const Case cases[] = {
      {"whole capture", 0, 0, 5},
      {"first reference 30 samples before a slot length", referenceOffset + 30, 0, 4},
      {"begins mid-slot", 3000, 0, 4},
      {"ends mid-slot", 0, 5000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.Run(capture.data() + c.skipStart,
          static_cast<int>(capture.size()) - c.skipStart - c.skipEnd);
    EXPECT_TRUE(r.rcvr.GetReferenceFound());
    EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), c.expectedSlots);
    EXPECT_EQ(r.rcvr.GetErrorVectors().GetNumPoints(),
              c.expectedSlots * r.DataSymbolsPerSlot() * r.lte.GetNumSubcarriers());
    EXPECT_LT(r.rcvr.GetEVMPercent(), 0.3f);
  }
}

// A gain on the data symbols that the reference symbol does not share: the whole-slot equaliser
// removes it, the reference-symbol equaliser leaves its phase (0.2 rad: EVM |e^(j0.2) - 1|). Silent
// data symbols are not taken for the reference, and leave the whole-slot equaliser nothing to fit:
// both equalisers measure them 100 % off their decisions, never an undefined figure.
TEST(CJLTEPUSCHRcvr, WholeSlotEqualiserRemovesADataGain) {
  struct Case {
    int eqType;
    CJComplex dataGain;
    float expectedEVMPercent;
    float tolerance;
  };
  const Case cases[] = {
      {LTE_EQ_WHOLE_SLOT, Polar(0.5f, 0.2f), 0.0f, 0.3f},
      {LTE_EQ_REF_SEQ_ONLY, Polar(0.5f, 0.2f), 100.0f * 2.0f * std::sin(0.1f), 0.2f},
      {LTE_EQ_WHOLE_SLOT, {0.0f, 0.0f}, 100.0f, 0.01f},
      {LTE_EQ_REF_SEQ_ONLY, {0.0f, 0.0f}, 100.0f, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "equaliser " << c.eqType << " gain " << c.dataGain.re);
    PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, c.eqType);
    r.Run(BuildLTEPUSCHSlots(r.lte, 1, 21, c.dataGain));
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 1);
    EXPECT_NEAR(r.rcvr.GetEVMPercent(), c.expectedEVMPercent, c.tolerance);
  }
}

namespace {

// White noise of snrdB per allocated subcarrier (unit power) added to the samples: the receive
// transform averages over its FFT-length window, so the sample noise power is the FFT length over
// the SNR.
void AddNoise(std::vector<CJComplex>& samples, const CJLTE& lte, double snrdB, std::uint32_t seed) {
  AwgnSource noise(seed);
  const double noisePower = lte.GetFFTLength() / std::pow(10.0, snrdB / 10.0);
  for (CJComplex& s : samples) s = s + noise.Next(noisePower);
}

}  // namespace

// White noise at 25 dB per allocated subcarrier. The reference equaliser, a 19-subcarrier average
// (fewer at the band edges), adds 1/W_k of the noise on subcarrier k; the whole-slot equaliser then
// fits one gain per position to the slot's n data symbols at W_k positions around it, which takes
// away 1/(n W_k) of what remains: a fit to one position's n symbols alone took 1/n and read EVM
// below the noise.
TEST(CJLTEPUSCHRcvr, EVMInNoiseFollowsTheEqualiser) {
  const double snr = std::pow(10.0, 2.5);
  PUSCHReceiver probe(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, LTE_EQ_REF_SEQ_ONLY);
  const int m = probe.lte.GetNumSubcarriers();
  const double n = probe.DataSymbolsPerSlot();
  double equaliserNoise = 0.0;
  double slotFit = 0.0;
  for (int k = 0; k < m; ++k) {
    const int width = std::min(k, 9) + std::min(m - 1 - k, 9) + 1;
    equaliserNoise += 1.0 / width;
    slotFit += 1.0 / (n * width);
  }
  equaliserNoise /= m;
  slotFit /= m;
  const double refSeqEVM = std::sqrt((1.0 + equaliserNoise) / snr);
  struct Case {
    int eqType;
    double expectedEVM;
  };
  const Case cases[] = {{LTE_EQ_REF_SEQ_ONLY, refSeqEVM},
                        {LTE_EQ_WHOLE_SLOT, refSeqEVM * std::sqrt(1.0 - slotFit)}};
  std::vector<CJComplex> samples = BuildLTEPUSCHSlots(probe.lte, 4, 31);
  AddNoise(samples, probe.lte, 25.0, 17);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "equaliser " << c.eqType);
    PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, c.eqType);
    r.Run(samples);
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 4);
    EXPECT_NEAR(r.rcvr.GetEVMPercent() / 100.0, c.expectedEVM, 0.04 * c.expectedEVM);
    EXPECT_NEAR(r.rcvr.GetReferenceEVMPercent() / 100.0, 1.0 / std::sqrt(snr), 0.1 / std::sqrt(snr));
    EXPECT_TRUE(r.rcvr.GetDecisionsFitModulation());
  }
}

// Four consecutive standard slots (numbers 0 to 3, each with its own reference: n_PN changes the
// cyclic shift from slot to slot), and slots 1 to 3 alone, at 30 dB per subcarrier with carrier
// offsets up to 1 kHz: every slot is found and measured with its own reference, its frequency error
// removed, with EVM within 0.5 dB of the 3.16 % the noise implies, by either equaliser. Measured
// with slot 0's reference alone, slots 1 and 3 went unfound and slot 2 was measured 341 samples off
// (28 % EVM); left in, 1 kHz read 48 %.
TEST(CJLTEPUSCHRcvr, MeasuresEverySlotWithItsOwnReferenceAndWithoutFrequencyError) {
  const double snrdB = 30.0;
  const double noiseEVMPercent = 100.0 / std::pow(10.0, snrdB / 20.0);
  for (const int bandwidth : {LTE_BW_5MHZ, LTE_BW_10MHZ}) {
    for (const int modulation : {LTE_MOD_QPSK, LTE_MOD_16QAM, LTE_MOD_64QAM}) {
      CJLTE lte;
      lte.Initialize(LTE_SIGNAL_PUSCH, bandwidth, CP_NORMAL, modulation);
      std::vector<CJComplex> clean = BuildLTEPUSCHSlots(lte, 4, 40 + modulation);
      AddNoise(clean, lte, snrdB, 3 + bandwidth);
      const int slot = lte.GetSlotLength();
      for (const double offsetHz : {0.0, 100.0, 1000.0}) {
        std::vector<CJComplex> samples = clean;
        ShiftFrequency(samples, offsetHz, CJLTE::kSampleRateHz);
        for (const int eqType : {LTE_EQ_WHOLE_SLOT, LTE_EQ_REF_SEQ_ONLY}) {
          PUSCHReceiver r(bandwidth, CP_NORMAL, modulation, eqType);
          for (const int firstSlot : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "bandwidth " << bandwidth << " modulation " << modulation << " offset "
                         << offsetHz << " Hz equaliser " << eqType << " first slot " << firstSlot);
            r.Run(samples.data() + firstSlot * slot,
                  static_cast<int>(samples.size()) - firstSlot * slot);
            EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 4 - firstSlot);
            EXPECT_TRUE(r.rcvr.GetDecisionsFitModulation());
            EXPECT_NEAR(20.0 * std::log10(r.rcvr.GetEVMPercent() / noiseEVMPercent), 0.0, 0.5)
                << r.rcvr.GetEVMPercent() << " %";
          }
        }
      }
    }
  }
}

// Points of another modulation than the set one sit far from its decisions, however clean the
// reference symbols: the receiver says they do not fit rather than measure them. (QPSK read as
// 16-QAM fits: its points are the corners of 16-QAM.)
TEST(CJLTEPUSCHRcvr, SaysWhenTheDecisionsDoNotFitTheSetModulation) {
  struct Case {
    int captured;
    int set;
  };
  const Case cases[] = {{LTE_MOD_16QAM, LTE_MOD_QPSK}, {LTE_MOD_64QAM, LTE_MOD_16QAM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "captured " << c.captured << " set " << c.set);
    CJLTE captured;
    captured.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, c.captured);
    std::vector<CJComplex> samples = BuildLTEPUSCHSlots(captured, 2, 12);
    AddNoise(samples, captured, 30.0, 5);
    PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, c.set, LTE_EQ_REF_SEQ_ONLY);
    r.Run(samples);
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 2);
    EXPECT_LT(r.rcvr.GetReferenceEVMPercent(), 4.0f);
    EXPECT_FALSE(r.rcvr.GetDecisionsFitModulation()) << r.rcvr.GetEVMPercent() << " %";
  }
}

// Noise alone finds nothing; a reference without a complete slot measures nothing and keeps the
// per-subcarrier figures of the last measurement. Neither is an error.
TEST(CJLTEPUSCHRcvr, NoReferenceOrNoCompleteSlotMeasuresNothing) {
  PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, LTE_EQ_REF_SEQ_ONLY);
  const std::vector<CJComplex> slot = BuildLTEPUSCHSlots(r.lte, 1, 3);
  r.Run(slot);
  ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 1);
  const float rmsFirst = r.rcvr.GetSubcarrierStats().GetRMSEVMPercent().GetData()[0];

  r.Run(slot.data(), static_cast<int>(slot.size()) - 1);
  EXPECT_TRUE(r.rcvr.GetReferenceFound());
  EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 0);
  EXPECT_EQ(r.rcvr.GetEVMPercent(), 0.0f);
  EXPECT_EQ(r.rcvr.GetErrorVectors().GetNumPoints(), 0);
  EXPECT_EQ(r.rcvr.GetSubcarrierStats().GetRMSEVMPercent().GetData()[0], rmsFirst);

  std::vector<CJComplex> noise(20000);
  AwgnSource source(8);
  for (CJComplex& s : noise) s = source.Next(1.0);
  r.Run(noise);
  EXPECT_FALSE(r.rcvr.GetReferenceFound());
  EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 0);
}

// What the check cannot tell: QPSK points read as 16-QAM or 64-QAM fit the denser grid, and measure an
// EVM little above the one of QPSK read as QPSK, so a setting of a higher order passes; 16-QAM read as
// 64-QAM does not fit.
TEST(CJLTEPUSCHRcvr, QPSKReadAsADenserQAMFitsTheSetModulation) {
  struct Case {
    int captured;
    int set;
    bool fits;
  };
  const Case cases[] = {{LTE_MOD_QPSK, LTE_MOD_16QAM, true},
                        {LTE_MOD_QPSK, LTE_MOD_64QAM, true},
                        {LTE_MOD_16QAM, LTE_MOD_64QAM, false}};
  for (const Case& c : cases) {
    CJLTE captured;
    captured.Initialize(LTE_SIGNAL_PUSCH, LTE_BW_1_4MHZ, CP_NORMAL, c.captured);
    std::vector<CJComplex> samples = BuildLTEPUSCHSlots(captured, 2, 12);
    AddNoise(samples, captured, 30.0, 5);
    for (const int eqType : {LTE_EQ_WHOLE_SLOT, LTE_EQ_REF_SEQ_ONLY}) {
      SCOPED_TRACE(testing::Message() << "captured " << c.captured << " set " << c.set << " equaliser " << eqType);
      PUSCHReceiver own(LTE_BW_1_4MHZ, CP_NORMAL, c.captured, eqType);
      own.Run(samples);
      PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, c.set, eqType);
      r.Run(samples);
      ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 2);
      EXPECT_EQ(r.rcvr.GetDecisionsFitModulation(), c.fits) << r.rcvr.GetEVMPercent() << " %";
      if (c.fits) {
        EXPECT_LT(r.rcvr.GetEVMPercent(), own.rcvr.GetEVMPercent() + 1.5f);
      }
    }
  }
}

// Each slot of a block is a piece of the measurement: the thread's checkpoint comes before each slot
// (each of which ends on another symbol's EVM in noise), so that a worker thread ends the measurement
// there or answers its queries; ended there, the next measurement of the block measures every slot.
TEST(CJLTEPUSCHRcvr, EachSlotPassesTheThreadsCheckpoint) {
  constexpr int kSlots = 8;
  PUSCHReceiver r(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, LTE_EQ_REF_SEQ_ONLY);
  std::vector<CJComplex> samples = BuildLTEPUSCHSlots(r.lte, kSlots, 11);
  AddNoise(samples, r.lte, 30.0, 5);
  // The last symbol EVM measured at each pass.
  std::set<float> evmAtPass;
  CountingCheckpoint counting(0, [&] { evmAtPass.insert(r.rcvr.GetSymbolEVM()); });
  {
    const CJWorkCheckpoint::Scope scope(counting);
    r.Run(samples);
  }
  ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), kSlots);
  // One before the first slot and one after each slot but the last.
  EXPECT_GE(evmAtPass.size(), static_cast<std::size_t>(kSlots)) << "passes between " << evmAtPass.size() << " slots";

  // The last pass, before the last slot, in a receiver as fresh as the first.
  PUSCHReceiver stopped(LTE_BW_1_4MHZ, CP_NORMAL, LTE_MOD_QPSK, LTE_EQ_REF_SEQ_ONLY);
  CountingCheckpoint stopping(counting.Passes());
  {
    const CJWorkCheckpoint::Scope scope(stopping);
    EXPECT_THROW(stopped.Run(samples), CJStopped);
  }
  stopped.Run(samples);
  EXPECT_EQ(stopped.rcvr.GetNumSlotsMeasured(), kSlots);
}
