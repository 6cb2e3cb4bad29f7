// The spectrum windows' controller: its requests, the hand-over of ACPR results, the clear message,
// and its keys in file order with the recall's rules for pairs, counts and bands with missing keys.
#include "plots/CWUIPlotSpectrumAlt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "core/CWGetSetData.h"
#include "core/threads/TestThread.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// The complex sample rate, so the tones used below must lie between -5 and 5 MHz to appear at
// their own frequency.
constexpr double kControllerRateHz = 10e6;

// A complex tone has a single peak at its signed frequency, so a block at -3 MHz cannot be
// confused with one at a positive frequency. The 20000 points last 2 ms.
CJSnapshot<CJCArrayTD> ControllerTone(double frequencyHz) {
  constexpr int kPoints = 20000;
  std::vector<CJComplex> points(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double phase = 2.0 * std::numbers::pi * frequencyHz * i / kControllerRateHz;
    points[static_cast<std::size_t>(i)] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), kPoints, kControllerRateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

// The frequency of the spectrum's highest bin.
double PeakFrequency(const CJFArrayFD& spectrum) {
  // The index of the maximum is turned into a frequency as start plus index times step. On equal
  // bins max_element gives the first, the lowest in frequency.
  const float* data = spectrum.GetData();
  const long peak = std::max_element(data, data + spectrum.GetNumPoints()) - data;
  return spectrum.GetStartFreq() + static_cast<double>(peak) * spectrum.GetFreqStep();
}

// Builds the request by hand and calls the core directly; GetParam puts its answer into the
// request, from where it is read back as a bool.
bool GetBool(CWWindowCore& core, int id) {
  CWGetSetData request(id, 0);
  core.GetParam(request);
  return request.GetValue<bool>();
}

// Runs a spectrum core on the test's thread, with a settings file in a temporary folder. The
// window starts hidden, so tests that need a spectrum must show it before they send a block.
class SpectrumController : public ::testing::Test {
 protected:
  SpectrumController() {
    core_->Start();
    settings_.SetFileName(folder_.Path() / "spectrum.config");
  }
  void Set(int id, auto value) { Send(*core_, &CWWindowCore::SetParam, id, value); }
  // Resetting first matters because the tests compare the complete text: keys left from an earlier
  // recall would mix with those the window writes.
  std::string Save() {
    settings_.ResetContents();
    core_->SaveSettings(settings_);
    return TempFolder::Read(settings_.GetFileName());
  }
  // Each call replaces the whole file, so keys from an earlier call count as missing. The stream
  // is a temporary and closes the file at the end of its statement, before the recall reads it.
  void Recall(const std::string& lines) {
    std::ofstream(settings_.GetFileName()) << CJAppSettings::kFirstLine << "\n" << lines;
    core_->RecallSettings(settings_);
  }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
  std::unique_ptr<CWWindowCore> core_ = MakeWindowCore(GetWindowTableEntry(WindowId::InputSpectrum), port_);
  CWUIPlotSpectrumAlt& spectrum_ = dynamic_cast<CWUIPlotSpectrumAlt&>(*core_);
  TempFolder folder_;
  CJAppSettings settings_;
};

TEST_F(SpectrumController, AHiddenWindowKeepsNothingAndShowingComputesFromTheLastBlockKept) {
  const CJSnapshot<QImage> blank = LatestFrameOf(port_);
  Set(SPECTRUM_PARAM_DATA, ControllerTone(1e6));
  // A hidden window neither computes the block nor keeps it for later.
  EXPECT_EQ(spectrum_.GetSpectrum(), nullptr);
  EXPECT_EQ(LatestFrameOf(port_), blank);

  Set(SPECTRUM_PARAM_VISIBLE, true);
  Set(SPECTRUM_PARAM_DATA, ControllerTone(2e6));
  ASSERT_NE(spectrum_.GetSpectrum(), nullptr);
  // 501 points across 10 MHz lie about 20 kHz apart, so the tolerance is little more than one
  // step.
  EXPECT_NEAR(PeakFrequency(*spectrum_.GetSpectrum()), 2e6, 25e3);
  EXPECT_EQ(spectrum_.GetDataset(1).GetNumPoints(), 501);

  Set(SPECTRUM_PARAM_VISIBLE, false);
  Set(SPECTRUM_PARAM_DATA, ControllerTone(-3e6));  // dropped
  Set(SPECTRUM_PARAM_VISIBLE, true);
  // The peak is still at 2 MHz: the window went back to the last block it took while visible, not
  // to the -3 MHz block that came in between.
  EXPECT_NEAR(PeakFrequency(*spectrum_.GetSpectrum()), 2e6, 25e3);
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

TEST_F(SpectrumController, FrequencyRequestsKeepVisibleAndUnservedIds) {
  // The automatic limits go off first, so that the requested span is what sets the limits. With
  // the center at 0, a span of 2 MHz gives -1 to 1 MHz.
  Set(SPECTRUM_PARAM_AUTO_FREQ_LIMITS, false);
  Set(SPECTRUM_PARAM_SPAN, 2e6);
  const CJSpectrumSettings settings = spectrum_.GetSpectrumSettings();
  EXPECT_FALSE(settings.autoFreqLimitsOn);
  EXPECT_EQ(settings.startFreq, -1e6);
  EXPECT_EQ(settings.stopFreq, 1e6);

  EXPECT_FALSE(GetBool(*core_, SPECTRUM_PARAM_KEEP_VISIBLE));
  Set(SPECTRUM_PARAM_KEEP_VISIBLE, true);
  EXPECT_TRUE(GetBool(*core_, SPECTRUM_PARAM_KEEP_VISIBLE));
  // A hide request or message shows a window that must stay visible.
  Set(SPECTRUM_PARAM_VISIBLE, false);
  // The window had not been shown before this point, so the hide request did not merely fail to
  // hide it but made it visible.
  EXPECT_TRUE(GetBool(*core_, SPECTRUM_PARAM_VISIBLE));
  core_->OnShowMessage(false);
  EXPECT_TRUE(core_->IsVisible());

  // An id can be served in one direction or by one call only: the data can be set but not read,
  // and the span is taken by SetParam but refused by SetParamNoWait. The id after the ACPR
  // thread's is not served at all.
  ExpectUnknownParameters(*core_, {{&CWWindowCore::SetParam, SPECTRUM_PARAM_WINDOW_RECT, "SetParam"},
                                   {&CWWindowCore::SetParam, SPECTRUM_PARAM_ACPR_THREAD + 1, "SetParam"},
                                   {&CWWindowCore::GetParam, SPECTRUM_PARAM_DATA, "GetParam"},
                                   {&CWWindowCore::SetParamNoWait, SPECTRUM_PARAM_SPAN, "SetParamNoWait"}});
}

TEST_F(SpectrumController, ACPRResultsGoToTheResultsThreadOnlyOnceItIsKnown) {
  RecordingWindowPort mainWindow;
  TestThread results;
  // The thread accepts just the parameters registered with it, so this has to come before the sets
  // are sent.
  results.AddParam<CJACPRMeasBands>(ACPR_RESULTS_PARAM_BANDS);
  results.Start(mainWindow);
  CJACPRMeasBands bands;
  bands.SetName("Input Spectrum: Band 3");
  bands.centerBWHz = 2e6;

  spectrum_.NewACPRResult(bands);  // no results thread yet: nothing is sent
  CJACPRMeasBands arrived;
  results.GetParam(arrived, ACPR_RESULTS_PARAM_BANDS);
  // The name is still the default, empty one, which shows that no set reached the thread.
  EXPECT_EQ(arrived.GetName(), "");

  // The request must carry the base-class pointer, not a TestThread*.
  Set(SPECTRUM_PARAM_ACPR_THREAD, static_cast<CWUIThread*>(&results));
  spectrum_.NewACPRResult(bands);
  results.GetParam(arrived, ACPR_RESULTS_PARAM_BANDS);
  // All of the set is compared, so the bandwidth has to arrive as well as the name.
  EXPECT_EQ(arrived, bands);
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());

  // A results thread that refuses the set: reported, and the spectrum thread goes on.
  TestThread refusing;
  refusing.Start(mainWindow);
  Set(SPECTRUM_PARAM_ACPR_THREAD, static_cast<CWUIThread*>(&refusing));
  spectrum_.NewACPRResult(bands);
  // Waits for the one error the refusal gives. The call stack then shows that it was caught and
  // reported in NewACPRResult and did not leave the function as an exception.
  const std::vector<CJError> errors = reported_.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].GetCallStack().find("CWUIPlotSpectrumAlt::NewACPRResult\n"), std::string::npos);
  refusing.Shutdown();
  results.Shutdown();
}

