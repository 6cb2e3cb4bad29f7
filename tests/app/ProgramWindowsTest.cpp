// The program's windows as they come up: where a start-up recall may put them, and the application
// icon that they all carry.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/CWKroApp.h"
#include "app/CWKroMainWndw.h"
#include "app/CWToolbarIcons.h"
#include "app/dialogs/CWErrorDialog.h"
#include "app/dialogs/CWKroAboutDlg.h"
#include "app/dialogs/CWKroErrorLogDlg.h"
#include "app/windows/CWFrameView.h"
#include "app/windows/CWWindowWidget.h"
#include "core/CJErrorDlg.h"
#include "core/CWAppSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CWKroEngineThread.h"
#include "engine/EngineParamKeys.h"
#include "platform/CWWindowPort.h"
#include "plots/CWWindowThread.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "WholeProgramJoinBound.h"

namespace {

using ProgramClock = std::chrono::steady_clock;

QImage IconImage(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

CWKroMainWndw* FindProgramWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = dynamic_cast<CWKroMainWndw*>(widget)) return main;
  }
  return nullptr;
}

CWWindowWidget* FindSubWindow(CWKroMainWndw& window, WindowId id) {
  for (QMdiSubWindow* sub : window.GetArea().subWindowList()) {
    auto* widget = dynamic_cast<CWWindowWidget*>(sub);
    if (widget != nullptr && widget->GetThread().GetEntry().id == id) return widget;
  }
  return nullptr;
}

// A user whose start-up settings file holds what the test writes.
class ProgramWindowsTest : public ::testing::Test {
 protected:
  void WriteStartupSettings(const std::string& lines) {
    const std::filesystem::path userFolder = folder_.Path() / "Pelta Systems" / "Pelta Receiver Pro";
    std::filesystem::create_directories(userFolder);
    TempFolder::Write(userFolder / CWAppSettings::kStartupSettingsFileName, "Settings File v1\n" + lines);
  }
  // Runs the program until ready holds for its main window (or a generous time-out), then lets look
  // at it and closes it. True when ready held; the program's exit status is checked.
  static bool RunUntil(const std::function<bool(CWKroMainWndw&)>& ready,
                       const std::function<void(CWKroMainWndw&)>& look) {
    bool held = false;
    const ProgramClock::time_point giveUp = ProgramClock::now() + std::chrono::seconds(30);
    CWKroApp app(nullptr, kWholeProgramJoinBound);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      CWKroMainWndw* window = FindProgramWindow();
      if (window == nullptr) return;
      held = ready(*window);
      if (!held && ProgramClock::now() < giveUp) return;
      poll.stop();
      look(*window);
      window->close();
    });
    poll.start(50);
    EXPECT_EQ(app.Run(), 0);
    return held;
  }

  TempFolder folder_;
  ScopedEnv home_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
};

// A hand-edited rectangle far larger than the screen is kept inside the main window's free area at
// the start-up recall, so the window's drawing is never allocated at that size.
TEST_F(ProgramWindowsTest, ARecalledWindowRectangleIsKeptInsideTheFreeArea) {
  WriteStartupSettings("PlotConst:Visible = 1\nPlotConst:Window rect = 0 0 6000 6000\n");
  QRect placed;
  QSize viewport;
  const bool shown = RunUntil(
      [](CWKroMainWndw& window) {
        CWWindowWidget* constellation = FindSubWindow(window, WindowId::Constellation);
        if (constellation == nullptr) return false;
        // Shown and drawn at the size it was given.
        const CJSnapshot<QImage>& frame = constellation->GetFrameView().GetFrame();
        return !constellation->isHidden() && frame && frame->size() == constellation->GetFrameView().size();
      },
      [&](CWKroMainWndw& window) {
        placed = FindSubWindow(window, WindowId::Constellation)->geometry();
        viewport = window.GetArea().viewport()->size();
      });
  ASSERT_TRUE(shown);
  EXPECT_GE(placed.left(), 0);
  EXPECT_GE(placed.top(), 0);
  EXPECT_LE(placed.width(), viewport.width());
  EXPECT_LE(placed.height(), viewport.height());
}

