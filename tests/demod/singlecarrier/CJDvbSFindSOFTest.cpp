#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/CJDvbSFindSOF.h"
#include "demod/singlecarrier/CJDvbSFrameSOFGen.h"
#include "dsp/CJSymbol.h"
#include "support/AwgnSource.h"
#include "support/DvbPLFrameBuilder.h"
#include "support/ErrorExpectations.h"
#include "support/ShapedWaveform.h"

namespace {

constexpr double kDvbSFindSOFSymbolRate = 1.0e6;
constexpr int kSamplesPerSymbol = 2;
constexpr int kRollOffCode = 2;  // 0.25
constexpr double kRollOff = 0.25;

// A search set up for short frames of a payload type at the test's rates.
struct Search {
  CJDvbSFindSOF sof;

  explicit Search(int payloadType, int frameLength = DVB_FRAME_SHORT) {
    sof.SetSymbolRate(kDvbSFindSOFSymbolRate);
    sof.SetSymbolType(payloadType);
    sof.SetRollOffCode(kRollOffCode);
    sof.SetFrameLength(frameLength);
  }
  void Run(const CJCArrayTD& block) {
    sof.SetInput(&block);
    sof.Compute();
  }
};

// Phase difference wrapped into -180 .. 180 degrees.
double PhaseErrorDeg(double measured, double expected) {
  return std::remainder(measured - expected, 360.0);
}

}  // namespace

TEST(CJDvb, SlotsPerFrameByFrameLengthAndType) {
  struct Case {
    int frameLength;
    int symbolType;
    int slots;
  };
  const Case cases[] = {
      {DVB_FRAME_NORMAL, SYMBOL_QPSK, 360},   {DVB_FRAME_NORMAL, SYMBOL_8PSK, 240},
      {DVB_FRAME_NORMAL, SYMBOL_8PSK_ROTATED, 240}, {DVB_FRAME_NORMAL, SYMBOL_16APSK, 180},
      {DVB_FRAME_NORMAL, SYMBOL_16QAM, 180},  {DVB_FRAME_NORMAL, SYMBOL_32APSK, 144},
      {DVB_FRAME_NORMAL, SYMBOL_64APSK, 120}, {DVB_FRAME_NORMAL, SYMBOL_256APSK, 90},
      {DVB_FRAME_SHORT, SYMBOL_QPSK, 90},     {DVB_FRAME_SHORT, SYMBOL_8PSK, 60},
      {DVB_FRAME_SHORT, SYMBOL_8PSK_ROTATED, 60}, {DVB_FRAME_SHORT, SYMBOL_16APSK, 45},
      {DVB_FRAME_SHORT, SYMBOL_16QAM, 45},    {DVB_FRAME_SHORT, SYMBOL_32APSK, 36},
      {DVB_FRAME_MEDIUM, SYMBOL_BPSK, 360},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CJDvb::DvbsNumSlotsPerFrame(c.frameLength, c.symbolType), c.slots)
        << c.frameLength << " " << c.symbolType;
  }
  const std::string trail = "CJDvb::DvbsNumSlotsPerFrame\n";
  const std::string wrongType = "Unsupported symbol type for the frame length.";
  const auto slots = [](int frameLength, int type) {
    return [frameLength, type] { (void)CJDvb::DvbsNumSlotsPerFrame(frameLength, type); };
  };
  const ExpectedError refusals[] = {
      {"short 64-APSK", slots(DVB_FRAME_SHORT, SYMBOL_64APSK), 0, wrongType, trail},
      {"short 256-APSK", slots(DVB_FRAME_SHORT, SYMBOL_256APSK), 0, wrongType, trail},
      {"medium QPSK", slots(DVB_FRAME_MEDIUM, SYMBOL_QPSK), 0, wrongType, trail},
      {"normal BPSK", slots(DVB_FRAME_NORMAL, SYMBOL_BPSK), 0, wrongType, trail},
      {"normal pi/2-BPSK", slots(DVB_FRAME_NORMAL, SYMBOL_PI2_BPSK), 0, wrongType, trail},
      {"frame length 4", slots(4, SYMBOL_QPSK), 0, "Unsupported frame length.", trail},
      {"frame length 0", slots(0, SYMBOL_QPSK), 0, "Unsupported frame length.", trail},
  };
  ExpectErrors(refusals);
}

