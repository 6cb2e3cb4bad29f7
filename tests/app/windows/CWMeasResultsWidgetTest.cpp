/*
 * Drives the measured-results window from its widget while its core runs on a thread of its own.
 * The fixture sends the core one single-carrier record, and the tests then run menu items or the
 * close box and look at the outcome in the frame, the clipboard or a saved file. The core answers
 * from its thread, so the tests pump the event loop until the effect appears instead of checking
 * at once.
 */
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/CJFileChooser.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWWindowWidget.h"
#include "app/windows/WidgetTestSupport.h"
#include "dsp/CJMeasResultsSet.h"
#include "dsp/CJSymbol.h"
#include "plots/CWMeasResultsTable.h"
#include "plots/CWMeasResultsWndw.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// One QPSK record with its clock and carrier found, plus a spectrum record. Calling it again gives
// equal values, which lets the clipboard test build its expected text separately.
CJSnapshot<CJMeasResultsSet> PskResults() {
  CJMeasResultsSet set;
  auto& psk = set.record.emplace<CJPSKMeasResults>();
  psk.clockFound = psk.carrierFound = true;
  psk.symbolType = SYMBOL_QPSK;
  psk.symbolRateSps = 2.5e6;
  // 1000012345 Hz, which the table shows with six decimals as 1.000012 GHz; the clipboard test
  // looks for that text.
  psk.carrierFreqHz = 1.0e9 + 12345.0;
  psk.esNodB = 31.2F;
  psk.ebNodB = 28.2F;
  psk.evmPercent = 2.75F;
  psk.evmdB = -31.2F;
  set.spectrum = std::make_unique<CJSpectrumMeasResults>(CJSpectrumMeasResults{true, 35.1F, 99.0F, -20.4F, 3.1e6});
  return MakeSnapshot(std::move(set));
}

class CWMeasResultsWidgetTest : public ::testing::Test {
 protected:
  CWMeasResultsWidgetTest() : thread_(GetWindowTableEntry(WindowId::MeasuredResults), MakeWindowCore) {
    area_.resize(800, 600);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWWindowWidget>(thread_, area_);
    // The kind and the record go in before the repaint is asked for, so the frame has both to draw
    // from.
    thread_.SetParam(static_cast<int>(MEAS_RESULTS_SINGLE_CARRIER), RESULTS_PARAM_KIND);
    thread_.SetParam(PskResults(), RESULTS_PARAM_RESULTS);
    thread_.PutMessage(MSG_RESULTS_REPAINT);
  }
  ~CWMeasResultsWidgetTest() override {
    // The widget holds a reference to the thread, so it goes first, while the thread is still
    // running.
    widget_.reset();
    thread_.Shutdown();
  }
  bool Visible() {
    bool visible = false;
    thread_.GetParam(visible, RESULTS_PARAM_VISIBLE);
    return visible;
  }
  void Show() {
    thread_.SetParam(true, RESULTS_PARAM_VISIBLE);
    // A frame may still have the size the view had before it was laid out, so this waits for one
    // that matches the view. The null check comes before the size is read.
    ASSERT_TRUE(PumpUntil([&] {
      const CWFrameView& view = widget_->GetFrameView();
      return !widget_->isHidden() && view.GetFrame() && view.GetFrame()->size() == view.size();
    }));
  }

  TempFolder folder_;
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWWindowWidget> widget_;
};

TEST_F(CWMeasResultsWidgetTest, CloseBoxHidesAndAVisibleRequestShowsAgain) {
  Show();
  // "Save to Memory" shows the memory column at once and checks "Memory On". The core publishes the
  // new frame before the menu's checks, so the test waits for both.
  const CJSnapshot<QImage> single = widget_->GetFrameView().GetFrame();
  widget_->RunMenuItem(MEAS_RESULTS_SAVE_TO_MEMORY);
  const std::vector<int> memoryChecks{MEAS_RESULTS_FONT_16, MEAS_RESULTS_MEMORY_ON};
  EXPECT_TRUE(PumpUntil([&] {
    return widget_->GetFrameView().GetFrame() != single &&
           thread_.GetViewPort().Latest().checkedCommands == memoryChecks;
  })) << "checked: " << ::testing::PrintToString(thread_.GetViewPort().Latest().checkedCommands);
  // With the variable set, a picture of the area is kept in that folder for viewing; no check
  // depends on it.
  if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) area_.grab().save(QString(shots) + "/results.png");
  widget_->close();
  // The close box hides the widget and does not destroy it, which is why the same widget can be
  // shown again below.
  ASSERT_TRUE(PumpUntil([&] { return widget_->isHidden(); }));
  EXPECT_FALSE(Visible());
  thread_.SetParam(true, RESULTS_PARAM_VISIBLE);
  EXPECT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));
}

TEST_F(CWMeasResultsWidgetTest, CopyTextPutsTheTableOnTheClipboard) {
  MeasResultsDisplay expected;
  expected.CopyFrom(*PskResults());
  const std::string text = CWMeasResultsTable::Text(
      CWMeasResultsTable::Rows(MEAS_RESULTS_SINGLE_CARRIER, expected, {}));
  // The wait below ends at the first non-empty text, so whatever an earlier test left has to go
  // first.
  QApplication::clipboard()->clear();
  widget_->RunMenuItem(MEAS_RESULTS_COPY_TEXT);
  ASSERT_TRUE(PumpUntil([] { return !QApplication::clipboard()->text().isEmpty(); }));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);
  EXPECT_NE(text.find("Carrier freq\t1.000012 GHz\n"), std::string::npos) << text;
}

TEST_F(CWMeasResultsWidgetTest, SaveImageWritesTheOuterSizeUnderTheChosenFormat) {
  Show();
  // The chosen name has no extension; filter 2 makes the saved file results.gif.
  AnsweringChooser chooser(CJChosenFile{(folder_.Path() / "results").string(), 2});
  widget_->SetFileChooser(&chooser);
  widget_->RunMenuItem(MEAS_RESULTS_SAVE_IMAGE);
  EXPECT_EQ(chooser.asked.initialName, "Meas results.png");
  // The dialog is offered with filter 3 preselected but answered with 2, so the GIF file shows
  // that the answer decides the format.
  EXPECT_EQ(chooser.asked.filterIndex, 3);
  const std::filesystem::path saved = folder_.Path() / "results.gif";
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved); }));
  const QImage image(QString::fromStdString(saved.string()));
  EXPECT_EQ(image.size(), widget_->size());  // the outer size, caption and border included
  EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));
  if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) {
    std::filesystem::copy_file(saved, std::filesystem::path(shots) / "results.gif",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
