/*
 * Runs a CWWindowWidget on the GUI thread against a pattern-drawing core on its own
 * CWWindowThread, and checks that frames, showing, hiding, placement, clicks and clipboard copies
 * pass correctly between the two. Commands go to the core as parameters and messages, and the
 * widget follows while the GUI thread pumps events, so the tests wait with PumpUntil instead of
 * checking at once. A placement is seen from two sides: the widget's geometry, and the rectangle
 * line the core writes on a save. Where a test needs a fixed order between the threads, a Gate
 * holds the core inside a posted call.
 */
#include "app/windows/CWWindowWidget.h"
#include "app/windows/WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/windows/CWFrameView.h"
#include "core/CJAppSettings.h"
#include "core/threads/TestThread.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWWindowCore.h"
#include "plots/CWWindowStateIds.h"
#include "plots/CWWindowThread.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// A frame whose every pixel depends on its position, so a shifted or scaled copy shows.
class PatternCore final : public CWWindowCore {
 public:
  using CWWindowCore::CWWindowCore;

 protected:
  void Paint(CWDrawSurface& surface, const CJRect& client, bool) override {
    surface.FillRect(client, MakeColorRef(20, 40, 60));
    for (int x = 0; x < client.right; x += 7) {
      // The red channel carries the stripe's x modulo 256, so the stripe at x = 259 gets red 3.
      surface.FillRect(CJRect{x, 0, x + 1, client.bottom}, MakeColorRef(static_cast<std::uint8_t>(x), 200, 0));
    }
    // Drawn last, so this three-row band covers the stripe ends and marks the bottom edge of the
    // client area.
    surface.FillRect(CJRect{0, client.bottom - 3, client.right, client.bottom}, MakeColorRef(255, 0, 255));
  }
};

class CWWindowWidgetTest : public ::testing::Test {
 protected:
  CWWindowWidgetTest()
      : thread_(GetWindowTableEntry(WindowId::InputWaveform),
                [](const WindowTableEntry& entry, CWWindowViewPort& port) {
                  return std::make_unique<PatternCore>(entry, port);
                }) {
    settings_.SetFileName(folder_.Path() / "windows.config");
    area_.resize(1000, 700);
    area_.show();
    thread_.Start(mainWindow_);
    widget_ = std::make_unique<CWWindowWidget>(thread_, area_);
    // This prefix starts the keys of the saved settings; SavedWindowRect searches for it.
    thread_.SetParam(std::string("PlotInput:"), SPGM_PARAM_SETTINGS_PREFIX);
  }
  ~CWWindowWidgetTest() override {
    // The widget is a sub-window of area_ and works on thread_, so it must go while both still
    // exist.
    widget_.reset();
    thread_.Shutdown();
  }

  // Asks the core, not the widget. The answer comes after everything queued before it, so a call
  // also works as a barrier.
  bool Visible() {
    bool visible = false;
    thread_.GetParam(visible, SPGM_PARAM_VISIBLE);
    return visible;
  }
  // The "Window rect" line that a save writes now.
  std::string SavedWindowRect() {
    // Counted before the message is sent, so the answer to an earlier save cannot end the wait:
    // with two saves done, it waits for the third.
    const std::size_t done = mainWindow_.Count(WM_SAVE_SETTINGS_DONE, reinterpret_cast<std::uintptr_t>(&thread_));
    // Saves append lines, so the file is emptied first and the search below finds only this save's
    // rectangle.
    settings_.ResetContents();
    thread_.PutMessage(MSG_SAVE_SETTINGS, settings_);
    EXPECT_TRUE(mainWindow_.WaitFor(WM_SAVE_SETTINGS_DONE, reinterpret_cast<std::uintptr_t>(&thread_), done + 1));
    const std::string text = TempFolder::Read(settings_.GetFileName());
    const std::size_t at = text.find("PlotInput:Window rect = ");
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
  }
  // The line for the widget's place on the screen.
  std::string ScreenRect() const {
    // The geometry is relative to the area's viewport; the translation adds the viewport's offset
    // within the area.
    const QRect outer = widget_->geometry().translated(area_.viewport()->mapTo(&area_, QPoint(0, 0)));
    // The saved order is top, left, bottom, right. QRect's bottom and right are the last pixels
    // inside, hence the + 1: with no viewport offset, setGeometry(40, 70, 333, 222) gives "70 40
    // 292 373".
    return "PlotInput:Window rect = " + std::to_string(outer.top()) + " " + std::to_string(outer.left()) + " " +
           std::to_string(outer.bottom() + 1) + " " + std::to_string(outer.right() + 1);
  }
  // False while no frame has arrived, and also while the view still holds a frame of an earlier
  // size.
  bool FrameFitsView() const {
    const CJSnapshot<QImage>& frame = widget_->GetFrameView().GetFrame();
    return frame && frame->size() == widget_->GetFrameView().size();
  }

  TempFolder folder_;
  CJAppSettings settings_;
  RecordingWindowPort mainWindow_;
  QMdiArea area_;
  CWWindowThread thread_;
  std::unique_ptr<CWWindowWidget> widget_;
};

