// The spectrum window: the averaged spectrum of a tone in dBm with its marker and notations, power in
// band with its blocks and read-outs (band powers of coloured noise against numpy), the dialogs'
// answers, the marker keys, averaging resets and errors that keep the picture.
#include "plots/CWPlotSAWndwAlt.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "plots/CWACPRResultsWndw.h"
#include "plots/CWColors.h"
#include "plots/CWRecordingSurface.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/AwgnSource.h"
#include "support/PythonReference.h"
#include "support/RecordingWindowPort.h"

namespace {

// With 100000 points at 10 MHz a block lasts 10 ms, so a tone at a multiple of 100 Hz runs through
// whole cycles.
constexpr double kSampleRateHz = 10e6;
constexpr int kNumPoints = 100000;

CJSnapshot<CJCArrayTD> SpectrumTestBlock(const std::vector<CJComplex>& points, double sampleRateHz = kSampleRateHz) {
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), sampleRateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

// An amplitude of 1 reads as 10 dBm in this window and 0.1 as -10 dBm. The phase is worked out
// from i in double for each point, so no error builds up along the block.
std::vector<CJComplex> Tone(double frequencyHz, double amplitude = 1.0) {
  std::vector<CJComplex> points(kNumPoints);
  for (int i = 0; i < kNumPoints; ++i) {
    const double phase = 2.0 * std::numbers::pi * frequencyHz * i / kSampleRateHz;
    points[static_cast<std::size_t>(i)] = {static_cast<float>(amplitude * std::cos(phase)),
                                           static_cast<float>(amplitude * std::sin(phase))};
  }
  return points;
}

// Tones every 300 kHz from -4.5 MHz with seeded amplitudes and phases, each a whole number of
// cycles in the block, so that numpy's transform of the block holds each tone in one bin.
std::vector<CJComplex> ToneComb() {
  // The seed makes the comb the same on each run. The 31 tones end at -4.5 + 30 x 0.3 = +4.5 MHz,
  // and 300 kHz makes 3000 cycles in 10 ms. Summing in double rounds each point to float once, not
  // 31 times.
  std::mt19937 generator(50);
  std::uniform_real_distribution<double> amplitude(0.05, 1.0);
  std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
  std::vector<std::complex<double>> sum(kNumPoints);
  for (int k = 0; k < 31; ++k) {
    const double frequencyHz = -4.5e6 + 300e3 * k;
    const double a = amplitude(generator);
    const double p = phase(generator);
    for (int i = 0; i < kNumPoints; ++i) {
      sum[static_cast<std::size_t>(i)] += std::polar(a, 2.0 * std::numbers::pi * frequencyHz * i / kSampleRateHz + p);
    }
  }
  std::vector<CJComplex> points(kNumPoints);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    points[i] = {static_cast<float>(sum[i].real()), static_cast<float>(sum[i].imag())};
  }
  return points;
}

CJPiBMeasBand Band(bool on, double offsetHz, double bandwidthHz) {
  CJPiBMeasBand band;
  band.on = on;
  band.offsetHz = offsetHz;
  band.bandwidthHz = bandwidthHz;
  return band;
}

CWPlotSAWndwAlt::PiBSettings PiB(bool on, const CJPiBMeasBand& band1, const CJPiBMeasBand& band2) {
  CWPlotSAWndwAlt::PiBSettings settings;
  settings.on = on;
  settings.bands.SetSize(2);
  settings.bands.SetItem(0, &band1);
  settings.bands.SetItem(1, &band2);
  return settings;
}

// reported_ is declared first, so it is already there when the window is built and started, and it
// outlasts the window.
class SpectrumWindow : public ::testing::Test {
 protected:
  SpectrumWindow() { window_.Start(); }