// The reference is the header's start of frame as the test kit shapes it: it matches a shaped
// copy of those 26 symbols almost perfectly, 26 symbols long at the output rate.
TEST(CJDvbSFrameSOFGen, MatchesTheShapedStartOfFrame) {
  CJDvbSFrameSOFGen generator;
  generator.SetSymbolRate(kDvbSFindSOFSymbolRate);
  generator.SetOutputSampleRate(3.0 * kDvbSFindSOFSymbolRate);
  generator.SetRollOffCode(kRollOffCode);
  generator.Compute();
  const CJCArrayTD& reference = generator.GetOutput();
  ASSERT_EQ(reference.GetNumPoints(), 78);
  EXPECT_DOUBLE_EQ(reference.GetSampleRate(), 3.0 * kDvbSFindSOFSymbolRate);

  std::vector<int> bits;
  for (int k = 25; k >= 0; --k) bits.push_back((DvbPLFrameBuilder::kStartOfFrame >> k) & 1);
  WaveformSettings shaping;
  shaping.samplesPerSymbol = 3.0;
  shaping.rollOff = kRollOff;
  const ShapedWaveform sof(shaping, DvbPLFrameBuilder::Pi2Bpsk(bits));
  std::complex<double> dot = 0.0;
  double referenceEnergy = 0.0;
  double sofEnergy = 0.0;
  for (int i = 0; i < reference.GetNumPoints(); ++i) {
    const CJComplex r = reference.GetData()[i];
    const CJComplex s = sof.block.GetData()[i];
    dot += std::complex<double>(s.re, s.im) * std::conj(std::complex<double>(r.re, r.im));
    referenceEnergy += r.MagSqr();
    sofEnergy += s.MagSqr();
  }
  const double coefficient = std::abs(dot) / std::sqrt(referenceEnergy * sofEnergy);
  EXPECT_GT(coefficient, 0.98);
  EXPECT_NEAR(std::arg(dot), 0.0, 0.01);

  const auto with = [&generator](double symbolRate, int code) {
    return [&generator, symbolRate, code] {
      generator.SetSymbolRate(symbolRate);
      generator.SetRollOffCode(code);
      generator.Compute();
    };
  };
  const std::string trail = "CJDvbSFrameSOFGen::Compute\n";
  const ExpectedError cases[] = {
      {"rate 0", with(0.0, 2), 0, "Invalid symbol rate.", trail},
      {"code 0", with(kDvbSFindSOFSymbolRate, 0), 0, "Invalid filter parameter.", trail},
      {"code 7", with(kDvbSFindSOFSymbolRate, 7), 0, "Invalid filter parameter.", trail},
  };
  ExpectErrors(cases);
}

// A block that holds a whole frame finds its start of frame wherever it begins in the first frame
// period: at 0 and 1, at the last start among the data slots' positions and the first after them,
// and at the last position of the real frame period, which the header slot and the pilot blocks
// make longer than the data slots.
TEST(CJDvbSFindSOF, FindsTheFrameStartAtEveryPositionOfAFramePeriod) {
  constexpr double kCarrierPhaseDeg = 37.0;
  for (const bool pilots : {false, true}) {
    const DvbPLFrameBuilder frame({SYMBOL_QPSK, true, pilots, 3});
    const int window = frame.GetDataSlots() * 90 * kSamplesPerSymbol;
    const int period = frame.GetFrameSymbols() * kSamplesPerSymbol;
    ASSERT_EQ(frame.GetFrameSymbols(), 90 + 90 * 90 + (pilots ? 5 * 36 : 0));
    for (const int start : {0, 1, window - 1, window, period - 1}) {
      SCOPED_TRACE(testing::Message() << (pilots ? "pilots" : "no pilots") << ", start " << start);
      WaveformSettings shaping;
      shaping.rollOff = kRollOff;
      shaping.carrierPhaseDeg = kCarrierPhaseDeg;
      shaping.esNodB = 25.0;
      shaping.amplitude = 0.3;
      shaping.seed = 40u + static_cast<unsigned>(start);
      const ShapedWaveform block = frame.MakeBlock(start, kSamplesPerSymbol, shaping, 40);
      Search search(SYMBOL_QPSK);
      search.Run(block.block);
      ASSERT_TRUE(search.sof.IsFound());
      EXPECT_EQ(search.sof.GetFrameStart(), start);
      EXPECT_LE(std::fabs(PhaseErrorDeg(search.sof.GetPhase(), kCarrierPhaseDeg)), 2.5);
      EXPECT_EQ(search.sof.GetCorrelation().GetNumPoints(),
                block.block.GetNumPoints() - search.sof.GetReference().GetNumPoints() + 1);
    }
  }
}