TEST_F(CWWindowWidgetTest, ShowsTheCoresFramePixelForPixel) {
  EXPECT_TRUE(widget_->isHidden());
  thread_.SetParam(true, SPGM_PARAM_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return !widget_->isHidden() && FrameFitsView(); }));
  EXPECT_EQ(ScreenRect(), "PlotInput:Window rect = 150 150 550 550");  // the creation rectangle

  // QImages of different formats compare unequal, so both sides are brought to one format first.
  const QImage shown = widget_->GetFrameView().grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage frame = widget_->GetFrameView().GetFrame()->convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, frame);
  area_.grab().save(QString::fromStdString((folder_.Path() / "window.png").string()));
  if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) area_.grab().save(QString(shots) + "/window.png");
}

TEST_F(CWWindowWidgetTest, CloseBoxOnlyAsksTheCoreToHide) {
  thread_.SetParam(true, SPGM_PARAM_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));
  // The close box sends a request and the widget hides only on the core's word, so the test has to
  // pump before it sees the effect.
  widget_->close();
  ASSERT_TRUE(PumpUntil([&] { return widget_->isHidden(); }));
  EXPECT_FALSE(Visible());
  thread_.PutMessage(MSG_PLOT_SHOW, 1);
  EXPECT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));
}

TEST_F(CWWindowWidgetTest, UserPlacementIsWhatWindowRectSaves) {
  thread_.SetParam(true, SPGM_PARAM_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));
  widget_->setGeometry(40, 70, 333, 222);
  // Each poll makes a complete save, because the new geometry reaches the core some time after
  // setGeometry returns.
  EXPECT_TRUE(PumpUntil([&] { return SavedWindowRect() == ScreenRect(); })) << SavedWindowRect();
}

// "Arrange Windows" shows a window and moves it into its cell in one go. When the widget shows
// before the core has taken the cell, the move and resize that Qt held back for the hidden widget
// (its place from before) arrive then; they are not the user's and must not undo the cell.
TEST_F(CWWindowWidgetTest, FirstShowDoesNotUndoAPlacementThatFollowsIt) {
  const CJRect cell{20, 30, 420, 330};
  // The same cell in file order: CJRect holds left, top, right, bottom, and the file has top,
  // left, bottom, right.
  const std::string cellLine = "PlotInput:Window rect = 30 20 330 420";
  Gate gate;
  thread_.PutMessage(MSG_PLOT_SHOW, 1);
  // Parks the core between the show and the cell, so that the widget appears while the cell is
  // still queued.
  thread_.PostToCore([&](CWWindowCore&) { gate.Pass(); });
  // Must not wait for the core, which the gate is holding.
  thread_.SetParamNoWait(cell, GetWindowStateIds(thread_.GetEntry().controller).windowRect);
  ASSERT_TRUE(gate.WaitUntilEntered());
  ASSERT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));  // at its place from before
  gate.Open();
  Visible();  // the core has served everything queued so far
  EXPECT_TRUE(PumpUntil([&] { return ScreenRect() == cellLine; })) << ScreenRect();
  // The old place must not have reached the core either; the screen is then checked once more for
  // a late move.
  EXPECT_EQ(SavedWindowRect(), cellLine);
  EXPECT_EQ(ScreenRect(), cellLine);
}

TEST_F(CWWindowWidgetTest, GuiRunsOnWhileTheCoreIsHeldAndEventsArriveInOrder) {
  thread_.SetParam(true, SPGM_PARAM_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));
  Gate gate;
  thread_.PostToCore([&](CWWindowCore&) { gate.Pass(); });
  ASSERT_TRUE(gate.WaitUntilEntered());
  for (int k = 1; k <= 5; ++k) {
    widget_->setGeometry(10 * k, 20 * k, 300 + k, 200 + k);
    // Lets the widget handle each move while the core cannot answer.
    QApplication::processEvents();
  }
  const std::string lastPlace = ScreenRect();
  widget_->close();
  QApplication::processEvents();
  EXPECT_FALSE(widget_->isHidden());  // the core decides, and it is held
  gate.Open();
  // The close was queued behind the five moves, so once the widget hides, the core has taken them
  // all and the save must show the last one.
  ASSERT_TRUE(PumpUntil([&] { return widget_->isHidden(); }));
  EXPECT_EQ(SavedWindowRect(), lastPlace);
}

TEST_F(CWWindowWidgetTest, ClickIntoTheClientRaisesTheWindow) {
  thread_.SetParam(true, SPGM_PARAM_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return !widget_->isHidden(); }));
  QMdiSubWindow* other = area_.addSubWindow(new QWidget);
  other->show();
  // The other window is made active first, otherwise the click would have nothing to change.
  area_.setActiveSubWindow(other);
  ASSERT_EQ(area_.activeSubWindow(), other);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press goes to the frame view inside the sub-window. sendEvent delivers it before
  // returning, so no pumping is needed.
  QApplication::sendEvent(&widget_->GetFrameView(), &press);
  EXPECT_EQ(area_.activeSubWindow(), widget_.get());
}

TEST_F(CWWindowWidgetTest, CopyImagePutsSvgAndABitmapOnTheClipboard) {
  // Cleared so that content from before cannot satisfy the wait.
  QApplication::clipboard()->clear();
  widget_->CopyImage();
  ASSERT_TRUE(PumpUntil([] {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage() && data->hasFormat("image/svg+xml");
  }));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
  const QImage image = qvariant_cast<QImage>(data->imageData());
  // The window was never shown or moved here, so the image has the size of the creation rectangle:
  // 550 - 150 = 400 each way.
  EXPECT_EQ(image.size(), QSize(400, 400));
}

}  // namespace