  // One block takes three steps in this order: the spectrum is computed from the stored block, and
  // the picture is drawn from the spectrum.
  void Feed(const std::vector<CJComplex>& points) {
    window_.SetData(SpectrumTestBlock(points));
    window_.ComputeSpectrum();
    window_.DrawPlot();
  }
  // The texts that a drawing of the plot writes.
  std::vector<CWRecordedText> DrawnTexts() {
    CWRecordingSurface surface;
    window_.DrawAll(surface, false);
    return surface.CallsOf<CWRecordedText>();
  }
  static bool HasText(const std::vector<CWRecordedText>& texts, const std::string& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const CWRecordedText& t) { return t.text == text; });
  }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
  CWPlotSAWndwAlt window_{GetWindowTableEntry(WindowId::InputSpectrum), port_};
};

TEST_F(SpectrumWindow, ToneReadsTenDBmAtTheSnappedMarkerWithRBWAndSpanNotations) {
  window_.markerOn = true;
  // The 501 points over 10 MHz lie 20 kHz apart. 1.004 MHz falls between points 300 and 301, and
  // the marker snaps to the nearer, -5 + 300 x 0.02 = 1 MHz, where the tone stands.
  window_.markerX = 1.004e6;
  Feed(Tone(1e6));
  const CJFArrayFD& spectrum = *window_.GetSpectrum();
  EXPECT_EQ(spectrum.GetNumPoints(), 501);
  EXPECT_TRUE(window_.markerOn);
  EXPECT_NEAR(window_.markerX, 1e6, 1e-3);
  EXPECT_NEAR(window_.markerY, 10.0, 0.05);
  EXPECT_EQ(window_.GetTopLeftNotation(), "RBW|25.0|kHz");
  EXPECT_EQ(window_.GetBottomLeftNotation(), "Span|10.00|MHz");
  EXPECT_EQ(window_.xAxisType, AXIS_TYPE::Frequency);
  EXPECT_EQ(window_.yAxisType, AXIS_TYPE::MagnitudedBm);
  EXPECT_EQ(window_.yMin, -80.0);
  EXPECT_EQ(window_.yMax, 20.0);
  EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), 501);
  // The dBm array is written in place from block to block.
  const float* storage = spectrum.GetData();
  Feed(Tone(2e6));
  // The same address after a second block shows that the array was reused, so a pointer kept from
  // before now leads to the newer values.
  EXPECT_EQ(window_.GetSpectrum()->GetData(), storage);
  // No block, or one without points (a receiver that processed nothing), empties the window: the next
  // computation and drawing show nothing, not the last block's spectrum.
  for (CJSnapshot<CJCArrayTD> empty : {CJSnapshot<CJCArrayTD>(), MakeSnapshot(std::make_unique<CJCArrayTD>())}) {
    // A tone goes in first on both passes, so that there is a spectrum to lose.
    Feed(Tone(1e6));
    window_.SetData(std::move(empty));
    window_.ComputeSpectrum();
    window_.DrawPlot();
    EXPECT_EQ(window_.GetSpectrum(), nullptr);
    EXPECT_FALSE(window_.hasData);
  }
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

TEST_F(SpectrumWindow, NotationsTakeTheLargerUnitFromItsThresholdOn) {
  struct Case {
    double sampleRateHz;  // the span; the automatic RBW is a 400th of it
    const char* rbw;
    const char* span;
  };
  // The first span sits exactly on a threshold: 1000 Hz already reads as 1.00 kHz, while its RBW,
  // 1000 / 400 = 2.5, stays in Hz. For 12.5 Hz the RBW is 0.03125, shown as 0.031.
  const Case cases[] = {{1e3, "RBW|2.5|Hz", "Span|1.00|kHz"},
                        {12.5, "RBW|0.031|Hz", "Span|12.50|Hz"},
                        {1e6, "RBW|2.5|kHz", "Span|1.00|MHz"},
                        {1e9, "RBW|2.5|MHz", "Span|1.00|GHz"}};
  for (const Case& c : cases) {
    const std::vector<CJComplex> points(8000, CJComplex{1.0F, 0.0F});
    window_.SetData(SpectrumTestBlock(points, c.sampleRateHz));
    window_.ComputeSpectrum();
    window_.DrawPlot();
    EXPECT_EQ(window_.GetTopLeftNotation(), c.rbw) << c.sampleRateHz;
    EXPECT_EQ(window_.GetBottomLeftNotation(), c.span) << c.sampleRateHz;
  }
}

