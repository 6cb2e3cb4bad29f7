// The x-y plot widget over a waveform core on its thread, offscreen: the window's own popup items,
// the "Save IQ Data..." flow from the file dialog to the written file, and the arrow keys moving the
// marker.
#include <QKeyEvent>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "app/windows/CWFrameView.h"
#include "app/windows/CWPlotSamplesWidget.h"
#include "app/windows/WidgetTestSupport.h"
#include "core/CJCArrayTD.h"
#include "plots/CWPlotCTDWndw.h"
#include "plots/CWWindowThread.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// One turn around a circle of radius 0.5. The 4.0 puts the samples 1 / 4.0 = 0.25 apart on the x
// axis, the step the arrow key test counts on.
CJSnapshot<CJCArrayTD> FourSamples() {
  const std::vector<CJComplex> points{{0.5F, 0.0F}, {0.0F, 0.5F}, {-0.5F, 0.0F}, {0.0F, -0.5F}};
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), static_cast<int>(points.size()), 4.0, 0.0);
  return MakeSnapshot(std::move(block));
}

// The members are built in declaration order: chooser_ takes its path from folder_, and thread_
// comes after the port and the area, so it is destroyed before them.
class CWPlotSamplesWidgetTest : public ::testing::Test {
 protected:
  // Runs ask on the core's thread after everything posted before it, and returns its answer.
  template <typename Ask>
  auto OnCore(Ask ask) {
    using Answer = decltype(ask(std::declval<CWPlotCTDWndw&>()));
    // A promise can't be copied, so it sits behind a shared pointer; the posted lambda can then be
    // copied and still keeps the promise alive until the core has answered.
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> result = answer->get_future();
    thread_.PostToCore(
        [answer, ask](CWWindowCore& core) { answer->set_value(ask(dynamic_cast<CWPlotCTDWndw&>(core))); });
    // Blocks the test thread without pumping Qt events, so ask must not wait for the GUI, and
    // OnCore must not be called on the core's thread, where it would wait for itself.
    return result.get();
  }

  CWPlotSamplesWidgetTest()
      : thread_(GetWindowTableEntry(WindowId::InputWaveform),
                [](const WindowTableEntry& entry, CWWindowViewPort& port) -> std::unique_ptr<CWWindowCore> {
                  return std::make_unique<CWPlotCTDWndw>(entry, port);
                }) {
    area_.resize(900, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWPlotSamplesWidget>(thread_, area_, CWPlotCTDWndw::kSaveItem);
    widget_->SetFileChooser(&chooser_);
    thread_.SetParam(true, SPGM_PARAM_VISIBLE);
    // The lambda returns a dummy 0 because set_value needs a value; one that returns void would
    // not compile in OnCore. The data has to be set before the plot is drawn.
    OnCore([](CWPlotCTDWndw& window) {
      window.SetData(FourSamples());
      window.DrawPlot();
      return 0;
    });
    // The tests use the popup menu and the frame view, so none starts before the widget is shown
    // and holds a first frame.
    EXPECT_TRUE(PumpUntil([&] { return !widget_->isHidden() && widget_->GetFrameView().GetFrame(); }));
  }
  // The widget goes first, while the thread and the area passed to its constructor still exist;
  // the thread stops next, while the port given to Start is still there.
  ~CWPlotSamplesWidgetTest() override {
    widget_.reset();
    thread_.Shutdown();
  }

  TempFolder folder_;
  AnsweringChooser chooser_{CJChosenFile{(folder_.Path() / "x.iqtxt").string(), 2}};
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWPlotSamplesWidget> widget_;
};

TEST_F(CWPlotSamplesWidgetTest, SaveIQDataAsksForAFileAndTheCoreWritesIt) {
  const std::vector<CWMenuItem> menu = *thread_.GetViewPort().Latest().menu;
  const auto save = std::ranges::find(menu, static_cast<int>(WAVEFORM_CMD_SAVE_IQ_DATA), &CWMenuItem::id);
  // Has to abort the test on a missing item, since save + 1 below may only be formed from a real
  // element.
  ASSERT_NE(save, menu.end());
  ASSERT_NE(save + 1, menu.end());
  EXPECT_EQ((save + 1)->id, PLOT_CMD_SAVE_FORMATTED_DATA);
  EXPECT_EQ(menu.back().id, WAVEFORM_CMD_I_AND_Q);

  widget_->RunMenuItem(WAVEFORM_CMD_SAVE_IQ_DATA);
  // Read without pumping events first, so the test requires the file question to be asked before
  // RunMenuItem returns.
  EXPECT_EQ(chooser_.asked.initialName, "IQ data.iqbin");
  EXPECT_EQ(chooser_.asked.filter, CWPlotCTDWndw::kSaveItem.fileFilter);
  EXPECT_TRUE(chooser_.asked.renameByFilter);
  const std::filesystem::path written = folder_.Path() / "x.iqtxt";
  // The file is written on another thread, so its appearance is polled for.
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(written); }));
  // Ten characters are the eight of "IQTxt v1" and the two of the CR LF line end.
  EXPECT_EQ(TempFolder::Read(written).substr(0, 10), "IQTxt v1\r\n");

  // A plot type chosen from the menu reaches the core.
  widget_->RunMenuItem(WAVEFORM_CMD_PHASE);
  // No polling is needed: OnCore queues its question behind the plot type command, so the answer
  // already includes it.
  EXPECT_EQ(OnCore([](CWPlotCTDWndw& window) { return window.GetPlotType(); }), WAVEFORM_PLOT_PHASE);
}

TEST_F(CWPlotSamplesWidgetTest, ArrowKeysMoveTheMarkerOfTheCore) {
  OnCore([](CWPlotCTDWndw& window) {
    window.markerX = 0.25;
    window.HandleCommand(PLOT_CMD_MARKER_ON_OFF);
    return 0;
  });
  // sendEvent delivers the key before it returns, and OnCore then reads the marker behind whatever
  // the key posted to the core.
  const auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget_->GetFrameView(), &event);
    return OnCore([](CWPlotCTDWndw& window) { return window.markerX; });
  };
  // From 0.25, Right adds one sample step of 0.25 and gives 0.5, Up leaves it, and Left returns to
  // 0.25. These values are exact in binary, so plain equality works.
  EXPECT_EQ(press(Qt::Key_Right), 0.5);
  EXPECT_EQ(press(Qt::Key_Up), 0.5);
  EXPECT_EQ(press(Qt::Key_Left), 0.25);
  // sendEvent bypasses keyboard focus, so the policy that lets a click bring real key presses to
  // the view is checked on its own.
  EXPECT_EQ(widget_->GetFrameView().focusPolicy(), Qt::ClickFocus);
}

}  // namespace
