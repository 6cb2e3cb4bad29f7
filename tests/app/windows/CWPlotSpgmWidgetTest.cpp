// The "Input Spectrogram" widget over its core on its thread, offscreen: the toolbar follows the core,
// and the save, print and settings flows reach the core and the files.
#include "app/windows/CWPlotSpgmWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/CWPlotSpgmDlg.h"
#include "app/windows/SpectrumImageWidgetFixture.h"
#include "plots/CWPlotSpgmWndw.h"

namespace {

class CWPlotSpgmWidgetTest : public SpectrumImageWidgetFixture<CWPlotSpgmWidget, CWPlotSpgmWndw> {
 protected:
  CWPlotSpgmWidgetTest() : SpectrumImageWidgetFixture(WindowId::InputSpectrogram, "spgm") {}
};

TEST_F(CWPlotSpgmWidgetTest, ToolbarShowsTheSpectrogramToolsWithTheValueToolChecked) {
  ExpectToolbar({"Value Tool", "Time Axis Zoom Tool", "Frequency Axis Zoom Tool", "Both Axes Zoom Tool", "Auto Limits"},
                {true, false, false, false, false});
  widget_->RunCommand(SPGM_CMD_BOTH_ZOOM_TOOL);
  EXPECT_TRUE(PumpUntil([&] { return widget_->GetShownTool()->toolMode == PLOT_TOOL_BOTH_ZOOM; }));
}

TEST_F(CWPlotSpgmWidgetTest, SaveOffersAJpegNameAndWritesThePicture) {
  ExpectSaveWritesThePicture(SPGM_CMD_SAVE_IMAGE, "Spectrogram.jpg", CWImageFormat::Jpeg);
}

TEST_F(CWPlotSpgmWidgetTest, PrintGivesOnePageNamedSpectrogram) {
  ExpectPrintGivesOnePage(SPGM_CMD_PRINT_IMAGE, "Spectrogram");
}

TEST_F(CWPlotSpgmWidgetTest, SettingsDialogSendsAnAcceptedColourMap) {
  EXPECT_TRUE(AcceptedChoiceReachesTheCore<CWPlotSpgmDlg>(
      [&] { widget_->RunMenuItem(SPGM_CMD_SETTINGS); }, 2, 1,
      [](CWPlotSpgmWndw& core) { return core.GetDialogValues().colorMapType; }));
}

}  // namespace