TEST_F(SpectrumWindow, PowerInBandReadsTheToneAndDeltaNeedsBothBands) {
  Feed(Tone(1e6));
  // Band 1 reaches from 0.9 to 1.1 MHz and holds the tone. Band 2 is off: its centre and bandwidth
  // are still written, but without a power line, and there is no Delta.
  window_.ApplyPiBSettings(PiB(true, Band(true, 1e6, 200e3), Band(false, 0.0, 1e6)));
  ASSERT_TRUE(window_.IsPiBOn());
  const CJPiBMeasBand& band1 = window_.GetPiBBands().GetItem(0);
  ASSERT_TRUE(band1.valid);
  EXPECT_NEAR(band1.powerdBm, 10.0F, 0.1F);
  EXPECT_EQ(window_.PiBLines(0), (std::vector<std::string>{"CF 1.000000 MHz", "BW 200.0000 kHz", "10.0 dBm"}));
  EXPECT_EQ(window_.PiBLines(1), (std::vector<std::string>{"CF 0.000 kHz", "BW 1.0000 MHz"}));
  EXPECT_EQ(window_.margins.bottom, 76);
  EXPECT_EQ(window_.plotArea.bottom, window_.drawRect.bottom - 76);
  EXPECT_FALSE(HasText(DrawnTexts(), "Delta"));

  // The second tone has a tenth of the amplitude, so it lies 20 dB lower, and Delta reads 10 -
  // (-10) = 20.0 dB.
  std::vector<CJComplex> twoTones = Tone(1e6);
  const std::vector<CJComplex> weak = Tone(-500e3, 0.1);
  for (std::size_t i = 0; i < twoTones.size(); ++i) {
    twoTones[i] = {twoTones[i].re + weak[i].re, twoTones[i].im + weak[i].im};
  }
  Feed(twoTones);
  window_.ApplyPiBSettings(PiB(true, Band(true, 1e6, 200e3), Band(true, -500e3, 100e3)));
  EXPECT_EQ(window_.PiBLines(1), (std::vector<std::string>{"CF -500.000 kHz", "BW 100.0000 kHz", "-10.0 dBm"}));
  const auto texts = DrawnTexts();
  EXPECT_TRUE(HasText(texts, "Delta"));
  EXPECT_TRUE(HasText(texts, "20.0 dB"));

  // Switching the measurement off wins over bands that are on: the blocks go and the bottom margin
  // is given back.
  window_.ApplyPiBSettings(PiB(false, Band(true, 1e6, 200e3), Band(true, -500e3, 100e3)));
  EXPECT_FALSE(window_.IsPiBOn());
  EXPECT_EQ(window_.blocks.GetCount(), 0);
  // -1 takes the default margin at the drawing that follows.
  EXPECT_EQ(window_.plotArea.bottom, window_.drawRect.bottom - window_.defaultMargins.bottom);
  EXPECT_FALSE(HasText(DrawnTexts(), "BW 200.0000 kHz"));
}

