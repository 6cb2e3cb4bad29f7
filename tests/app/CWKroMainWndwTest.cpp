#include "app/CWKroMainWndw.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegion>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CWKroFrameCore.h"
#include "app/MainFrameCommands.h"
#include "core/CJErrorPresenter.h"
#include "core/ReportError.h"
#include "core/ThreadMessages.h"
#include "plots/CWParentArea.h"
#include "support/TempFolder.h"

namespace {

using Items = std::vector<std::pair<std::string, int>>;

Items Walk(const QList<QAction*>& actions, bool tooltips) {
  Items items;
  for (const QAction* action : actions) {
    if (action->isSeparator()) {
      items.emplace_back("|", 0);
    } else {
      items.emplace_back((tooltips ? action->toolTip() : action->text()).toStdString(), action->data().toInt());
    }
  }
  return items;
}

class RecordingPresenter final : public CJErrorPresenter {
 public:
  void OnErrorsPending() override {}
  void ShowMessage(const std::string& text, CJMessageKind kind, CWWindowPort* /*parent*/) override {
    messages.emplace_back(text, kind);
  }
  std::vector<std::pair<std::string, CJMessageKind>> messages;
};

class CWKroMainWndwTest : public ::testing::Test {
 protected:
  std::array<CWUIThread*, kNumAppThreads> threads_{};
  CWKroFrameCore core_{threads_, ""};
  CWKroMainWndw window_{core_, [this] { ++closes_; }};
  int closes_ = 0;
};

TEST_F(CWKroMainWndwTest, MenusAndToolbarCarryTheirCommands) {
  const std::vector<std::pair<std::string, Items>> menus{
      {"&File",
       {{"Input File...", 32727}, {"|", 0}, {"Save Settings...", 32711}, {"Save Startup Settings", 32712}, {"|", 0},
        {"Recall Settings...", 32713}, {"Recall Startup Settings", 32714}, {"|", 0}, {"Remote Control...", 32779},
        {"Show Error Log...", 32780}, {"|", 0}, {"Exit", 32705}}},
      {"&Processing",
       {{"Input Processing...", 32757}, {"User Math...", 32791}, {"Crest Factor Reduction...", 32792}, {"|", 0},
        {"PSK / QAM...", 32737}, {"DOCSIS...", 32772}, {"DVB...", 32788}, {"|", 0}, {"802.11...", 32721},
        {"Bluetooth...", 32730}, {"|", 0}, {"GSM...", 32736}, {"LTE...", 32767}, {"5G (NR)...", 32768}, {"|", 0},
        {"Stepped Spectrum Analyzer...", 32790}, {"Correlating Receiver...", 32778}, {"|", 0},
        {"Repeat...", 32729}}},
      {"&Instrument",
       {{"IIO Connection...", 32742}, {"|", 0}, {"AD936x Control...", 32762}, {"AD937x Control...", 32764},
        {"ADRV9009 Control...", 32763}, {"AD9081 Control...", 32774}, {"AD9082 Control...", 32781},
        {"FMCDAQ2 Control...", 32776}, {"AD9467 Control...", 32775}, {"|", 0}, {"ACE Connection...", 32743},
        {"|", 0}, {"ACE AD908x Control...", 32784}, {"ACE ADRV9040 Control...", 32771}}},
      {"&Windows",
       {{"Active Windows...", 32749}, {"Arrange Windows", 32750}, {"|", 0}, {"Copy Window Image", 32752},
        {"Save Window Image to File", 32759}}},
      {"&Help",
       {{"Remote Control", 32785}, {"|", 0}, {"ACE connection help...", 32786}, {"|", 0},
        {"About Pelta Receiver Pro...", 32706}}},
  };
  const QList<QAction*> bar = window_.menuBar()->actions();
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
  for (std::size_t i = 0; i < menus.size(); ++i) {
    EXPECT_EQ(bar[static_cast<qsizetype>(i)]->text().toStdString(), menus[i].first);
    EXPECT_EQ(Walk(bar[static_cast<qsizetype>(i)]->menu()->actions(), false), menus[i].second) << menus[i].first;
  }
  const Items toolbar{{"Start", 32700}, {"Pause", 32702}, {"Stop", 32701}, {"|", 0}, {"Arrange Windows", 32741},
                      {"|", 0}, {"Fixed Spectrum Analyzer Mode", 32755}, {"Stepped Spectrum Analyzer Mode", 32789},
                      {"Correlating Receiver Mode", 32777}, {"|", 0}, {"802.11 Mode", 32725}, {"LTE Mode", 32766},
                      {"Bluetooth Mode", 32728}, {"PSK Mode", 32735}, {"DVB Mode", 32787}, {"GSM Mode", 32761},
                      {"5G (NR) Mode", 32770}, {"DOCSIS Mode", 32773}, {"|", 0}, {"File Input", 32746},
                      {"IIO Instrument Input", 32783}, {"ACE Instrument Input", 32782}};
  EXPECT_EQ(Walk(window_.GetToolBar().actions(), true), toolbar);
  for (const QAction* action : window_.GetToolBar().actions()) {
    if (!action->isSeparator()) {
      EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
    }
  }
  EXPECT_EQ(window_.windowTitle().toStdString(), "Pelta Receiver Pro");
  EXPECT_EQ(window_.GetToolBar().allowedAreas(), Qt::TopToolBarArea);
  EXPECT_TRUE(window_.GetToolBar().isFloatable());
}

// The selected types show pressed; the engine's report of a receiver mode moves the check (this
// window has no engine, so a mode pressed alone moves nothing).
TEST_F(CWKroMainWndwTest, SelectedTypesShowPressed) {
  auto checked = [this] {
    std::vector<int> ids;
    for (const QAction* action : window_.GetToolBar().actions()) {
      if (action->isChecked()) ids.push_back(action->data().toInt());
    }
    return ids;
  };
  EXPECT_EQ(checked(), (std::vector<int>{ID_MODE_PSK, ID_INPUT_FILE}));
  window_.OnCommand(ID_MODE_DVB);
  window_.OnCommand(ID_PAUSE);
  EXPECT_EQ(checked(), (std::vector<int>{ID_PAUSE, ID_MODE_PSK, ID_INPUT_FILE}));
  window_.OnMessage(WM_SET_RCVR_TYPE, RCVR_TYPE_DVB, 0);
  EXPECT_EQ(checked(), (std::vector<int>{ID_PAUSE, ID_MODE_DVB, ID_INPUT_FILE}));
  window_.OnStatusText("AD9361", 0);
  EXPECT_EQ(window_.GetStatusPane(0).text().toStdString(), "AD9361");
  EXPECT_EQ(window_.GetStatusPane(1).width(), 150);
  window_.OnCommand(ID_EXIT);
  EXPECT_EQ(closes_, 1);
}

TEST_F(CWKroMainWndwTest, HelpWithoutItsDocumentWarnsNamingIt) {
  auto presenter = std::make_shared<RecordingPresenter>();
  SetErrorPresenter(presenter);
  window_.OnCommand(ID_HELP_REMOTE_CONTROL);
  window_.OnCommand(ID_HELP_ACE_CONNECTION);
  SetErrorPresenter(nullptr);
  EXPECT_EQ(presenter->messages,
            (std::vector<std::pair<std::string, CJMessageKind>>{
                {"Cannot find the help document \"Pelta Receiver Remote Control.pdf\".", CJMessageKind::Warning},
                {"Cannot find the help document \"Setting up ACE Output Folders.pdf\".", CJMessageKind::Warning}}));
}

// A document that is there but that no program opens (a desktop without a PDF reader) is named with
// its full path, so that the user can open it by hand; one that opens shows nothing.
TEST_F(CWKroMainWndwTest, HelpThatNoProgramOpensWarnsWithItsPath) {
  TempFolder folder;
  const std::filesystem::path remote = folder.Path() / "Pelta Receiver Remote Control.pdf";
  const std::filesystem::path ace = folder.Path() / "Setting up ACE Output Folders.pdf";
  TempFolder::Write(remote, "%PDF-1.4\n");
  TempFolder::Write(ace, "%PDF-1.4\n");
  bool opens = false;
  std::vector<std::filesystem::path> opened;
  window_.SetHelpDocuments(CJHelpDocuments(folder.Path(), [&](const std::filesystem::path& file) {
    opened.push_back(file);
    return opens;
  }));
  auto presenter = std::make_shared<RecordingPresenter>();
  SetErrorPresenter(presenter);
  window_.OnCommand(ID_HELP_REMOTE_CONTROL);
  window_.OnCommand(ID_HELP_ACE_CONNECTION);
  opens = true;
  window_.OnCommand(ID_HELP_REMOTE_CONTROL);
  SetErrorPresenter(nullptr);
  EXPECT_EQ(opened, (std::vector<std::filesystem::path>{remote, ace, remote}));
  const auto unopened = [](const std::filesystem::path& file) {
    return std::pair("No program could open the help document \"" + file.string() +
                         "\".\nPlease open it with a PDF reader.",
                     CJMessageKind::Warning);
  };
  EXPECT_EQ(presenter->messages,
            (std::vector<std::pair<std::string, CJMessageKind>>{unopened(remote), unopened(ace)}));
}

}  // namespace

