// The spectrogram and persistence windows' requests, messages and keys as their controllers serve
// them: a visible window keeps the sender's block and computes after the sender goes on, a failure
// there is reported with the image kept, and each key applies on its own, written in the file's order.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CWGetSetData.h"
#include "plots/CWUIPlotPersSpec.h"
#include "plots/CWUIPlotSpgm.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"

namespace {

// Feeds a steady tone to the spectrogram and persistence controllers and checks what they keep,
// draw, report and save. A case table lets the shared tests run over both windows, which take the
// same SPGM request ids and differ in their settings keys, their failure and the way to tell that
// an image is present. ImageController makes a started core with its prefix set, and the tests
// then follow the path from request to computation to published frame. The use count of the sent
// snapshot shows whether the window holds the block. Settings enter through a recall and are
// judged only when the next block is computed.
CJSnapshot<CJCArrayTD> SpgmControllerTone(int n) {
  constexpr double kRateHz = 1e6;
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The tone lies at 100 kHz with 1 MHz sampling, so one turn takes 10 samples. The 20000
    // samples the tests send last 20 ms and hold 2000 whole turns.
    const double phase = 2.0 * std::numbers::pi * 1e5 * i / kRateHz;
    points[static_cast<std::size_t>(i)] = {static_cast<float>(0.1 * std::cos(phase)),
                                           static_cast<float>(0.1 * std::sin(phase))};
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), n, kRateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

bool SpgmImageLit(const CWWindowCore& core) {
  const CWPlotSpgm& builder = dynamic_cast<const CWPlotSpgmWndw&>(core).GetBuilder();
  const auto pixels = builder.GetBitmap().GetPixels();
  // Being marked as drawn is not enough here: at least one pixel has to differ from 0 as well, so
  // an image left blank does not pass as lit.
  return builder.IsDrawn() && std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return pixel != 0u; });
}

bool PersImageLit(const CWWindowCore& core) {
  return dynamic_cast<const CWPlotPersSpecWndw&>(core).GetPlot().IsDrawn();
}

// What differs between the two image windows here.
struct ImageControllerCase {
  WindowId window;
  // These keys are accepted by the recall as they are and cause trouble only in the computation
  // that follows, which is what the failure test needs.
  std::string failingKeys;  // recalled keys with which the next computation fails
  const char* failure;      // and its message
  bool (*imageLit)(const CWWindowCore&);
};

// Both settings cannot fit a block sampled at 1 MHz. A resolution bandwidth of 1e8 Hz is a hundred
// times the sample rate, and limits of 6 to 7 MHz lie outside the -500 to 500 kHz that complex
// samples at this rate can show.
const ImageControllerCase kImageControllerCases[] = {
    {WindowId::InputSpectrogram, "PlotSpgm:Auto RBW = 0\nPlotSpgm:RBW = 1e8\n",
     "RBW too large. Please select a smaller value.", SpgmImageLit},
    {WindowId::InputPersistenceSpectrum,
     "PlotPersSpec:Auto freq limits = 0\nPlotPersSpec:Freq min = 6e6\nPlotPersSpec:Freq max = 7e6\n",
     "Invalid frequency limits.", PersImageLit},
};

// One port and one error record serve both windows of a loop, so frames have to be read after the
// current window has drawn, and error counts add up from one window to the next.
class ImageController : public ::testing::Test, protected WindowSettingsFile {
 protected:
  // The window's controller with its prefix, as the main window gives it once the thread runs.
  std::unique_ptr<CWWindowCore> Make(WindowId window) {
    std::unique_ptr<CWWindowCore> core = MakeWindowCore(GetWindowTableEntry(window), port_);
    core->Start();
    // The prefix has to be set before a test saves or recalls, because these windows refuse both
    // without it.
    Set(*core, SPGM_PARAM_SETTINGS_PREFIX, std::string(core->GetEntry().settingsPrefix));
    return core;
  }
  // The value is taken by copy, and that copy is gone when Set returns. A use count read
  // afterwards therefore counts the test's own snapshot and what the window kept, and nothing in
  // between.
  static void Set(CWWindowCore& core, int id, auto value) { Send(core, &CWWindowCore::SetParam, id, value); }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
};

