// The "Input Persistence Spectrum" widget over its core on its thread, offscreen: the toolbar, and
// the save, print and settings flows reaching the core and the files.
#include "app/windows/CWPlotPersSpecWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/CWPlotPersSpecDlg.h"
#include "app/windows/SpectrumImageWidgetFixture.h"
#include "plots/CWPlotPersSpecWndw.h"

namespace {

// Binds the widget and core types to the shared fixture, whose helpers do the work; each test only
// supplies the command ids and the values expected for this window.
class CWPlotPersSpecWidgetTest : public SpectrumImageWidgetFixture<CWPlotPersSpecWidget, CWPlotPersSpecWndw> {
 protected:
  CWPlotPersSpecWidgetTest() : SpectrumImageWidgetFixture(WindowId::InputPersistenceSpectrum, "pers") {}
};

TEST_F(CWPlotPersSpecWidgetTest, ToolbarShowsTheThreeToolsWithLocationChecked) {
  // The flags pair with the captions by position, so only the Location Tool starts checked.
  ExpectToolbar({"Location Tool", "Vertical Axis Zoom Tool", "Axes Limits..."}, {true, false, false});
  widget_->RunCommand(PERS_CMD_VERT_ZOOM_TOOL);
  // The tool change comes back from the core's thread, so the test pumps events until the widget
  // shows it instead of checking at once.
  EXPECT_TRUE(PumpUntil([&] { return widget_->GetShownTool()->toolMode == PLOT_TOOL_VERT_ZOOM; }));
}

TEST_F(CWPlotPersSpecWidgetTest, SaveOffersAPngNameAndWritesThePicture) {
  ExpectSaveWritesThePicture(PERS_CMD_SAVE_IMAGE, "Persistence spectrum.png", CWImageFormat::Png);
}

TEST_F(CWPlotPersSpecWidgetTest, PrintGivesOnePageNamedPersistenceSpectrum) {
  ExpectPrintGivesOnePage(PERS_CMD_PRINT_IMAGE, "Persistence Spectrum");
}

TEST_F(CWPlotPersSpecWidgetTest, AxesLimitsOpensTheDialogAndSendsTheAcceptedType) {
  // The first lambda opens the dialog and the last one reads persistenceType back from the core,
  // so the check covers the whole way of the accepted value.
  EXPECT_TRUE(AcceptedChoiceReachesTheCore<CWPlotPersSpecDlg>(
      [&] { widget_->RunCommand(PERS_CMD_AXES_LIMITS); }, 0, 3,
      [](CWPlotPersSpecWndw& core) { return core.GetDialogValues().persistenceType; }));
}

}  // namespace
