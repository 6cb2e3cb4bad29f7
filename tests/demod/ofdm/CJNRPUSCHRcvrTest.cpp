#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/ofdm/CJNR.h"
#include "demod/ofdm/CJNRPUSCHRcvr.h"
#include "demod/ofdm/NumerologyCodes.h"
#include "support/ErrorExpectations.h"
#include "support/OFDMTestSignals.h"
#include "support/NRTestSignals.h"

namespace {

constexpr int kLeadSamples = 777;

void Configure(CJNR& nr, int scsType, int numRB, int modulationType) {
  nr.Initialize(NR_SIGNAL_PUSCH, scsType, CP_NORMAL, modulationType);
  nr.SetNumResourceBlocks(numRB);
  nr.pointAHz = -(6.0 * numRB - 0.5) * nr.GetSubcarrierSpacing();
}

struct NRPUSCHReceiver {
  CJNR nr;
  CJNRPUSCHRcvr rcvr;
  CJCArrayTD block;

  NRPUSCHReceiver(int scsType, int numRB, int eqType) {
    Configure(nr, scsType, numRB, NR_MOD_QPSK);
    rcvr.SetNR(&nr);
    rcvr.SetEqualizationType(eqType);
    rcvr.Initialize();
  }
  void Run(const std::vector<CJComplex>& samples) {
    block.Set(samples.data(), static_cast<int>(samples.size()), CJNR::kSampleRateHz, 0.0);
    rcvr.SetInput(&block);
    rcvr.Compute();
  }
};

}  // namespace

// A clean slot measures EVM near zero on every data symbol, the last one (after symbol 7's longer
// prefix at 15 kHz) included, whatever the common phase of the block.
TEST(CJNRPUSCHRcvr, CleanSlotHasNearZeroEVM) {
  struct Case {
    int scsType;
    int numRB;
    float phaseRad;
  };
  const Case cases[] = {
      {NR_SCS_240KHZ, 24, 0.0f}, {NR_SCS_240KHZ, 66, 2.2f}, {NR_SCS_15KHZ, 24, -0.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.scsType << " RB " << c.numRB);
    NRPUSCHReceiver r(c.scsType, c.numRB, NR_EQ_PER_SUBCARRIER);
    std::vector<CJComplex> samples = BuildNRPUSCHSlot(r.nr, kLeadSamples, 300);
    const CJComplex rotation(std::cos(c.phaseRad), std::sin(c.phaseRad));
    for (CJComplex& s : samples) s = s * rotation;
    r.Run(samples);
    ASSERT_TRUE(r.rcvr.GetReferenceFound());
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 1);
    EXPECT_LT(r.rcvr.GetEVMPercent(), 0.5f);
    EXPECT_GT(r.rcvr.GetSignalToErrordB(), 40.0f);
    const int m = r.nr.GetNumSubcarriers();
    const CJCArray& errors = r.rcvr.GetErrorVectors();
    ASSERT_EQ(errors.GetNumPoints(), m * (r.nr.GetSymbolsPerSlot() - 1));
    double lastPower = 0.0;
    for (int k = errors.GetNumPoints() - m; k < errors.GetNumPoints(); ++k)
      lastPower += errors.GetData()[k].MagSqr();
    EXPECT_LT(std::sqrt(lastPower / m), 0.005);
    EXPECT_LT(r.rcvr.GetSymbolEVM(), 0.005f);
    EXPECT_EQ(r.rcvr.GetSubcarrierStats().GetRMSEVMPercent().GetNumPoints(), m);
    EXPECT_EQ(r.rcvr.GetCorrectedSymbols().GetNumPoints(), errors.GetNumPoints());
  }
}

// White noise at 25 dB per allocated subcarrier: the smoothed equaliser adds almost no noise of its
// own, the per-subcarrier one doubles it.
TEST(CJNRPUSCHRcvr, EVMInNoiseFollowsTheEqualiser) {
  const double snr = std::pow(10.0, 2.5);
  struct Case {
    int eqType;
    double expectedEVM;
  };
  const Case cases[] = {{NR_EQ_SMOOTHED, std::sqrt(1.0 / snr)},
                        {NR_EQ_PER_SUBCARRIER, std::sqrt(2.0 / snr)},
                        {5, std::sqrt(2.0 / snr)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "equaliser " << c.eqType);
    NRPUSCHReceiver r(NR_SCS_240KHZ, 100, c.eqType);
    std::vector<CJComplex> samples = BuildNRPUSCHSlot(r.nr, kLeadSamples, 300);
    // The receive transform averages over its FFT-length window, so the subcarrier noise power is
    // the sample noise power over the FFT length; the subcarriers carry unit power.
    const double sigma = std::sqrt(r.nr.GetFFTLength() / snr / 2.0);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, sigma);
    for (CJComplex& s : samples)
      s = {s.re + static_cast<float>(noise(rng)), s.im + static_cast<float>(noise(rng))};
    r.Run(samples);
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 1);
    EXPECT_NEAR(r.rcvr.GetEVMPercent() / 100.0, c.expectedEVM, 0.1 * c.expectedEVM);
    if (c.eqType == NR_EQ_SMOOTHED) {
      EXPECT_NEAR(r.rcvr.GetSignalToErrordB(), 25.0, 0.5);
    }
  }
}