TEST_F(ImageController, AComputeFailureIsReportedAfterTheRequestSucceededAndTheImageStays) {
  // Counts the errors expected so far over both windows: 0 before the first failure, 1 after it
  // and 2 after the second.
  std::size_t reported = 0;
  for (const ImageControllerCase& c : kImageControllerCases) {
    const std::unique_ptr<CWWindowCore> core = Make(c.window);
    SCOPED_TRACE(core->GetEntry().title);
    Set(*core, SPGM_PARAM_VISIBLE, true);
    Set(*core, SPGM_PARAM_DATA, SpgmControllerTone(20000));
    ASSERT_TRUE(c.imageLit(*core));
    const QImage computed = *port_.Latest().frame;
    EXPECT_EQ(reported_.errors->WaitFor(0).size(), reported);

    Recall(*core, c.failingKeys);
    // The request itself must succeed, because the sender is answered before the computation
    // starts. The failure then reaches the error record and not the sender.
    EXPECT_NO_THROW(Set(*core, SPGM_PARAM_DATA, SpgmControllerTone(20000)));
    const std::vector<CJError> errors = reported_.errors->WaitFor(++reported);
    // Stops the test if the error did not arrive, since back() on an empty vector is undefined.
    ASSERT_EQ(errors.size(), reported);
    EXPECT_EQ(errors.back().GetMessage(), c.failure);
    const std::string controller(GetWindowStateIds(core->GetEntry().controller).controllerName);
    // The call stack is searched and not compared as a whole, because a failure deep in the
    // computation may carry further entries besides the controller's.
    EXPECT_NE(errors.back().GetCallStack().find(controller + "::SetParam\n"), std::string::npos);
    EXPECT_EQ(*port_.Latest().frame, computed);
  }
}

TEST_F(ImageController, AHiddenWindowDropsTheBlockAndShowingComputesFromTheSendersBlockItKept) {
  for (const ImageControllerCase& c : kImageControllerCases) {
    const std::unique_ptr<CWWindowCore> core = Make(c.window);
    SCOPED_TRACE(core->GetEntry().title);
    const CJSnapshot<CJCArrayTD> first = SpgmControllerTone(20000);
    Set(*core, SPGM_PARAM_DATA, first);
    // Only the test still holds the block, so the hidden window let go of it. Showing the window
    // afterwards has nothing to compute from and leaves the image empty.
    EXPECT_EQ(first.use_count(), 1);
    Set(*core, SPGM_PARAM_VISIBLE, true);
    EXPECT_FALSE(c.imageLit(*core));

    const CJSnapshot<CJCArrayTD> kept = SpgmControllerTone(20000);
    Set(*core, SPGM_PARAM_DATA, kept);
    EXPECT_EQ(kept.use_count(), 2);  // the sender's block itself, not a copy
    EXPECT_TRUE(c.imageLit(*core));
    Set(*core, SPGM_PARAM_VISIBLE, false);
    // Clearing while hidden empties the image but not the block kept earlier. Without this step
    // the last check could pass on the old image.
    core->OnClearMessage();
    const CJSnapshot<CJCArrayTD> dropped = SpgmControllerTone(20000);
    Set(*core, SPGM_PARAM_DATA, dropped);
    EXPECT_EQ(dropped.use_count(), 1);
    EXPECT_FALSE(c.imageLit(*core));

    Set(*core, SPGM_PARAM_VISIBLE, true);
    // The image can only come from the block called kept: the clear message removed the earlier
    // picture, and the block sent while hidden was released at once.
    EXPECT_TRUE(c.imageLit(*core));
  }
}