// The band sits on the 2 MHz tone and averages over up to 10 blocks. Two blocks bring the count to
// 2, well short of the factor, so the 0 after the clear can only come from a restart.
TEST_F(SpectrumController, ClearEmptiesThePlotAndRestartsThePowerInBandAverage) {
  CWPlotSAWndwAlt::PiBSettings pib = spectrum_.GetPiBSettings();
  pib.on = true;
  CJPiBMeasBand band;
  band.on = true;
  band.offsetHz = 2e6;
  band.averagingOn = true;
  band.averagingFactor = 10;
  pib.bands.SetItem(0, &band);
  // Applied before the window is shown, so that both blocks are measured with the band on.
  spectrum_.ApplyPiBSettings(pib);
  Set(SPECTRUM_PARAM_VISIBLE, true);
  Set(SPECTRUM_PARAM_DATA, ControllerTone(2e6));
  Set(SPECTRUM_PARAM_DATA, ControllerTone(2e6));
  EXPECT_EQ(spectrum_.GetPiBBands().GetItem(0).averageCount, 2);
  core_->OnClearMessage();
  EXPECT_FALSE(spectrum_.hasData);
  EXPECT_EQ(spectrum_.GetPiBBands().GetItem(0).averageCount, 0);
}

// ---- Keys ----------------------------------------------------------------------------------------------