TEST_F(SpectrumWindow, BandPowersOfAToneCombMatchNumpy) {
  // The settings go in before the data, so Feed itself measures the bands. Band 1, -3.5 to -2.5
  // MHz, holds the tones at -3.3, -3.0 and -2.7; band 2, -0.15 to 1.65 MHz, holds the six from 0
  // to 1.5. The edges keep at least 100 kHz from the nearest tone, four times the 25 kHz RBW, so
  // little of a tone spreads across them.
  const std::vector<CJComplex> comb = ToneComb();
  // Band edges lie midway between tones.
  window_.ApplyPiBSettings(PiB(true, Band(true, -3e6, 1e6), Band(true, 0.75e6, 1.8e6)));
  Feed(comb);
  PythonReference reference;
  reference.SetInput("x", comb);
  reference.SetScalar("fs", kSampleRateHz);
  // A tone of amplitude a has |X| / n = a in its bin. Dividing the power by 100 makes amplitude 1
  // equal to 0.01 W, which is -20 dBW, or 10 dBm after the + 30. The bands are half open, which
  // changes nothing with no tone on an edge.
  reference.Run(
      "X = np.fft.fftshift(np.fft.fft(x)); f = np.fft.fftshift(np.fft.fftfreq(len(x), 1 / fs))\n"
      "p = np.abs(X) ** 2 / len(x) ** 2 / 100\n"
      "band = lambda c, bw: 10 * np.log10(p[(f >= c - bw / 2) & (f < c + bw / 2)].sum()) + 30\n"
      "emit('dBm', np.array([band(-3e6, 1e6), band(0.75e6, 1.8e6)]))");
  const std::vector<double> expected = reference.GetReal("dBm");
  EXPECT_NEAR(window_.GetPiBBands().GetItem(0).powerdBm, expected[0], 0.05);
  EXPECT_NEAR(window_.GetPiBBands().GetItem(1).powerdBm, expected[1], 0.05);
}

TEST_F(SpectrumWindow, BlocksLieBehindTheTraceAndReadOutsStandOnTheirBaselines) {
  Feed(Tone(1e6));
  window_.ApplyPiBSettings(PiB(true, Band(true, 1e6, 200e3), Band(true, -2e6, 1e6)));
  CWRecordingSurface surface;
  window_.DrawAll(surface, false);
  const std::vector<CWDrawCall>& calls = surface.Calls();
  std::vector<std::size_t> hatchAt;
  std::size_t traceAt = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (std::holds_alternative<CWRecordedHatch>(calls[i])) hatchAt.push_back(i);
    // The trace is told from other lines by its yellow pen and by having more than two points,
    // which leaves out single straight lines. Places in the list of calls show what covers what,
    // as later calls are drawn over earlier ones. Should no trace be found, traceAt stays 0 and
    // the comparison fails.
    if (const auto* line = std::get_if<CWRecordedPolyline>(&calls[i]);
        line != nullptr && line->pen.color == CWColors::GetRGBColor(COLOR_YELLOW) && line->points.size() > 2) {
      traceAt = i;
    }
  }
  ASSERT_EQ(hatchAt.size(), 2U);
  EXPECT_GT(traceAt, hatchAt[1]);
  const auto hatches = surface.CallsOf<CWRecordedHatch>();
  const struct {
    double start;
    double stop;
    int color;
  } expected[] = {{0.9e6, 1.1e6, COLOR_DARK_GREEN}, {-2.5e6, -1.5e6, COLOR_BROWN}};
  for (std::size_t i = 0; i < 2; ++i) {
    const CWPoint from = window_.ValueToPixelClamped(expected[i].start, window_.yMin);
    const CWPoint to = window_.ValueToPixelClamped(expected[i].stop, window_.yMax);
    EXPECT_EQ(hatches[i].rect, (CJRect{from.x, window_.plotArea.top, to.x, window_.plotArea.bottom})) << i;
    EXPECT_EQ(hatches[i].hatch, CWHatch::DiagonalCross);
    EXPECT_EQ(hatches[i].color, CWColors::GetRGBColor(expected[i].color));
  }
  const int bottom = window_.drawRect.bottom;
  const CWTextAlign left{CWHAlign::Left, CWVAlign::Baseline};
  const CWTextAlign right{CWHAlign::Right, CWVAlign::Baseline};
  const CWTextAlign centred{CWHAlign::Center, CWVAlign::Baseline};
  const CWColorRef green = CWColors::GetRGBColor(COLOR_GREEN);
  const CWColorRef orange = CWColors::GetRGBColor(COLOR_ORANGE);
  const CWColorRef red = CWColors::GetRGBColor(COLOR_RED);
  const int middle = (window_.plotArea.left + window_.plotArea.right) / 2;
  const std::vector<CWRecordedText> texts = surface.CallsOf<CWRecordedText>();
  const std::vector<CWRecordedText> readOuts(texts.end() - 8, texts.end());
  const auto lines1 = window_.PiBLines(0);
  const auto lines2 = window_.PiBLines(1);
  // The last eight texts are three lines for each band and two for Delta. Baselines are 12 pixels
  // apart, counted up from 4 above the bottom, and Delta uses the lower two. Its value is taken
  // from the recording, so it is checked here for place, font, alignment and colour but not for
  // its number.
  const std::vector<CWRecordedText> wanted{
      {{window_.plotArea.left, bottom - 28}, lines1[0], window_.textFont, left, green},
      {{window_.plotArea.left, bottom - 16}, lines1[1], window_.textFont, left, green},
      {{window_.plotArea.left, bottom - 4}, lines1[2], window_.textFont, left, green},
      {{window_.plotArea.right, bottom - 28}, lines2[0], window_.textFont, right, orange},
      {{window_.plotArea.right, bottom - 16}, lines2[1], window_.textFont, right, orange},
      {{window_.plotArea.right, bottom - 4}, lines2[2], window_.textFont, right, orange},
      {{middle, bottom - 16}, "Delta", window_.textFont, centred, red},
      {{middle, bottom - 4}, readOuts[7].text, window_.textFont, centred, red},
  };
  EXPECT_EQ(readOuts, wanted);
}