TEST_F(ImageController, TheDrawMessageDoesNothingAndClearEmptiesTheImageKeepingTheAxes) {
  for (const ImageControllerCase& c : kImageControllerCases) {
    const std::unique_ptr<CWWindowCore> core = Make(c.window);
    SCOPED_TRACE(core->GetEntry().title);
    Set(*core, SPGM_PARAM_VISIBLE, true);
    Set(*core, SPGM_PARAM_DATA, SpgmControllerTone(20000));
    const QImage computed = *port_.Latest().frame;
    const CJSnapshot<QImage> computedFrame = LatestFrameOf(port_);
    core->OnDrawMessage();
    // The same snapshot is still the latest, so the draw message published nothing. These images
    // change with a computation or a clear, unlike the curve windows, which draw again on this
    // message.
    EXPECT_EQ(LatestFrameOf(port_), computedFrame);

    core->OnClearMessage();
    EXPECT_FALSE(c.imageLit(*core));
    const QImage cleared = *port_.Latest().frame;
    EXPECT_NE(cleared, computed);
    // The labels of the vertical axis stay beside the image (which ends 40 pixels above the bottom).
    const QRect beside(70, 0, 50, cleared.height() - 45);
    // The strip is 50 pixels wide, from x = 70 to 119, and ends 45 pixels above the bottom, 5 more
    // than the image does, so it holds axis labels and none of the cleared image.
    EXPECT_EQ(cleared.copy(beside), computed.copy(beside));
  }
}

TEST_F(ImageController, UnservedIdsAreRefusedWithTheControllersName) {
  for (const ImageControllerCase& c : kImageControllerCases) {
    const std::unique_ptr<CWWindowCore> core = Make(c.window);
    // Two ids are refused by SetParam itself, one of them just past the last served id.
    // SPGM_PARAM_DATA is a known id, but it is served by SetParam alone, so reading it or sending
    // it without waiting is refused under the name of the method called.
    ExpectUnknownParameters(*core, {{&CWWindowCore::SetParam, SPGM_PARAM_WINDOW_RECT, "SetParam"},
                                    {&CWWindowCore::SetParam, SPGM_PARAM_TOOLBAR + 1, "SetParam"},
                                    {&CWWindowCore::GetParam, SPGM_PARAM_DATA, "GetParam"},
                                    {&CWWindowCore::SetParamNoWait, SPGM_PARAM_DATA, "SetParamNoWait"}});
  }
}

TEST_F(ImageController, SpectrogramSaveWritesTheKeysInOrderAndEachRecalledKeyAppliesAlone) {
  const std::unique_ptr<CWWindowCore> core = Make(WindowId::InputSpectrogram);
  const auto& spgm = dynamic_cast<const CWPlotSpgmWndw&>(*core);
  // The window is saved untouched, so this text pins the start values as well as the key order.
  EXPECT_EQ(Save(*core), std::string(CJAppSettings::kFirstLine) +
                             "\n"
                             "PlotSpgm:Visible = 0\n"
                             "PlotSpgm:Window rect = 150 150 550 550\n"
                             "PlotSpgm:Power scale min = -1.00000000e+02\n"
                             "PlotSpgm:Power scale max = 0.00000000e+00\n"
                             "PlotSpgm:Auto time range = 1\n"
                             "PlotSpgm:Time range = 1.0000000000000000e-03\n"
                             "PlotSpgm:Auto freq = 1\n"
                             "PlotSpgm:Start freq = -1.0000000000000000e+06\n"
                             "PlotSpgm:Stop freq = 1.0000000000000000e+06\n"
                             "PlotSpgm:Auto RBW = 1\n"
                             "PlotSpgm:RBW = 1.0000000000000000e+05\n"
                             "PlotSpgm:DSP window = 7\n");

  Recall(*core, "PlotSpgm:Start freq = -2e5\n");
  EXPECT_EQ(spgm.GetDialogValues().startFreqHz, -2e5);
  // The stop frequency keeps its start value: the two ends are not treated as a pair here, in
  // contrast to the axis limits of the curve windows.
  EXPECT_EQ(spgm.GetDialogValues().stopFreqHz, 1e6);

  Recall(*core, "PlotSpgm:Visible = 1\nPlotSpgm:Window rect = 20 20 420 420\n");
  const CJRect shownAt = core->GetWindowRect();
  EXPECT_TRUE(core->IsVisible());
  Recall(*core, "PlotSpgm:Visible = 0\nPlotSpgm:Window rect = 40 40 300 300\n");
  EXPECT_FALSE(core->IsVisible());
  // A rectangle that comes with Visible = 0 is not applied: the window is hidden and keeps the
  // place it had when it was shown.
  EXPECT_EQ(core->GetWindowRect(), shownAt);
}