TEST(CJDvbSFindSOF, NoiseAtFiveDecibelsHidesTheFrame) {
  for (const bool pilots : {false, true}) {
    SCOPED_TRACE(pilots ? "pilots" : "no pilots");
    const DvbPLFrameBuilder frame({SYMBOL_8PSK, true, pilots, 9});
    WaveformSettings shaping;
    shaping.rollOff = kRollOff;
    shaping.esNodB = 5.0;
    shaping.seed = pilots ? 5 : 6;
    const ShapedWaveform block = frame.MakeBlock(1234, kSamplesPerSymbol, shaping, 40);
    Search search(SYMBOL_8PSK);
    search.Run(block.block);
    EXPECT_FALSE(search.sof.IsFound());
    EXPECT_EQ(search.sof.GetFrameStart(), 0);
  }
}

// Copies of the reference itself in a faint noise floor: the strongest start in the window wins and
// one beyond it is not looked for; without one in the window the search goes on over the header
// slot and pilot blocks of the frame period, and no further.
TEST(CJDvbSFindSOF, WindowFirstThenTheRestOfTheFramePeriod) {
  Search search(SYMBOL_QPSK);
  CJCArrayTD probe(8000);
  probe.SetSampleRate(kDvbSFindSOFSymbolRate * kSamplesPerSymbol);
  search.Run(probe);  // builds the reference for these rates
  const CJCArrayTD& reference = search.sof.GetReference();
  const int window = 90 * 90 * kSamplesPerSymbol;
  const int extension = (90 + 5 * 36) * kSamplesPerSymbol;

  struct Copy {
    int at;
    float wobble;  // an alternating disturbance that lowers the coefficient below 1
  };
  const auto blockWith = [&](std::initializer_list<Copy> copies) {
    auto block = std::make_unique<CJCArrayTD>(window + extension + 200);
    block->SetSampleRate(kDvbSFindSOFSymbolRate * kSamplesPerSymbol);
    AwgnSource floor(8);
    for (CJComplex& v : block->GetSpan()) v = floor.Next(1e-6);
    for (const Copy& c : copies) {
      for (int i = 0; i < reference.GetNumPoints(); ++i) {
        const CJComplex r = reference.GetData()[i];
        block->GetData()[c.at + i] += CJComplex(r.re + (i % 2 == 0 ? c.wobble : -c.wobble), r.im);
      }
    }
    return block;
  };
  struct Case {
    const char* what;
    std::initializer_list<Copy> copies;
    int expectedStart;  // -1: not found
  };
  const Case cases[] = {
      {"weaker in the window, stronger beyond", {{300, 0.05f}, {window + 100, 0.0f}}, 300},
      {"strongest in the window", {{300, 0.05f}, {900, 0.0f}, {window + 100, 0.0f}}, 900},
      {"only beyond the window", {{window + 100, 0.0f}}, window + 100},
      {"last position of the period", {{window + extension - 1, 0.0f}}, window + extension - 1},
      {"beyond the frame period", {{window + extension, 0.0f}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CJCArrayTD> block = blockWith(c.copies);
    search.Run(*block);
    EXPECT_EQ(search.sof.IsFound(), c.expectedStart >= 0);
    EXPECT_EQ(search.sof.GetFrameStart(), std::max(c.expectedStart, 0));
  }
}

// The reference follows the roll-off and the rates, within 1 Hz.
TEST(CJDvbSFindSOF, ReferenceIsRebuiltOnlyForRealChanges) {
  Search search(SYMBOL_QPSK);
  CJCArrayTD block(4000);
  block.SetSampleRate(kDvbSFindSOFSymbolRate * kSamplesPerSymbol);
  search.Run(block);
  const std::vector<CJComplex> first(search.sof.GetReference().GetData(),
                                     search.sof.GetReference().GetData() + 52);
  const auto same = [&] {
    for (int i = 0; i < 52; ++i) {
      if (!(search.sof.GetReference().GetData()[i] == first[static_cast<std::size_t>(i)])) return false;
    }
    return true;
  };
  search.sof.SetSymbolRate(kDvbSFindSOFSymbolRate + 0.5);
  search.Run(block);
  EXPECT_TRUE(same());
  search.sof.SetRollOffCode(3);
  search.Run(block);
  EXPECT_FALSE(same());
  search.sof.SetRollOffCode(kRollOffCode);
  search.sof.SetSymbolRate(kDvbSFindSOFSymbolRate);
  search.Run(block);
  EXPECT_TRUE(same());
  search.sof.SetSymbolRate(kDvbSFindSOFSymbolRate + 2.0);
  search.Run(block);
  EXPECT_FALSE(same());
}

TEST(CJDvbSFindSOF, BadSettingsAndShortBlocksAreRefused) {
  CJCArrayTD block(1000);
  block.SetSampleRate(2.0e6);
  CJCArrayTD noRate(1000);
  CJCArrayTD shortBlock(40);
  shortBlock.SetSampleRate(2.0e6);
  Search search(SYMBOL_QPSK);
  const auto run = [&search](const CJCArrayTD* input, double symbolRate, int type, int frameLength) {
    return [&search, input, symbolRate, type, frameLength] {
      search.sof.SetInput(input);
      search.sof.SetSymbolRate(symbolRate);
      search.sof.SetSymbolType(type);
      search.sof.SetFrameLength(frameLength);
      search.sof.Compute();
    };
  };
  const std::string trail = "CJDvbSFindSOF::Compute\n";
  const ExpectedError cases[] = {
      {"null", run(nullptr, 1e6, 2, 1), 0, "Null pointer to input data.", trail},
      {"no rate", run(&noRate, 1e6, 2, 1), 0, "Invalid input sample rate.", trail},
      {"symbol rate", run(&block, 0.0, 2, 1), 0, "Invalid symbol rate.", trail},
      {"pi/2-BPSK", run(&block, 1e6, SYMBOL_PI2_BPSK, 1), 0, "Unsupported symbol type.", trail},
      {"BPSK", run(&block, 1e6, SYMBOL_BPSK, 1), 0, "Unsupported symbol type.", trail},
      {"frame length 4", run(&block, 1e6, 2, 4), 0, "Unsupported frame length.", trail},
      {"medium QPSK", run(&block, 1e6, 2, DVB_FRAME_MEDIUM), 0,
       "Unsupported symbol type for the frame length.", "CJDvb::DvbsNumSlotsPerFrame\n" + trail},
      {"short 64-APSK", run(&block, 1e6, SYMBOL_64APSK, DVB_FRAME_SHORT), 0,
       "Unsupported symbol type for the frame length.", "CJDvb::DvbsNumSlotsPerFrame\n" + trail},
      {"shorter than the reference", run(&shortBlock, 1e6, 2, 1), 0, CJDvbSFindSOF::kBlockShorterThanSOFMessage, trail},
      // 2 million samples a symbol: a reference of 52 million samples, refused before it is made.
      {"a rate far below the block's", run(&block, 1.0, 2, 1), 0, CJDvbSFindSOF::kBlockShorterThanSOFMessage, trail},
  };
  ExpectErrors(cases);
  EXPECT_FALSE(search.sof.IsFound());

  CJCArrayTD empty;
  search.sof.SetInput(&empty);
  search.sof.SetFrameLength(DVB_FRAME_NORMAL);
  search.sof.Compute();
  EXPECT_FALSE(search.sof.IsFound());
}

namespace {

// A block of silence holding, at each given lag, the reference mixed with a part orthogonal to it
// so that the correlation coefficient there has the given magnitude.
using Peaks = std::initializer_list<std::pair<int, double>>;  // lag, coefficient magnitude

std::unique_ptr<CJCArrayTD> BlockWithCoefficients(const CJCArrayTD& reference, Peaks peaks,
                                                  int length) {
  const int r = reference.GetNumPoints();
  std::vector<std::complex<double>> ref(static_cast<std::size_t>(r));
  double energy = 0.0;
  for (int i = 0; i < r; ++i) {
    ref[static_cast<std::size_t>(i)] = {reference.GetData()[i].re, reference.GetData()[i].im};
    energy += std::norm(ref[static_cast<std::size_t>(i)]);
  }
  // A disturbance of the reference's energy with no projection on it.
  AwgnSource source(17);
  std::vector<std::complex<double>> other(static_cast<std::size_t>(r));
  std::complex<double> projection = 0.0;
  for (int i = 0; i < r; ++i) {
    const CJComplex v = source.Next(1.0);
    other[static_cast<std::size_t>(i)] = {v.re, v.im};
    projection += other[static_cast<std::size_t>(i)] * std::conj(ref[static_cast<std::size_t>(i)]);
  }
  double otherEnergy = 0.0;
  for (int i = 0; i < r; ++i) {
    auto& o = other[static_cast<std::size_t>(i)];
    o -= projection / energy * ref[static_cast<std::size_t>(i)];
    otherEnergy += std::norm(o);
  }
  auto block = std::make_unique<CJCArrayTD>(length);
  block->SetSampleRate(kDvbSFindSOFSymbolRate * kSamplesPerSymbol);
  for (const auto& [at, magnitude] : peaks) {
    const double along = magnitude;
    const double across = std::sqrt((1.0 - magnitude * magnitude) * energy / otherEnergy);
    for (int i = 0; i < r; ++i) {
      const std::complex<double> v = along * ref[static_cast<std::size_t>(i)] +
                                     across * other[static_cast<std::size_t>(i)];
      block->GetData()[at + i] =
          CJComplex(static_cast<float>(v.real()), static_cast<float>(v.imag()));
    }
  }
  return block;
}

}  // namespace

// The start counts from a coefficient of 0.9: 0.89 finds nothing, 0.9 finds it; of two equal
// peaks the earlier is the start.
TEST(CJDvbSFindSOF, ThresholdAndTheEarlierOfEqualPeaks) {
  Search search(SYMBOL_QPSK);
  CJCArrayTD probe(8000);
  probe.SetSampleRate(kDvbSFindSOFSymbolRate * kSamplesPerSymbol);
  search.Run(probe);  // builds the reference for these rates
  const int r = search.sof.GetReference().GetNumPoints();
  // As the search sees it: the float magnitude of the coefficient.
  const auto magnitudeAt = [&](int lag) {
    float magnitude = 0.0f;
    CJArrayMath::Magnitude(search.sof.GetCorrelation().GetData() + lag, &magnitude, 1);
    return magnitude;
  };
  // The correlation rounds a built coefficient of exactly 0.9 a little below the float 0.9f; half a
  // millionth above it stays at the threshold within what the check below can tell apart.
  constexpr double kAtThreshold = 0.9 + 5e-7;
  struct Case {
    const char* what;
    Peaks peaks;
    int expectedStart;  // -1: not found
  };
  const Case cases[] = {
      {"0.89", {{500, 0.89}}, -1},
      {"0.9", {{500, kAtThreshold}}, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto block = BlockWithCoefficients(search.sof.GetReference(), c.peaks, 8000);
    search.Run(*block);
    for (const auto& [at, magnitude] : c.peaks) EXPECT_NEAR(magnitudeAt(at), magnitude, 1e-6);
    EXPECT_EQ(search.sof.IsFound(), c.expectedStart >= 0);
    EXPECT_EQ(search.sof.GetFrameStart(), std::max(c.expectedStart, 0));
  }
  // Two peaks built equal round to one float only where the correlation's blocks treat them alike:
  // take the first later position where they do, so that only their order decides.
  int later = -1;
  for (int candidate = 700 + 2 * r; candidate < 700 + 2 * r + 64 && later < 0; ++candidate) {
    search.Run(
        *BlockWithCoefficients(search.sof.GetReference(), {{700, 0.95}, {candidate, 0.95}}, 8000));
    if (magnitudeAt(700) == magnitudeAt(candidate)) later = candidate;
  }
  ASSERT_GE(later, 0) << "no pair of equal peaks";
  EXPECT_TRUE(search.sof.IsFound());
  EXPECT_EQ(search.sof.GetFrameStart(), 700);
}