TEST_F(SpectrumWindow, MarkerKeysClampAndANewSpectrumOutsideSwitchesTheMarkerOff) {
  EXPECT_FALSE(window_.OnKeyDown(CWPlotKey::LeftArrow));  // marker off: the key goes on
  Feed(Tone(1e6));
  window_.markerOn = true;
  // Setting the member does no snapping. Switching the marker off and on again does: -4.995 MHz
  // lies 5 kHz from the first point, -5 MHz, and goes there.
  window_.markerX = -4.995e6;
  window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
  window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
  ASSERT_TRUE(window_.markerOn);
  ASSERT_TRUE(window_.IsCommandChecked(PLOT_CMD_MARKER_ON_OFF));
  EXPECT_EQ(window_.markerX, -5e6);
  // At the first point the key leaves the marker where it is but still counts as handled. The same
  // holds at the last point, and for a key that moves nothing.
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::LeftArrow));
  EXPECT_EQ(window_.markerX, -5e6);
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));
  EXPECT_NEAR(window_.markerX, -5e6 + 20e3, 1e-6);
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::Other));
  EXPECT_NEAR(window_.markerX, -5e6 + 20e3, 1e-6);
  window_.markerX = 5e6;
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));
  EXPECT_EQ(window_.markerX, 5e6);
  EXPECT_EQ(window_.markerY, window_.GetSpectrum()->GetData()[500]);

  // The marker stands at 5 MHz, outside the new 0.5 to 1.5 MHz. It is switched off rather than
  // moved to the nearest point, and the command loses its check mark.
  CJSpectrumSettings narrow = window_.GetSpectrumSettings();
  narrow.autoFreqLimitsOn = false;
  narrow.startFreq = 0.5e6;
  narrow.stopFreq = 1.5e6;
  window_.ApplySpectrumSettings(narrow);
  EXPECT_FALSE(window_.markerOn);
  EXPECT_FALSE(window_.IsCommandChecked(PLOT_CMD_MARKER_ON_OFF));
}