namespace {

// The place that the settings chain saves and recalls is the window's geometry on the desktop, on
// any desktop: a place on one screen alone gets that screen's available area, in which the window,
// frame and all, fits exactly; one that reaches past the desktop's right edge gets the area of the
// screen it stands on; one that overlaps no screen gets none; and however far a place reaches, the
// window kept in its area lies, frame and all, on the screens' available area.
TEST_F(CWKroMainWndwTest, PlacementIsTheGeometryOnTheScreens) {
  window_.show();
  QRegion available;
  for (const QScreen* screen : QGuiApplication::screens()) available += screen->availableGeometry();
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  for (const QScreen* screen : QGuiApplication::screens()) {
    SCOPED_TRACE(screen->name().toStdString());
    const QRect geometry = screen->geometry();
    const CJRect inside{geometry.left() + 20, geometry.top() + 30, geometry.left() + 420, geometry.top() + 330};
    window_.MoveTo(inside);
    EXPECT_EQ(window_.GetRect(), inside);
    const std::optional<CJRect> area = window_.AvailableAreaFor(inside);
    ASSERT_TRUE(area.has_value());
    window_.MoveTo(*area);
    EXPECT_EQ(window_.frameGeometry(), screen->availableGeometry());
    if (geometry.right() == desktop.right()) {
      EXPECT_EQ(window_.AvailableAreaFor(CJRect{desktop.right() - 10, geometry.top(), desktop.right() + 500,
                                                geometry.top() + 300}),
                area);
    }
  }
  EXPECT_EQ(window_.AvailableAreaFor(CJRect{desktop.right() + 100, desktop.top(), desktop.right() + 600,
                                            desktop.top() + 300}),
            std::nullopt);
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  for (const CJRect& far : {CJRect{desktop.left(), kMin, desktop.left() + 100, kMax}, CJRect{kMin, kMin, kMax, kMax},
                            CJRect{desktop.center().x(), desktop.center().y(), kMax, kMax}}) {
    const std::optional<CJRect> area = window_.AvailableAreaFor(far);
    ASSERT_TRUE(area.has_value());
    window_.MoveTo(CWParentArea::Keep(far, *area));
    EXPECT_TRUE(QRegion(window_.frameGeometry()).subtracted(available).isEmpty())
        << far.left << " " << far.top << " " << far.right << " " << far.bottom;
  }
}

// A place spread over two screens side by side is kept as it stands: the window can be put back where
// the user spread it. (It needs such a desktop: the window tests run on one in a run of their own.)
TEST_F(CWKroMainWndwTest, APlaceSpreadOverTwoScreensIsKept) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (const QScreen* left : screens) {
    for (const QScreen* right : screens) {
      const QRect a = left->availableGeometry();
      const QRect b = right->availableGeometry();
      const int top = std::max(a.top(), b.top()) + 40;
      const int bottom = std::min(a.bottom(), b.bottom()) - 10;
      if (a.right() + 1 != b.left() || bottom - top < 300) continue;
      const CJRect spread{a.right() - 300, top, b.left() + 300, bottom};
      const std::optional<CJRect> area = window_.AvailableAreaFor(spread);
      ASSERT_TRUE(area.has_value());
      EXPECT_EQ(CWParentArea::Keep(spread, *area), spread);
      window_.MoveTo(spread);
      window_.show();
      EXPECT_EQ(window_.GetRect(), spread);
      return;
    }
  }
  GTEST_SKIP() << "the desktop has no two screens side by side";
}

}  // namespace