class SpectrumControllerKeys : public SpectrumController {
 protected:
  // Both saving and recalling form their keys from this prefix, so it has to be set before either;
  // a save with an empty prefix throws.
  SpectrumControllerKeys() { Set(SPECTRUM_PARAM_SETTINGS_PREFIX, std::string("PlotSpectrum:")); }
};

// The file text fixes the names, order and number format of the keys. The second half recalls that
// file into a fresh window and saves again; equal text means that no written value was lost or
// changed on the way.
TEST_F(SpectrumControllerKeys, SaveWritesTheKeysInOrderAndARecallRestoresThem) {
  Set(SPECTRUM_PARAM_VISIBLE, true);
  CJSpectrumSettings chosen = spectrum_.GetSpectrumSettings();
  // The values differ from the automatic ones, and each automatic flag is switched off, so the
  // numbers in the file have to be the chosen ones.
  chosen.numFreqs = 801;
  chosen.autoFreqLimitsOn = false;
  chosen.startFreq = -2e6;
  chosen.stopFreq = 3e6;
  chosen.autoRBWOn = false;
  chosen.rbw = 5e3;
  chosen.autoNumAvgsOn = false;
  chosen.numAvgs = 20;
  spectrum_.ApplySpectrumSettings(chosen);
  spectrum_.yMin = -100.0;
  spectrum_.yMax = 10.0;
  spectrum_.autoScaleY = true;
  CJACPRMeasBandsList sets = spectrum_.GetACPRBands();
  CJACPRMeasBands set;
  set.active = true;
  set.centerOffsetHz = 5e5;
  // The offset and bandwidth keys of the second adjacent pair are written only for a set that has
  // the pair on: ACPR2 has them below, the other three sets do not. The bandwidth is not chosen
  // here, so its default of 1 MHz is written.
  set.adj2On = true;
  set.adj2OffsetHz = 3e6;
  set.relativeToCenter = false;
  sets.SetItem(2, &set);
  spectrum_.ApplyACPRBands(sets);
  CWPlotSAWndwAlt::PiBSettings pib = spectrum_.GetPiBSettings();
  pib.on = true;
  // Band 0 stays off and writes only its flag, while band 1 writes its frequency, bandwidth and
  // averaging too. The averaging factor follows the averaging flag.
  CJPiBMeasBand band;
  band.on = true;
  band.offsetHz = 1.5e6;
  band.bandwidthHz = 2e5;
  band.averagingOn = true;
  band.averagingFactor = 4;
  pib.bands.SetItem(1, &band);
  spectrum_.ApplyPiBSettings(pib);
  const std::string file = Save();
  EXPECT_EQ(file, std::string(CJAppSettings::kFirstLine) +
                      "\n"
                      "PlotSpectrum:Visible = 1\n"
                      "PlotSpectrum:Window rect = 200 200 600 600\n"
                      "PlotSpectrum:Auto num freqs on = 0\n"
                      "PlotSpectrum:Num freqs = 801\n"
                      "PlotSpectrum:Auto freq limits on = 0\n"
                      "PlotSpectrum:Start freq = -2.0000000000000000e+06\n"
                      "PlotSpectrum:Stop freq = 3.0000000000000000e+06\n"
                      "PlotSpectrum:Auto RBW on = 0\n"
                      "PlotSpectrum:RBW = 5.0000000000000000e+03\n"
                      "PlotSpectrum:Auto num avgs on = 0\n"
                      "PlotSpectrum:Num avgs = 20\n"
                      "PlotSpectrum:Yscale min value = -1.0000000000000000e+02\n"
                      "PlotSpectrum:Yscale max value = 1.0000000000000000e+01\n"
                      "PlotSpectrum:Yscale auto = 1\n"
                      "PlotSpectrum:ACPR on = 1\n"
                      "PlotSpectrum:ACPR num bands = 4\n"
                      "PlotSpectrum:ACPR0 active = 0\n"
                      "PlotSpectrum:ACPR0 center offset = 0.0000000000000000e+00\n"
                      "PlotSpectrum:ACPR0 center BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR0 adjacent offset = 1.2000000000000000e+06\n"
                      "PlotSpectrum:ACPR0 adjacent BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR0 adjacent2 on = 0\n"
                      "PlotSpectrum:ACPR0 extra on = 0\n"
                      "PlotSpectrum:ACPR0 adj rel to center on = 1\n"
                      "PlotSpectrum:ACPR0 avg on = 0\n"
                      "PlotSpectrum:ACPR1 active = 0\n"
                      "PlotSpectrum:ACPR1 center offset = 0.0000000000000000e+00\n"
                      "PlotSpectrum:ACPR1 center BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR1 adjacent offset = 1.2000000000000000e+06\n"
                      "PlotSpectrum:ACPR1 adjacent BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR1 adjacent2 on = 0\n"
                      "PlotSpectrum:ACPR1 extra on = 0\n"
                      "PlotSpectrum:ACPR1 adj rel to center on = 1\n"
                      "PlotSpectrum:ACPR1 avg on = 0\n"
                      "PlotSpectrum:ACPR2 active = 1\n"
                      "PlotSpectrum:ACPR2 center offset = 5.0000000000000000e+05\n"
                      "PlotSpectrum:ACPR2 center BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR2 adjacent offset = 1.2000000000000000e+06\n"
                      "PlotSpectrum:ACPR2 adjacent BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR2 adjacent2 on = 1\n"
                      "PlotSpectrum:ACPR2 adjacent2 offset = 3.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR2 adjacent2 BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR2 extra on = 0\n"
                      "PlotSpectrum:ACPR2 adj rel to center on = 0\n"
                      "PlotSpectrum:ACPR2 avg on = 0\n"
                      "PlotSpectrum:ACPR3 active = 0\n"
                      "PlotSpectrum:ACPR3 center offset = 0.0000000000000000e+00\n"
                      "PlotSpectrum:ACPR3 center BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR3 adjacent offset = 1.2000000000000000e+06\n"
                      "PlotSpectrum:ACPR3 adjacent BW = 1.0000000000000000e+06\n"
                      "PlotSpectrum:ACPR3 adjacent2 on = 0\n"
                      "PlotSpectrum:ACPR3 extra on = 0\n"
                      "PlotSpectrum:ACPR3 adj rel to center on = 1\n"
                      "PlotSpectrum:ACPR3 avg on = 0\n"
                      "PlotSpectrum:PiB on = 1\n"
                      "PlotSpectrum:PiB num bands = 2\n"
                      "PlotSpectrum:PiB band0 on = 0\n"
                      "PlotSpectrum:PiB band1 on = 1\n"
                      "PlotSpectrum:PiB band1 freq = 1.5000000000000000e+06\n"
                      "PlotSpectrum:PiB band1 BW = 2.0000000000000000e+05\n"
                      "PlotSpectrum:PiB band1 avg on = 1\n"
                      "PlotSpectrum:PiB band1 avg factor = 4\n");

  CWWindowViewPort port;
  // A second core with its own port starts from the defaults, so nothing of the first window's
  // state can hide a key that is not read back.
  const std::unique_ptr<CWWindowCore> recalled = MakeWindowCore(GetWindowTableEntry(WindowId::InputSpectrum), port);
  recalled->Start();
  Send(*recalled, &CWWindowCore::SetParam, SPECTRUM_PARAM_SETTINGS_PREFIX, std::string("PlotSpectrum:"));
  recalled->RecallSettings(settings_);
  // The settings object still names the same file; after the reset the new window's save takes the
  // place of the text it was recalled from.
  settings_.ResetContents();
  recalled->SaveSettings(settings_);
  EXPECT_EQ(TempFolder::Read(settings_.GetFileName()), file);
  const auto& window = dynamic_cast<CWUIPlotSpectrumAlt&>(*recalled);
  // The margin is not stored under a key of its own; the recall has to enlarge it as a result of
  // the PiB flag.
  EXPECT_EQ(window.margins.bottom, window.defaultMargins.bottom + CWPlotSAWndwAlt::kPiBExtraBottomMarginPx);
  EXPECT_TRUE(window.IsACPROn());
  EXPECT_EQ(window.GetACPRBandsList().GetItem(2).adj2OffsetHz, 3e6);
}

