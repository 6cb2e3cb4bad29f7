#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "core/CJCArrayTD.h"
#include "demod/singlecarrier/CJGSMRcvr.h"
#include "support/GsmBursts.h"

namespace {

constexpr double kGsmCentreHz = 935.2e6;
constexpr double kDeviationHz = CJGSMRcvr::kGSMSymbolRateHz / 4.0;
// Symbols of a normal burst, and the one where its 25 training signs begin.
constexpr int kGsmBurstSymbols = 148;
constexpr int kGsmTrainingSignSymbol = 62;

std::unique_ptr<CJCArrayTD> GsmBlock(const GsmCapture& capture, double fs) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(capture.samples.data(), static_cast<int>(capture.samples.size()), fs, 0.0);
  block->SetCenterFreq(kGsmCentreHz);
  return block;
}

// Index of the first decision where the 25 training signs begin, searched within reach of the
// expected index; -1 when they are not there.
int FindTrainingSigns(const CJCArrayTD& ideal, const std::array<int, 25>& signs, int expected,
                      int reach) {
  for (int k = std::max(0, expected - reach); k <= expected + reach; ++k) {
    if (k + 25 > ideal.GetNumPoints()) break;
    bool all = true;
    for (int j = 0; j < 25 && all; ++j) all = ideal.GetData()[k + j].re == signs[j];
    if (all) return k;
  }
  return -1;
}

// An uplink capture at sps samples per symbol: bursts apart by quiet guards, 2 kHz off the carrier.
GsmCaptureSettings UplinkSettings(int sps, double snrDb) {
  GsmCaptureSettings settings;
  settings.sampleRateHz = sps * CJGSMRcvr::kGSMSymbolRateHz;
  settings.quietGuards = true;
  settings.snrDb = snrDb;
  settings.carrierOffsetHz = 2e3;
  return settings;
}

CJGSMRcvr& RunToIdle(CJGSMRcvr& rcvr, const CJCArrayTD& block) {
  rcvr.SetInputData(&block);
  EXPECT_FALSE(rcvr.ComputeAll());
  EXPECT_EQ(rcvr.GetState(), CJRcvrStepMachine::State::Idle);
  return rcvr;
}

// Demodulates the capture: a clock within rateTolerance (relative) of the GSM rate and decisions.
void DemodulateUplink(CJGSMRcvr& rcvr, const GsmCapture& capture, double fs, double rateTolerance) {
  RunToIdle(rcvr, *GsmBlock(capture, fs));
  const CJFSKMeasResults& r = rcvr.GetFSKResults();
  ASSERT_TRUE(r.clockFound);
  ASSERT_TRUE(r.demodulated);
  EXPECT_NEAR(r.symbolRateSps, CJGSMRcvr::kGSMSymbolRateHz, rateTolerance * CJGSMRcvr::kGSMSymbolRateHz);
}

// Burst b's decisions against its sent signs, the first of its training signs at decision training;
// the decisions may end before its last symbol middle. Adds to wrong and compared.
void CompareBurst(const CJCArrayTD& ideal, int training, const GsmCapture& capture, int b, int sps, int& wrong,
                  int& compared) {
  const int decidedFirst = training - kGsmTrainingSignSymbol;
  ASSERT_GE(decidedFirst, 0);
  const auto sent = capture.signs.begin() + capture.burstFirstSample[b] / sps;
  const int count = std::min(kGsmBurstSymbols, ideal.GetNumPoints() - decidedFirst);
  for (int i = 0; i < count; ++i) {
    if (ideal.GetData()[decidedFirst + i].re != sent[i]) ++wrong;
  }
  compared += count;
}

}  // namespace

TEST(GsmBursts, TrainingBitsSetTheFrequencySigns) {
  GsmCaptureSettings settings;
  settings.numSlots = 3;
  const GsmCapture capture = MakeGsmCapture(settings);
  const int sps = 12;
  for (std::size_t b = 0; b < capture.tsc.size(); ++b) {
    const std::array<int, 25> signs = GsmTrainingSigns(capture.tsc[b]);
    for (int j = 0; j < 25; ++j) {
      const int mid = capture.trainingSignSample[b] + j * sps + sps / 2;
      const std::complex<float> a(capture.samples[mid].re, capture.samples[mid].im);
      const std::complex<float> z(capture.samples[mid + 1].re, capture.samples[mid + 1].im);
      const double step = std::arg(z * std::conj(a));
      EXPECT_EQ(step > 0 ? 1 : -1, signs[j]) << b << " " << j;
    }
  }
}

