// The "ACPR Results" window on its thread with its widget: the table's text on the clipboard, the
// saved image at the widget's outer size, the font-size check and the close box.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/CJFileChooser.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWWindowWidget.h"
#include "app/windows/WidgetTestSupport.h"
#include "plots/CWACPRResultsWndw.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// Twelve valid sets, as three spectrum windows with four sets each would send them.
CJACPRMeasBandsList TwelveACPRSets() {
  CJACPRMeasBandsList sets;
  for (const char* window : {"Input Spectrum", "Input Spectrum 2", "Processing Spectrum"}) {
    for (int position = 1; position <= 4; ++position) {
      CJACPRMeasBands bands;
      bands.active = bands.valid = bands.adj2On = bands.extraOn = true;
      bands.results.centerAvgW = 1e-3F * static_cast<float>(position);
      bands.results.upperAdjAvgW = 1e-6F;
      bands.results.upperAdjRatioAvg = 1e-3F;
      bands.SetName(std::string(window) + ": Band " + std::to_string(position));
      sets.AddItem(&bands);
    }
  }
  return sets;
}

class CWACPRResultsWidgetTest : public ::testing::Test {
 protected:
  CWACPRResultsWidgetTest() : thread_(GetWindowTableEntry(WindowId::ACPRResults), MakeWindowCore) {
    area_.resize(800, 600);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWWindowWidget>(thread_, area_);
    thread_.PostToCore([sets = sets_](CWWindowCore& core) {
      auto& window = dynamic_cast<CWACPRResultsWndw&>(core);
      for (int i = 0; i < sets.GetSize(); ++i) window.StoreBands(sets.GetItem(i));
    });
    // The menu items run only once the core has published its menu.
    EXPECT_TRUE(PumpUntil([&] { return static_cast<bool>(thread_.GetViewPort().Latest().menu); }));
  }
  ~CWACPRResultsWidgetTest() override {
    widget_.reset();
    thread_.Shutdown();
  }
  void Show() {
    thread_.SetParam(true, ACPR_RESULTS_PARAM_VISIBLE);
    ASSERT_TRUE(PumpUntil([&] {
      const CWFrameView& view = widget_->GetFrameView();
      return !widget_->isHidden() && view.GetFrame() && view.GetFrame()->size() == view.size();
    }));
  }

  const CJACPRMeasBandsList sets_ = TwelveACPRSets();
  TempFolder folder_;
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWWindowWidget> widget_;
};

TEST_F(CWACPRResultsWidgetTest, CopyTextPutsTheWholeTableOnTheClipboard) {
  std::string text;
  for (const std::string& row : CWACPRResultsWndw::TableRows(sets_)) text += row + "\n";
  ASSERT_GT(text.size(), 2048U);
  widget_->RunMenuItem(RESULTS_TABLE_COPY_TEXT);
  // Waits for the whole text: an earlier test may have left something else on the clipboard.
  EXPECT_TRUE(PumpUntil([&] { return QApplication::clipboard()->text().toStdString() == text; }));
}

TEST_F(CWACPRResultsWidgetTest, SaveImageHasTheOuterSizeAndTheCloseBoxHides) {
  Show();
  widget_->RunMenuItem(RESULTS_TABLE_FONT_24);
  ASSERT_TRUE(PumpUntil([&] {
    return thread_.GetViewPort().Latest().checkedCommands == std::vector<int>{RESULTS_TABLE_FONT_24};
  }));
  AnsweringChooser chooser(CJChosenFile{(folder_.Path() / "acpr").string(), 3});
  widget_->SetFileChooser(&chooser);
  widget_->RunMenuItem(RESULTS_TABLE_SAVE_IMAGE);
  EXPECT_EQ(chooser.asked.initialName, "Meas results.png");
  const std::filesystem::path saved = folder_.Path() / "acpr.png";
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved); }));
  const QImage image(QString::fromStdString(saved.string()));
  EXPECT_EQ(image.size(), widget_->size());
  EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));

  widget_->close();
  ASSERT_TRUE(PumpUntil([&] { return widget_->isHidden(); }));
  bool visible = true;
  thread_.GetParam(visible, ACPR_RESULTS_PARAM_VISIBLE);
  EXPECT_FALSE(visible);
}

}  // namespace