// Sets are read in order with each one starting from the set before it, so a key missing in set 1
// takes set 0's value and not the default. Keys for sets beyond the window's four are not looked
// at.
TEST_F(SpectrumControllerKeys, ACPRRecallReadsAtMostFourSetsAndCarriesMissingKeys) {
  // Six sets in the file: four are read; set 1 inherits set 0's values that its keys leave out; the
  // second adjacent pair's values count only under its on flag.
  Recall(
      "PlotSpectrum:ACPR on = 1\nPlotSpectrum:ACPR num bands = 6\n"
      "PlotSpectrum:ACPR0 active = 1\nPlotSpectrum:ACPR0 center BW = 2e6\n"
      "PlotSpectrum:ACPR0 adjacent2 offset = 9e6\n"
      "PlotSpectrum:ACPR1 adjacent offset = 3e6\nPlotSpectrum:ACPR1 adjacent2 on = 1\n"
      "PlotSpectrum:ACPR1 adjacent2 BW = 4e5\n"
      "PlotSpectrum:ACPR5 active = 1\n");
  // This reference is used again after the later recalls, where it has to show the list the window
  // holds then.
  const CJACPRMeasBandsList& sets = spectrum_.GetACPRBandsList();
  ASSERT_EQ(sets.GetSize(), 4);
  EXPECT_TRUE(spectrum_.IsACPROn());
  EXPECT_EQ(sets.GetItem(0).centerBWHz, 2e6);
  // The file gives 9 MHz, but set 0 has no on flag for the pair, so the offset keeps its default
  // of 2.4 MHz.
  EXPECT_EQ(sets.GetItem(0).adj2OffsetHz, 2.4e6);
  // Set 1 has no active key; the value comes from set 0.
  EXPECT_TRUE(sets.GetItem(1).active);
  EXPECT_EQ(sets.GetItem(1).centerBWHz, 2e6);
  EXPECT_EQ(sets.GetItem(1).adjOffsetHz, 3e6);
  EXPECT_TRUE(sets.GetItem(1).adj2On);
  EXPECT_EQ(sets.GetItem(1).adj2BWHz, 4e5);
  // Sets 2 and 3 are read from no keys of their own: they carry set 1's values.
  EXPECT_EQ(sets.GetItem(3).adjOffsetHz, 3e6);

  // A count of 0, -1 or none leaves the sets, while the flag still takes the file's value.
  for (const char* count : {"PlotSpectrum:ACPR num bands = 0\n", "PlotSpectrum:ACPR num bands = -1\n", ""}) {
    Recall(std::string("PlotSpectrum:ACPR on = 0\n") + count + "PlotSpectrum:ACPR0 center BW = 7e6\n");
    EXPECT_FALSE(spectrum_.IsACPROn()) << count;
    // The flag is recalled both ways, so that neither result can be left over from before. The 7
    // MHz bandwidth would show up in set 0 if any set were read.
    Recall(std::string("PlotSpectrum:ACPR on = 1\n") + count + "PlotSpectrum:ACPR0 center BW = 7e6\n");
    EXPECT_TRUE(spectrum_.IsACPROn()) << count;
    EXPECT_EQ(sets.GetItem(0).centerBWHz, 2e6) << count;
  }
}