TEST_F(SpectrumWindow, ResetRestartsAveragesOnlyOfMeasurementsThatAreOn) {
  CJPiBMeasBand averaged = Band(true, 1e6, 200e3);
  averaged.averagingOn = true;
  averaged.averagingFactor = 10;
  window_.ApplyPiBSettings(PiB(true, averaged, averaged));
  const std::vector<CJComplex> tone = Tone(1e6);
  for (int i = 0; i < 3; ++i) Feed(tone);
  EXPECT_EQ(window_.GetPiBBands().GetItem(0).averageCount, 3);
  // After the reset the next block counts as the first, so the count is 1 and not 4.
  window_.HandleCommand(SA_CMD_RESET_AVERAGING);
  Feed(tone);
  EXPECT_EQ(window_.GetPiBBands().GetItem(0).averageCount, 1);
  EXPECT_EQ(window_.GetPiBBands().GetItem(1).averageCount, 1);

  // This makes the count 2. With the measurement off the reset must pass it by, and applying the
  // settings must keep it too, or the last check would not find 2.
  Feed(tone);
  window_.ApplyPiBSettings(PiB(false, averaged, averaged));
  window_.HandleCommand(SA_CMD_RESET_AVERAGING);
  EXPECT_EQ(window_.GetPiBBands().GetItem(0).averageCount, 2);
}

TEST_F(SpectrumWindow, SpectrumSettingsAreTakenBackAndAFailureKeepsThePicture) {
  Feed(Tone(1e6));
  CJSpectrumSettings settings = window_.GetSpectrumSettings();
  EXPECT_TRUE(settings.autoFreqLimitsOn);
  EXPECT_FALSE(settings.autoNumFreqsOn);
  EXPECT_EQ(settings.numFreqs, 501);
  EXPECT_TRUE(settings.autoNumAvgsOn);
  settings.numFreqs = 2001;
  window_.ApplySpectrumSettings(settings);
  EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), 2001);
  const QImage frame = *port_.Latest().frame;

  // A manual RBW of 0 is an error in this window. It does not reach the caller as an exception but
  // arrives as a reported error with ComputeSpectrum in its call stack, while the dataset and the
  // frame stay as they were.
  settings.autoRBWOn = false;
  settings.rbw = 0.0;
  window_.ApplySpectrumSettings(settings);
  const std::vector<CJError> errors = reported_.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid resolution bandwidth.");
  EXPECT_NE(errors[0].GetCallStack().find("CWPlotSAWndwAlt::ComputeSpectrum"), std::string::npos);
  EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), 2001);
  EXPECT_EQ(*port_.Latest().frame, frame);
}

// Records the band sets that the window hands on.
class ACPRRecordingSpectrumWindow final : public CWPlotSAWndwAlt {
 public:
  using CWPlotSAWndwAlt::CWPlotSAWndwAlt;
  // One entry for each band set handed on, in order of arrival. Tests clear it before the step
  // whose results they count.
  std::vector<CJACPRMeasBands> results;

 protected:
  void NewACPRResult(const CJACPRMeasBands& bands) override { results.push_back(bands); }
};

// The list gets its full number of sets whatever is passed; places not filled keep a default set,
// which is not active. The caller must not pass more than kNumACPRSets.
CJACPRMeasBandsList ACPRSets(const std::vector<CJACPRMeasBands>& sets) {
  CJACPRMeasBandsList list;
  list.SetSize(CWPlotSAWndwAlt::kNumACPRSets);
  for (std::size_t i = 0; i < sets.size(); ++i) list.SetItem(static_cast<int>(i), &sets[i]);
  return list;
}

// The bandwidths of the centre, adjacent and extra bands keep their defaults, which the expected
// blocks show as 1 MHz, 1 MHz and 100 kHz.
CJACPRMeasBands ACPRSet(bool active, bool relative) {
  CJACPRMeasBands bands;
  bands.active = active;
  bands.relativeToCenter = relative;
  bands.centerOffsetHz = 1e6;
  bands.adjOffsetHz = 2e6;
  bands.adj2On = true;
  bands.adj2OffsetHz = 3e6;
  bands.adj2BWHz = 5e5;
  bands.extraOn = true;
  bands.extraOffsetHz = 4e6;
  return bands;
}