TEST(CJGSMRcvr, FindsTimeslotsAndTrainingSequencesAtTheGsmCaptureRates) {
  for (const double fs : {1.625e6, 3.25e6, 6.5e6}) {
    GsmCaptureSettings settings;
    settings.sampleRateHz = fs;
    settings.carrierOffsetHz = 3e3;
    settings.firstTsc = 1;
    const GsmCapture capture = MakeGsmCapture(settings);
    const auto blockOwner = GsmBlock(capture, fs);
    const CJCArrayTD& block = *blockOwner;
    CJGSMRcvr rcvr;
    RunToIdle(rcvr, block);

    const CJFSKMeasResults& r = rcvr.GetFSKResults();
    ASSERT_TRUE(r.clockFound) << fs;
    EXPECT_NEAR(r.symbolRateSps, CJGSMRcvr::kGSMSymbolRateHz, 1e-3 * CJGSMRcvr::kGSMSymbolRateHz);
    ASSERT_TRUE(r.demodulated) << fs;
    EXPECT_EQ(r.symbolType, SYMBOL_FSK2);
    // The level means of random GMSK data carry some intersymbol interference: a few per cent of
    // the deviation.
    EXPECT_NEAR(r.carrierFreqHz, kGsmCentreHz + settings.carrierOffsetHz, 0.03 * kDeviationHz) << fs;

    // The span holds the first seven bursts, not the eighth.
    const CJCArrayTD& span = rcvr.GetProcessedBlock();
    const int first = static_cast<int>(std::lround(span.GetTimeOrigin() * fs));
    const int last = first + span.GetNumPoints() - 1;
    EXPECT_LE(first, capture.burstFirstSample[0]) << fs;
    EXPECT_GE(last, capture.burstLastSample[6]) << fs;
    EXPECT_LT(last, capture.burstFirstSample[7]) << fs;

    const CJCArrayTD& ideal = rcvr.GetIdealSymbols();
    const double sps = fs / CJGSMRcvr::kGSMSymbolRateHz;
    for (int b = 0; b < 7; ++b) {
      const int expected =
          static_cast<int>(std::lround((capture.trainingSignSample[b] - first) / sps));
      EXPECT_GE(FindTrainingSigns(ideal, GsmTrainingSigns(capture.tsc[b]), expected, 3), 0)
          << fs << " burst " << b;
    }
  }
}

TEST(CJGSMRcvr, TooFewBurstsEndAfterTheCut) {
  GsmCaptureSettings settings;
  settings.numSlots = 3;
  const auto blockOwner = GsmBlock(MakeGsmCapture(settings), settings.sampleRateHz);
  const CJCArrayTD& block = *blockOwner;
  CJGSMRcvr rcvr;
  RunToIdle(rcvr, block);
  const CJFSKMeasResults& r = rcvr.GetFSKResults();
  EXPECT_FALSE(r.clockFound);
  EXPECT_FALSE(r.demodulated);
  EXPECT_EQ(r.carrierFreqHz, kGsmCentreHz);
  EXPECT_EQ(r.estCenterFreqHz, 0.0);
  EXPECT_EQ(rcvr.GetSymbols().GetNumPoints(), 0);
  EXPECT_EQ(rcvr.GetProcessedBlock().GetNumPoints(), 0);

  // Three requested bursts are there.
  rcvr.SetNumTimeslots(3);
  RunToIdle(rcvr, block);
  EXPECT_TRUE(rcvr.GetFSKResults().demodulated);
}

TEST(CJGSMRcvr, TimeslotCountBelowOneGathersOneBurst) {
  GsmCaptureSettings settings;
  const GsmCapture capture = MakeGsmCapture(settings);
  const auto blockOwner = GsmBlock(capture, settings.sampleRateHz);
  const CJCArrayTD& block = *blockOwner;
  CJGSMRcvr rcvr;
  rcvr.SetNumTimeslots(0);
  RunToIdle(rcvr, block);
  const CJCArrayTD& span = rcvr.GetProcessedBlock();
  const int first = static_cast<int>(std::lround(span.GetTimeOrigin() * settings.sampleRateHz));
  EXPECT_LT(first + span.GetNumPoints() - 1, capture.burstFirstSample[1]);
  EXPECT_GE(first + span.GetNumPoints() - 1, capture.burstLastSample[0]);
}