TEST_F(SpectrumControllerKeys, RecallTakesPairsCountsAndMissingBandKeysAsTheWindowCanShowThem) {
  // Kept to show that a start frequency without its stop frequency leaves the old start in place.
  const CJSpectrumSettings before = spectrum_.GetSpectrumSettings();
  Recall("PlotSpectrum:Start freq = -5e6\nPlotSpectrum:Yscale max value = 0\n");
  EXPECT_EQ(spectrum_.GetSpectrumSettings().startFreq, before.startFreq);
  // The maximum of 0 came without a minimum, so half a pair is dropped here too and the scale
  // keeps its 20.
  EXPECT_EQ(spectrum_.yMax, 20.0);

  // Five bands in the file: the window reads its two; band 1 inherits what its keys leave out.
  Recall(
      "PlotSpectrum:PiB on = 1\nPlotSpectrum:PiB num bands = 5\n"
      "PlotSpectrum:PiB band0 on = 1\nPlotSpectrum:PiB band0 freq = 1e6\nPlotSpectrum:PiB band0 BW = 3e5\n"
      "PlotSpectrum:PiB band0 avg on = 1\nPlotSpectrum:PiB band0 avg factor = 8\n"
      "PlotSpectrum:PiB band1 freq = -2e6\n"
      "PlotSpectrum:PiB band4 on = 1\n");
  const CJPiBMeasBandList& bands = spectrum_.GetPiBBands();
  ASSERT_EQ(bands.GetSize(), 2);
  EXPECT_TRUE(spectrum_.IsPiBOn());
  // With PiB on, the bottom margin is the default plus a fixed extra height, and an absent flag
  // must not take that away.
  const int enlarged = spectrum_.defaultMargins.bottom + CWPlotSAWndwAlt::kPiBExtraBottomMarginPx;
  EXPECT_EQ(spectrum_.margins.bottom, enlarged);
  EXPECT_EQ(bands.GetItem(0).offsetHz, 1e6);
  EXPECT_EQ(bands.GetItem(0).averagingFactor, 8);
  // Band 1's keys hold only a frequency; its on flag, bandwidth and averaging factor are band 0's
  // values.
  EXPECT_TRUE(bands.GetItem(1).on);
  EXPECT_EQ(bands.GetItem(1).offsetHz, -2e6);
  EXPECT_EQ(bands.GetItem(1).bandwidthHz, 3e5);
  EXPECT_EQ(bands.GetItem(1).averagingFactor, 8);

  // Absent: neither the flag nor the margin changes; a count of 0 or less leaves the bands.
  Recall("PlotSpectrum:PiB num bands = 1\n");
  EXPECT_TRUE(spectrum_.IsPiBOn());
  EXPECT_EQ(spectrum_.margins.bottom, enlarged);
  Recall("PlotSpectrum:PiB on = 1\nPlotSpectrum:PiB num bands = -1\nPlotSpectrum:PiB band0 freq = 7e6\n");
  // The file asks for 7 MHz, but with a count of -1 no band is read, so band 0 keeps its 1 MHz.
  EXPECT_EQ(bands.GetItem(0).offsetHz, 1e6);
  Recall("PlotSpectrum:PiB on = 0\n");
  EXPECT_FALSE(spectrum_.IsPiBOn());
  // Switching off puts the margin back to -1 and not to the number in defaultMargins.
  EXPECT_EQ(spectrum_.margins.bottom, -1);
}