class SpectrumWindowACPR : public ::testing::Test {
 protected:
  SpectrumWindowACPR() { window_.Start(); }
  void Feed(const std::vector<CJComplex>& points) {
    window_.SetData(SpectrumTestBlock(points));
    window_.ComputeSpectrum();
  }
  // Each block as {start, stop, colour, hatch}.
  std::vector<std::vector<double>> Blocks() const {
    std::vector<std::vector<double>> found;
    for (int i = 0; i < window_.blocks.GetCount(); ++i) {
      const CWBackgroundBlock& b = *window_.blocks.GetItem(i);
      EXPECT_TRUE(b.shown);
      found.push_back({b.startX, b.stopX, static_cast<double>(b.color), static_cast<double>(b.hatchStyle)});
    }
    return found;
  }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
  ACPRRecordingSpectrumWindow window_{GetWindowTableEntry(WindowId::InputSpectrum), port_};
};

TEST_F(SpectrumWindowACPR, OnlyActiveSetsAreMeasuredNamedAndBlockedAroundTheirReference) {
  const std::vector<CJComplex> tone = Tone(0.0);
  // With a spectrum already there, applying the bands measures at once, so one result arrives
  // without another block.
  Feed(tone);
  const double c = (window_.GetSpectrum()->GetStartFreq() + window_.GetSpectrum()->GetStopFreq()) / 2.0;
  for (const bool relative : {true, false}) {
    window_.results.clear();
    window_.ApplyACPRBands(ACPRSets({ACPRSet(false, relative), ACPRSet(false, relative), ACPRSet(true, relative)}));
    EXPECT_TRUE(window_.IsACPROn());
    ASSERT_EQ(window_.results.size(), 1U);
    // The name counts positions in the list from 1, not active sets: the third is Band 3 though it
    // is the only one measured.
    EXPECT_EQ(window_.results[0].GetName(), "Input Spectrum: Band 3");
    EXPECT_TRUE(window_.results[0].valid);
    // The side bands count from the centre band at c + 1 MHz when relative, otherwise from the
    // middle of the spectrum; the centre block stays at c + 1 MHz either way. In the relative case
    // the extra block runs from 4.95 to 5.05 MHz, past the spectrum's end at 5 MHz, and is not
    // clipped.
    const double a = c + (relative ? 1e6 : 0.0);
    const double brown = COLOR_BROWN;
    EXPECT_EQ(Blocks(), (std::vector<std::vector<double>>{{c + 0.5e6, c + 1.5e6, brown, 0},
                                                          {a - 2.5e6, a - 1.5e6, brown, 1},
                                                          {a + 1.5e6, a + 2.5e6, brown, 1},
                                                          {a - 3.25e6, a - 2.75e6, brown, 2},
                                                          {a + 2.75e6, a + 3.25e6, brown, 2},
                                                          {a + 3.95e6, a + 4.05e6, brown, 3}}))
        << relative;
  }

  // Each set's colour by its position; averages restart when the sheet is applied.
  CJACPRMeasBands plain = ACPRSet(true, true);
  // Without the second adjacent pair and the extra band a set has three blocks, so four sets give
  // twelve, in groups of one colour.
  plain.adj2On = plain.extraOn = false;
  plain.averagingFactor = 10;
  window_.ApplyACPRBands(ACPRSets({plain, plain, plain, plain}));
  Feed(tone);
  std::vector<double> colours;
  for (const std::vector<double>& block : Blocks()) colours.push_back(block[2]);
  EXPECT_EQ(colours, (std::vector<double>{6, 6, 6, 14, 14, 14, 17, 17, 17, 12, 12, 12}));
  // Applying the sheet measured the stored spectrum once and Feed once more, hence 2.
  EXPECT_EQ(window_.GetACPRBandsList().GetItem(3).averageCount, 2);
  window_.HandleCommand(SA_CMD_RESET_AVERAGING);
  Feed(tone);
  EXPECT_EQ(window_.GetACPRBandsList().GetItem(3).averageCount, 1);

  // No set active: ACPR off, every block (power in band too) gone until the next block.
  window_.ApplyPiBSettings(PiB(true, Band(true, 0.0, 1e6), Band(false, 0.0, 1e6)));
  // Results from the earlier steps go first, so that an empty list afterwards shows that nothing
  // was measured. Of the power bands only the first is on, which leaves a single block after the
  // next Feed.
  window_.results.clear();
  window_.ApplyACPRBands(ACPRSets({}));
  EXPECT_FALSE(window_.IsACPROn());
  EXPECT_EQ(window_.blocks.GetCount(), 0);
  EXPECT_TRUE(window_.results.empty());
  Feed(tone);
  EXPECT_EQ(window_.blocks.GetCount(), 1);
  EXPECT_TRUE(window_.results.empty());
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

TEST_F(SpectrumWindowACPR, WhiteNoiseGivesEqualAdjacentPowersAndAToneReadsTenDBm) {
  std::vector<CJComplex> noise(1000000);
  AwgnSource source(51);
  for (CJComplex& point : noise) point = source.Next(1.0);
  CJACPRMeasBands defaults;
  defaults.active = true;
  window_.ApplyACPRBands(ACPRSets({defaults}));
  Feed(noise);
  ASSERT_EQ(window_.results.size(), 1U);
  const CJACPRResults& r = window_.results[0].results;
  // The ratios are linear: equal noise powers in equal bandwidths give 1, which is 0 dB.
  EXPECT_NEAR(10.0 * std::log10(r.lowerAdjRatioAvg), 0.0, 0.5);
  EXPECT_NEAR(10.0 * std::log10(r.upperAdjRatioAvg), 0.0, 0.5);

  window_.results.clear();
  // The reset keeps the noise out of the averages in which the tone is read.
  window_.HandleCommand(SA_CMD_RESET_AVERAGING);
  Feed(Tone(0.0));
  ASSERT_EQ(window_.results.size(), 1U);
  CJACPRMeasBandsList stored;
  stored.AddItem(&window_.results[0]);
  EXPECT_EQ(CWACPRResultsWndw::TableRows(stored)[2], "Center\t0 Hz\t1.000 MHz\t10.0");
}

TEST(CWPlotSAWndwAltThread, SpectrumWindowsTakeTheEnginesRequestsWithoutErrors) {
  ReportedErrorsScope reported;
  RecordingWindowPort mainWindow;
  for (const WindowId id : {WindowId::InputSpectrum, WindowId::InputSpectrum2, WindowId::ProcessingSpectrum}) {
    CWWindowThread thread(GetWindowTableEntry(id), MakeWindowCore);
    thread.Start(mainWindow);
    thread.SetParam(true, SPECTRUM_PARAM_AUTO_FREQ_LIMITS);
    // The posted lambda writes this local through a reference. GetParam is served only after that
    // event, so the flag is set before it is read and still exists when it is written. Checking it
    // without that call would leave the order open.
    bool servedBySpectrumCore = false;
    ASSERT_TRUE(thread.PostToCore([&](CWWindowCore& core) {
      servedBySpectrumCore = dynamic_cast<CWPlotSAWndwAlt*>(&core) != nullptr;
    }));
    bool visible = true;
    thread.GetParam(visible, SPECTRUM_PARAM_VISIBLE);  // served after the posted event
    EXPECT_TRUE(servedBySpectrumCore);
    thread.Shutdown();
  }
  EXPECT_TRUE(reported.errors->WaitFor(0).empty());
}

}  // namespace
