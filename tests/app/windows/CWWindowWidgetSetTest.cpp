/*
 * Runs the whole set of windows at once: a thread set starts the cores, and a widget set puts a
 * sub-window over each in one MDI area. Position and show messages go to the cores, and the frames
 * they draw come back to the widgets while the test pumps events. The threads must start before
 * the widgets are built and stop after they are gone.
 */
#include "app/windows/CWWindowWidgetSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/windows/CWFrameView.h"
#include "app/windows/CWWindowWidget.h"
#include "plots/CWWindowThreadSet.h"
#include "plots/WindowCores.h"
#include "support/RecordingWindowPort.h"

namespace {

// Every window of the table gets its sub-window with its title; shown, each shows its core's frame.
TEST(CWWindowWidgetSetTest, FourteenSubWindowsFollowTheirCores) {
  RecordingWindowPort mainWindow;
  CWWindowThreadSet threads(MakeWindowCore);
  threads.Start(mainWindow);
  {
    // This block destroys the widgets and then the area before Shutdown below stops the threads
    // the widgets refer to.
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    const CWWindowWidgetSet widgets(threads, area);
    ASSERT_EQ(area.subWindowList().size(), static_cast<qsizetype>(kNumWindows));
    for (const WindowTableEntry& entry : kWindowTable) {
      EXPECT_EQ(widgets.Get(entry.id).windowTitle().toStdString(), entry.title);
      CWWindowThread& thread = threads.Get(entry.id);
      // Shifts each window right by 40 pixels times its id, so id 2 moves by 80, and takes 100 off
      // its height.
      const CJRect rect{entry.createdAt.left + 40 * static_cast<int>(entry.id), entry.createdAt.top,
                        entry.createdAt.right + 40 * static_cast<int>(entry.id), entry.createdAt.bottom - 100};
      thread.SetParamNoWait(rect, GetWindowStateIds(entry.controller).windowRect);
      thread.PutMessage(entry.isResultsWindow ? MSG_RESULTS_SHOW : MSG_PLOT_SHOW, 1);
    }
    QElapsedTimer timer;
    timer.start();
    auto allShown = [&] {
      for (const WindowTableEntry& entry : kWindowTable) {
        const CWFrameView& view = widgets.Get(entry.id).GetFrameView();
        // A frame of another size was drawn before the last resize, so only one that matches the
        // view counts as shown.
        if (widgets.Get(entry.id).isHidden() || !view.GetFrame() || view.GetFrame()->size() != view.size()) {
          return false;
        }
      }
      return true;
    };
    while (!allShown() && timer.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(allShown());
    // Saves a picture of the area only when the variable names a folder; a normal run writes
    // nothing.
    if (const char* shots = std::getenv("PELTA_WINDOW_SHOTS")) area.grab().save(QString(shots) + "/windows.png");
  }
  threads.Shutdown();
}

}  // namespace