// A count of frequencies from a file, given or automatic, is held to what a plot can show: a
// 2^31 - 1 once ran 16.7M-point spectra on every block.
TEST_F(SpectrumControllerKeys, RecalledNumbersOfFrequenciesAreHeldToWhatThePlotShows) {
  // The row with 16385 and the one with 16384 expect the same result, so the limit is checked at
  // its edge as well as far beyond it.
  constexpr int kMax = CJSpectrumSettings::kMaxShownNumFreqs;
  const struct {
    int numFreqs;
    bool automatic;  // with an RBW as fine as the block allows: about 4 points an RBW across fs
    // In the automatic row this stays at 501 while the computed count reaches the limit, so the
    // two are held separately. A block of 2 ms resolves roughly 500 Hz at best; 4 points for each
    // RBW over 10 MHz would then ask for about 80000 points.
    int recalled;    // the count the dialog then shows
    int computed;    // the points of the spectrum of a block
  } cases[] = {
      {2147483647, false, kMax, kMax}, {16385, false, kMax, kMax}, {16384, false, kMax, kMax},
      {2001, false, 2001, 2001},       {501, true, 501, kMax},
  };
  // The counts are read from a computed spectrum, and a hidden window computes none.
  Set(SPECTRUM_PARAM_VISIBLE, true);
  for (const auto& c : cases) {
    const std::string lines =
        "PlotSpectrum:Num freqs = " + std::to_string(c.numFreqs) + "\n" +
        (c.automatic ? "PlotSpectrum:Auto num freqs on = 1\nPlotSpectrum:Auto RBW on = 0\nPlotSpectrum:RBW = 1e-3\n"
                     : "PlotSpectrum:Auto num freqs on = 0\nPlotSpectrum:Auto RBW on = 1\n");
    // Adds the recalled lines to the message of a failing check, since the rows share the same
    // checks.
    SCOPED_TRACE(lines);
    Recall(lines);
    ASSERT_EQ(spectrum_.GetSpectrumSettings().numFreqs, c.recalled);
    // A new block after each recall makes the window compute with the settings just read, not show
    // the spectrum of the row before.
    Set(SPECTRUM_PARAM_DATA, ControllerTone(1e6));
    ASSERT_NE(spectrum_.GetSpectrum(), nullptr);
    EXPECT_EQ(spectrum_.GetSpectrum()->GetNumPoints(), c.computed);
  }
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

TEST_F(SpectrumControllerKeys, AWindowThatMustStayVisibleIgnoresAndOmitsItsVisibleKey) {
  // Set before the recall, because the flag is what makes the window pass over its visible key.
  // The rectangle in the same file is still taken.
  Set(SPECTRUM_PARAM_KEEP_VISIBLE, true);
  Recall("PlotSpectrum:Visible = 0\nPlotSpectrum:Window rect = 10 20 310 220\n");
  EXPECT_TRUE(core_->IsVisible());
  const std::string saved = Save();
  EXPECT_NE(saved.find("PlotSpectrum:Window rect = 10 20 310 220\n"), std::string::npos);
  // Searching for the bare word covers the key under any prefix.
  EXPECT_EQ(saved.find("Visible"), std::string::npos);
  // An empty prefix leaves none.
  Set(SPECTRUM_PARAM_SETTINGS_PREFIX, std::string());
  // The core runs on this thread, so the error reaches the test as an exception. ADD_FAILURE
  // catches the other outcome, a save that returns normally, which would otherwise pass unnoticed.
  try {
    Save();
    ADD_FAILURE() << "saved without a prefix";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Programming error: Settings prefix string not set.");
  }
}

}  // namespace