// A hand-edited main window rectangle, as wide as int can say or far larger than the screen, is moved
// and cut to the screens' available area before it sizes the free area, and every recalled window,
// one as wide as int can say too, lies inside it (on any desktop: the area may span several screens).
TEST_F(ProgramWindowsTest, ARecalledMainWindowRectangleIsKeptInsideTheAvailableArea) {
  const std::vector<WindowId> recalled{WindowId::Constellation, WindowId::InputPersistenceSpectrum,
                                       WindowId::InputSpectrum};
  for (const char* mainRect : {"-2147483648 0 2147483647 100", "0 0 30000 20000"}) {
    SCOPED_TRACE(mainRect);
    WriteStartupSettings(std::string("MainWindow:Rect = ") + mainRect +
                         "\nPlotConst:Visible = 1\nPlotConst:Window rect = 0 0 6000 6000\n"
                         "PlotPersSpec:Visible = 1\n"
                         "PlotPersSpec:Window rect = -2147483648 -2147483648 2147483647 2147483647\n"
                         "PlotSpectrum:Visible = 1\nPlotSpectrum:Window rect = 5000 5000 5400 5600\n");
    QRegion available;
    QRect mainPlace;
    std::vector<std::pair<WindowId, QRect>> places;
    const bool shown = RunUntil(
        [&](CWKroMainWndw& window) {
          for (const WindowId id : recalled) {
            CWWindowWidget* sub = FindSubWindow(window, id);
            if (sub == nullptr || sub->isHidden()) return false;
            const CJSnapshot<QImage>& frame = sub->GetFrameView().GetFrame();
            if (!frame || frame->size() != sub->GetFrameView().size()) return false;
          }
          return true;
        },
        [&](CWKroMainWndw& window) {
          for (const QScreen* screen : QGuiApplication::screens()) available += screen->availableGeometry();
          mainPlace = window.frameGeometry();
          for (const WindowId id : recalled) {
            CWWindowWidget* sub = FindSubWindow(window, id);
            places.emplace_back(id, QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()));
          }
        });
    ASSERT_TRUE(shown);
    const auto onAvailableArea = [&available](const QRect& place) {
      return QRegion(place).subtracted(available).isEmpty();
    };
    EXPECT_TRUE(onAvailableArea(mainPlace)) << mainPlace.x() << " " << mainPlace.y() << " " << mainPlace.width()
                                               << " " << mainPlace.height();
    for (const auto& [id, place] : places) {
      EXPECT_TRUE(onAvailableArea(place)) << static_cast<int>(id) << ": " << place.x() << " " << place.y() << " "
                                             << place.width() << " " << place.height();
    }
  }
}

// A start-up file with a value that its receiver refuses (a PSK/QAM symbol rate of 16): the other
// values of that receiver are recalled, and the refused line and why are shown in an error dialog and
// in the status bar, which keeps it once the dialog is closed. The main window takes it from the
// engine's recall as the program starts, before any client could be connected.
TEST_F(ProgramWindowsTest, ARefusedStartUpValueIsShownAndTheRestIsRecalled) {
  WriteStartupSettings(
      "PSKRcvr:Symbol type = 12\nPSKRcvr:Symbol rate = 1.6000000000000000e+01\nPSKRcvr:Receive filter type = 2\n");
  const std::string refusal =
      "Settings file: \"PSKRcvr:Symbol rate = 1.6000000000000000e+01\" refused, the setting keeps its value. "
      "Invalid symbol rate: it must be a number above 20 and at most 4.5e15 symbols/s.";
  std::string statusText;
  std::string dialogMessage;
  CJPSKRcvrMgrSettings psk;
  const auto errorDialog = []() -> CWErrorDialog* {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<CWErrorDialog*>(widget);
      if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
  };
  const bool shown = RunUntil(
      [&](CWKroMainWndw& window) {
        return errorDialog() != nullptr && window.GetStatusPane(kRecallStatusPane).text().toStdString() == refusal;
      },
      [&](CWKroMainWndw& window) {
        statusText = window.GetStatusPane(kRecallStatusPane).text().toStdString();
        if (CWErrorDialog* dialog = errorDialog()) {
          dialogMessage = dialog->GetModel().GetError().GetMessage();
          dialog->accept();
        }
        gEngineThread.load()->GetParam(kEnginePSK, psk);
      });
  EXPECT_TRUE(shown);
  EXPECT_EQ(statusText, refusal);
  EXPECT_EQ(dialogMessage, refusal);
  EXPECT_EQ(psk.symbolType, 12);
  EXPECT_EQ(psk.receiveFilterType, 2);
  EXPECT_EQ(psk.symbolRateSps, 0.0);
}

// The main window, every plot and results window, the About box and the Remote Error Log show the
// application icon.
TEST_F(ProgramWindowsTest, EveryWindowShowsTheApplicationIcon) {
  const QImage appIcon = IconImage(CWToolbarIcons::MakeAppIcon());
  ASSERT_FALSE(appIcon.isNull());
  QImage mainIcon;
  std::vector<std::string> subWindowsWithout;
  int subWindows = 0;
  QImage aboutIcon;
  QImage errorLogIcon;
  RunUntil([](CWKroMainWndw&) { return true; },
           [&](CWKroMainWndw& window) {
             mainIcon = IconImage(window.windowIcon());
             for (QMdiSubWindow* sub : window.GetArea().subWindowList()) {
               auto* widget = dynamic_cast<CWWindowWidget*>(sub);
               if (widget == nullptr) continue;
               ++subWindows;
               if (IconImage(widget->windowIcon()) != appIcon) {
                 subWindowsWithout.emplace_back(widget->GetThread().GetEntry().title);
               }
             }
             CWKroAboutDlg about(&window);
             for (QLabel* label : about.findChildren<QLabel*>()) {
               if (!label->pixmap().isNull()) aboutIcon = IconImage(QIcon(label->pixmap()));
             }
             CWKroErrorLogDlg errorLog(&window);
             errorLogIcon = IconImage(errorLog.windowIcon());
           });
  EXPECT_EQ(mainIcon, appIcon);
  EXPECT_EQ(subWindows, static_cast<int>(kNumWindows));
  EXPECT_EQ(subWindowsWithout, std::vector<std::string>{});
  EXPECT_EQ(aboutIcon, appIcon);
  EXPECT_EQ(errorLogIcon, appIcon);
}

}  // namespace