// A slot at 30 kHz with carrier offsets up to 1 kHz, at 30 dB per subcarrier: the frequency error is
// removed before EVM, which reads within 0.5 dB of the 3.16 % the noise implies (the smoothed
// equaliser adds a 39th of the noise). Left in, 10 Hz raised the EVM from 3.2 % at the slot's start
// to 4.4 % at its end.
TEST(CJNRPUSCHRcvr, RemovesTheFrequencyErrorBeforeEVM) {
  NRPUSCHReceiver r(NR_SCS_30KHZ, 24, NR_EQ_SMOOTHED);
  std::vector<CJComplex> clean = BuildNRPUSCHSlot(r.nr, kLeadSamples, 300);
  const double snrdB = 30.0;
  const double sigma = std::sqrt(r.nr.GetFFTLength() / std::pow(10.0, snrdB / 10.0) / 2.0);
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0.0, sigma);
  for (CJComplex& s : clean)
    s = {s.re + static_cast<float>(noise(rng)), s.im + static_cast<float>(noise(rng))};
  const double noiseEVMPercent = 100.0 / std::pow(10.0, snrdB / 20.0);
  for (const double offsetHz : {0.0, 100.0, 1000.0}) {
    SCOPED_TRACE(testing::Message() << "offset " << offsetHz << " Hz");
    std::vector<CJComplex> samples = clean;
    ShiftFrequency(samples, offsetHz, CJNR::kSampleRateHz);
    r.Run(samples);
    ASSERT_EQ(r.rcvr.GetNumSlotsMeasured(), 1);
    EXPECT_NEAR(20.0 * std::log10(r.rcvr.GetEVMPercent() / noiseEVMPercent), 0.0, 0.5)
        << r.rcvr.GetEVMPercent() << " %";
  }
}

// The reference with too little of its slot after it is found but measures nothing; noise alone
// finds nothing. Neither is an error.
TEST(CJNRPUSCHRcvr, TruncatedSlotOrNoReferenceMeasuresNothing) {
  NRPUSCHReceiver r(NR_SCS_240KHZ, 24, NR_EQ_SMOOTHED);
  r.Run(BuildNRPUSCHSlot(r.nr, kLeadSamples, 0, 5 * r.nr.GetOtherSymbolLength()));
  EXPECT_TRUE(r.rcvr.GetReferenceFound());
  EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 0);
  EXPECT_EQ(r.rcvr.GetEVMPercent(), 0.0f);
  EXPECT_EQ(r.rcvr.GetSignalToErrordB(), 0.0f);

  std::vector<CJComplex> noise(60000);
  std::mt19937 rng(8);
  std::normal_distribution<float> n(0.0f, 1.0f);
  for (CJComplex& s : noise) s = {n(rng), n(rng)};
  r.Run(noise);
  EXPECT_FALSE(r.rcvr.GetReferenceFound());
  EXPECT_EQ(r.rcvr.GetNumSlotsMeasured(), 0);
}

TEST(CJNRPUSCHRcvr, RefusesBadSettingsAndInput) {
  CJNR badModulation;
  Configure(badModulation, NR_SCS_240KHZ, 24, NR_MOD_RESERVED);
  CJNRPUSCHRcvr unconfigured;
  CJNRPUSCHRcvr rcvr;
  rcvr.SetNR(&badModulation);
  NRPUSCHReceiver r(NR_SCS_240KHZ, 24, NR_EQ_SMOOTHED);
  CJCArrayTD wrongRate;
  const std::vector<CJComplex> samples(1000);
  wrongRate.Set(samples.data(), 1000, 1e6, 0.0);
  CJCArrayTD tooLong(r.rcvr.GetMaxInputPoints() + 1);
  tooLong.SetSampleRate(CJNR::kSampleRateHz);
  const char* init = "CJNRPUSCHRcvr::Initialize\n";
  const char* compute = "CJNRPUSCHRcvr::Compute\n";
  const ExpectedError cases[] = {
      {"no record", [&] { unconfigured.Initialize(); }, 0,
       "Null pointer to NR configuration object.", init},
      {"reserved modulation", [&] { rcvr.Initialize(); }, 0, "Invalid NR modulation type.", init},
      {"no input", [&] { r.rcvr.SetInput(nullptr); r.rcvr.Compute(); }, 0,
       "Null pointer to input data.", compute},
      {"wrong rate", [&] { r.rcvr.SetInput(&wrongRate); r.rcvr.Compute(); }, 0,
       "Invalid input sample rate.", compute},
      {"too long", [&] { r.rcvr.SetInput(&tooLong); r.rcvr.Compute(); }, 0,
       "Too many input points.", compute},
  };
  ExpectErrors(cases);
}