TEST_F(ImageController, PersistenceSaveWritesTheKeysInOrderAndARecallRestoresEveryValue) {
  const std::unique_ptr<CWWindowCore> saved = Make(WindowId::InputPersistenceSpectrum);
  Set(*saved, SPGM_PARAM_VISIBLE, true);
  // Start and stop are set with the automatic limits off, and the bandwidth with its automatic
  // choice off. The flags and the numbers are separate keys, so both kinds have to come back from
  // the file.
  CJPlotPersSpecValues values;
  values.powerScaleMindBm = -90.0F;
  values.powerScaleMaxdBm = -10.0F;
  values.autoFreqLimits = false;
  values.startFreqHz = -2.5e5;
  values.stopFreqHz = 5e5;
  values.autoRBW = false;
  values.rbwHz = 2000.0;
  values.persistenceType = 3;
  values.overlayTrace = false;
  values.numSpectra = 8;
  dynamic_cast<CWUIPlotPersSpec&>(*saved).SetValues(values);
  const std::string file = Save(*saved);
  EXPECT_EQ(file, std::string(CJAppSettings::kFirstLine) +
                      "\n"
                      "PlotPersSpec:Visible = 1\n"
                      "PlotPersSpec:Window rect = 150 150 550 550\n"
                      "PlotPersSpec:Power scale min = -9.00000000e+01\n"
                      "PlotPersSpec:Power scale max = -1.00000000e+01\n"
                      "PlotPersSpec:Auto freq limits = 0\n"
                      "PlotPersSpec:Freq min = -2.5000000000000000e+05\n"
                      "PlotPersSpec:Freq max = 5.0000000000000000e+05\n"
                      "PlotPersSpec:Auto RBW = 0\n"
                      "PlotPersSpec:RBW = 2.0000000000000000e+03\n"
                      "PlotPersSpec:Persistence type = 3\n"
                      "PlotPersSpec:Overlay spectrum = 0\n"
                      "PlotPersSpec:Num spectra = 8\n");

  const std::unique_ptr<CWWindowCore> recalled = Make(WindowId::InputPersistenceSpectrum);
  const auto& pers = dynamic_cast<const CWPlotPersSpecWndw&>(*recalled);
  recalled->RecallSettings(settings_);
  EXPECT_TRUE(recalled->IsVisible());
  // Compares the whole set of values at once, so a key that was written but not read back shows up
  // here even if the file text looks right.
  EXPECT_EQ(pers.GetDialogValues(), values);
  EXPECT_EQ(Save(*recalled), file);

  // Each key alone, unchecked until the next computation.
  Recall(*recalled, "PlotPersSpec:Freq max = -1e6\nPlotPersSpec:Num spectra = 0\n");
  // The stop frequency is now -1 MHz, below the start of -250 kHz, and the number of spectra is 0.
  // Both are stored as given, and the keys left out of the text keep their values.
  EXPECT_EQ(pers.GetDialogValues().startFreqHz, -2.5e5);
  EXPECT_EQ(pers.GetDialogValues().stopFreqHz, -1e6);
  EXPECT_EQ(pers.GetDialogValues().numSpectra, 0);
  EXPECT_EQ(pers.GetDialogValues().rbwHz, 2000.0);
}

}  // namespace