// An uplink capture: bursts apart by quiet guards, whose noise buries the clock line over the
// span. The clock found again in the bursts demodulates the span: every symbol of the seven bursts
// is decided right, at 8 and 12 samples per symbol and 25 dB.
TEST(CJGSMRcvr, QuietGuardsFindTheClockInTheBursts) {
  for (const int sps : {8, 12}) {
    SCOPED_TRACE(sps);
    const GsmCaptureSettings settings = UplinkSettings(sps, 25.0);
    const GsmCapture capture = MakeGsmCapture(settings);
    CJGSMRcvr rcvr;
    ASSERT_NO_FATAL_FAILURE(DemodulateUplink(rcvr, capture, settings.sampleRateHz, 1e-3));

    const CJCArrayTD& span = rcvr.GetProcessedBlock();
    const int first = static_cast<int>(std::lround(span.GetTimeOrigin() * settings.sampleRateHz));
    const CJCArrayTD& ideal = rcvr.GetIdealSymbols();
    int wrong = 0;
    int compared = 0;
    for (int b = 0; b < 7; ++b) {
      // Each burst is found by its training signs, which begin on its symbol 62.
      const int expected =
          static_cast<int>(std::lround((capture.trainingSignSample[b] - first) / sps));
      const int training = FindTrainingSigns(ideal, GsmTrainingSigns(capture.tsc[b]), expected, 3);
      ASSERT_GE(training, 0) << "burst " << b;
      CompareBurst(ideal, training, capture, b, sps, wrong, compared);
    }
    EXPECT_GE(compared, 7 * kGsmBurstSymbols - 2);
    EXPECT_EQ(wrong, 0);
  }
}

// Uplink bursts from mobiles on clocks of their own, 0.6 to 1.8 % apart (farther than one burst's
// clock line is wide), the fourth burst 6 dB above the others at 30 dB. Only the search in the
// strongest burst finds a clock: over the span the noise of the quiet guards buries every line (as
// above); over the bursts alone each line comes from one burst while the modulation of all seven
// fills the spectrum around it, a seventh of its level beside one burst alone, below what the
// detector accepts; the strongest burst alone carries its line. That line is 0.05 to 0.1 % off the
// rate and would drift by half a symbol over the span: only its own burst is demodulated, every
// symbol right, and no decision of the other bursts is reported.
TEST(CJGSMRcvr, ClockOfTheStrongestBurstAloneDemodulatesThatBurstOnly) {
  constexpr int kStrongest = 3;
  for (const int sps : {8, 12}) {
    SCOPED_TRACE(sps);
    GsmCaptureSettings settings = UplinkSettings(sps, 30.0);
    settings.burstRateOffset = {0.006, -0.006, 0.012, 0.0, -0.012, 0.018, -0.018};
    settings.burstGainDb = {0.0, 0.0, 0.0, 6.0};
    const GsmCapture capture = MakeGsmCapture(settings);
    CJGSMRcvr rcvr;
    // One burst's line is coarser than the span's.
    ASSERT_NO_FATAL_FAILURE(DemodulateUplink(rcvr, capture, settings.sampleRateHz, 2e-3));

    // The burst from its rise to its fall: its symbols and no more than a timeslot.
    const CJCArrayTD& ideal = rcvr.GetIdealSymbols();
    EXPECT_GE(ideal.GetNumPoints(), kGsmBurstSymbols - 2);
    EXPECT_LE(ideal.GetNumPoints(), 156);
    const int training =
        FindTrainingSigns(ideal, GsmTrainingSigns(capture.tsc[kStrongest]), kGsmTrainingSignSymbol, 4);
    ASSERT_GE(training, 0);
    int wrong = 0;
    int compared = 0;
    CompareBurst(ideal, training, capture, kStrongest, sps, wrong, compared);
    EXPECT_GE(compared, kGsmBurstSymbols - 2);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(CJGSMRcvr, BuiltAtTheGsmSymbolRate) {
  EXPECT_DOUBLE_EQ(CJGSMRcvr().GetSymbolRate(), 13e6 / 48.0);
  EXPECT_EQ(CJGSMRcvr().GetNumTimeslots(), 7);
}

// A continuous run hands the receiver one block after another, each cut on its own: every one is
// measured as the first was.
TEST(CJGSMRcvr, MeasuresEveryBlockOfARun) {
  const GsmCapture capture = MakeGsmCapture(GsmCaptureSettings{});
  const auto block = GsmBlock(capture, 3.25e6);
  CJGSMRcvr rcvr;
  RunToIdle(rcvr, *block);
  const CJFSKMeasResults first = rcvr.GetFSKResults();
  ASSERT_TRUE(first.clockFound);
  for (int run = 1; run < 3; ++run) {
    RunToIdle(rcvr, *block);
    EXPECT_EQ(rcvr.GetFSKResults(), first) << run;
  }
}
