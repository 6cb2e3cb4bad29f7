/*
 * Checks the state a window core shares with its view port: its rectangle, visibility, settings
 * keys, data blocks and frames. Small cores derived from CWWindowCore add only what a test needs,
 * and no window thread is started here. A test builds a core on a port, calls Start, sends
 * requests or user moves, then compares the core or port_.Latest() with what is expected. Settings
 * tests go through a real file in a temporary folder, so the exact text and the way back are both
 * covered.
 */
#include "plots/CWWindowCore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CWGetSetData.h"
#include "plots/CWDrawSurface.h"
#include "plots/CWParentArea.h"
#include "plots/WindowTestSupport.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// Serves only the state that every window shares.
class StateOnlyCore final : public CWWindowCore {
 public:
  using CWWindowCore::CWWindowCore;

 protected:
  void Paint(CWDrawSurface& surface, const CJRect& client, bool) override { surface.FillRect(client, 0); }
};

// Paints each frame in a new grey, so frames tell apart.
class CountingCore final : public CWWindowCore {
 public:
  using CWWindowCore::CWWindowCore;
  using CWWindowCore::Redraw;

 protected:
  void Paint(CWDrawSurface& surface, const CJRect& client, bool) override {
    ++frames_;
    // The count is raised before it is used, so the first frame is grey 1, not black. As an
    // eight-bit value it wraps, and the greys repeat after 256 frames.
    surface.FillRect(client, MakeColorRef(frames_, frames_, frames_));
  }

 private:
  std::uint8_t frames_ = 0;
};

// Keeps the blocks sent to it and recalls a span that must be finite.
class HoldingCore final : public CWWindowCore {
 public:
  using CWWindowCore::CWWindowCore;
  // Stays empty until a block arrives while the window is visible.
  CJSnapshot<std::vector<float>> held;
  // The value that must survive when the file holds no usable number.
  double spanHz = 1e6;

 protected:
  bool OnSetParam(CWGetSetData& request) override { return KeepIfVisible(request, held); }
  void RecallWindowValues(CJAppSettings& settings) override {
    // The key in the file is the settings prefix followed by this name, such as "PlotInput:Span".
    RecallFields(settings, [&](auto visit) { visit("Span", spanHz); });
  }
  void Paint(CWDrawSurface& surface, const CJRect& client, bool) override { surface.FillRect(client, 0); }
};

// Rectangles are left, top, right, bottom. A window is first cut to the size of the area and then
// moved, not clipped: {900, 600, 1100, 800} is 200 by 200 and sticks out by 100 each way, so it
// moves to {800, 500, 1000, 700} at full size.
TEST(CWParentAreaTest, KeepsWindowsInsideTheArea) {
  constexpr int kIntMin = std::numeric_limits<int>::min();
  // The distance between these two limits doesn't fit an int, so a width or height worked out in
  // plain int would overflow.
  constexpr int kIntMax = std::numeric_limits<int>::max();
  const CJRect area{0, 30, 1000, 700};
  const struct {
    CJRect requested;
    CJRect area;
    CJRect kept;
  } cases[] = {
      {{-10, 0, 1190, 900}, area, {0, 30, 1000, 700}},   // left of, above and larger than the area
      {{100, 100, 500, 500}, area, {100, 100, 500, 500}},  // inside: kept
      {{-10, 0, 1190, 900}, {}, {-10, 0, 1190, 900}},      // an empty area sets no limit
      {{5, 5, 50, 50}, {0, 30, 0, 700}, {5, 5, 50, 50}},   // an area without width is empty too
      {{900, 600, 1100, 800}, area, {800, 500, 1000, 700}},  // right of and below: moved back in
      // Edges as far apart as int allows (a hand-edited file): as tall as the area, never overflowing.
      {{0, kIntMin, 100, kIntMax}, area, {0, 30, 100, 700}},
      {{kIntMin, kIntMin, kIntMax, kIntMax}, area, area},
      {{500, 500, 400, 400}, area, {500, 500, 500, 500}},  // inside out: no width or height
  };
  for (const auto& c : cases) EXPECT_EQ(CWParentArea::Keep(c.requested, c.area), c.kept);
}

class CWWindowCoreTest : public ::testing::Test {
 protected:
  // The file name has to be set before the contents are reset. folder_ is declared first, so it
  // exists here and is destroyed after the other members.
  CWWindowCoreTest() {
    settings_.SetFileName(folder_.Path() / "window.config");
    settings_.ResetContents();
  }
  // A file holding these lines after the first.
  void WriteSettings(const std::string& lines) {
    // Opening the stream replaces the old contents, and the temporary closes at the end of the
    // statement, so the lines are on disk before the next recall.
    std::ofstream(folder_.Path() / "window.config") << CJAppSettings::kFirstLine << "\n" << lines;
  }

  TempFolder folder_;
  CJAppSettings settings_;
  CWWindowViewPort port_;
};

TEST_F(CWWindowCoreTest, WindowRectangleRequestsStayInTheParentArea) {
  StateOnlyCore core(GetWindowTableEntry(WindowId::InputSpectrum), port_);
  core.Start();
  EXPECT_EQ(port_.Latest().windowRect, (CJRect{200, 200, 600, 600}));
  // Later counts are compared with this one, so the test doesn't depend on how many placements
  // Start itself makes.
  const std::uint64_t placed = port_.Latest().placement;

  Send(core, &CWWindowCore::SetParamNoWait, SPECTRUM_PARAM_WINDOW_RECT, CJRect{-10, 0, 1190, 900});
  EXPECT_EQ(core.GetWindowRect(), (CJRect{-10, 0, 1190, 900}));  // no parent area yet
  Send(core, &CWWindowCore::SetParamNoWait, SPECTRUM_PARAM_PARENT_AREA, CJRect{0, 30, 1000, 700});
  Send(core, &CWWindowCore::SetParamNoWait, SPECTRUM_PARAM_WINDOW_RECT, CJRect{-10, 0, 1190, 900});
  EXPECT_EQ(port_.Latest().windowRect, (CJRect{0, 30, 1000, 700}));
  // The three requests above raise the count by two in all. The last rectangle is 1200 by 900 and
  // is cut to the 1000 by 670 of the area.
  EXPECT_EQ(port_.Latest().placement, placed + 2);

  // A user move outside the area is corrected; one inside is taken as it is.
  core.OnUserPlaced(CJRect{-5, 40, 95, 140});
  EXPECT_EQ(core.GetWindowRect(), (CJRect{0, 40, 100, 140}));
  EXPECT_EQ(port_.Latest().placement, placed + 3);
  core.OnUserPlaced(CJRect{10, 40, 110, 140});
  EXPECT_EQ(core.GetWindowRect(), (CJRect{10, 40, 110, 140}));
  EXPECT_EQ(port_.Latest().placement, placed + 3);
}

TEST_F(CWWindowCoreTest, VisibleWindowRectAndPrefixKeysRoundTrip) {
  StateOnlyCore core(GetWindowTableEntry(WindowId::Correlation), port_);
  core.Start();
  // Without a prefix the keys can't be formed, so the recall must fail, and the call stack names
  // the window's own class.
  ExpectErrors(std::vector<ExpectedError>{
      {"recall before the prefix", [&] { core.RecallSettings(settings_); }, 0,
       "Programming error: Settings prefix string not set.", "CWUIPlotCorr::RecallSettings\n"}});
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string(""));
  EXPECT_FALSE(core.GetSettingsPrefix().has_value());  // an empty text leaves no prefix
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotCorr:"));
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
  core.OnUserPlaced(CJRect{12, 34, 456, 378});
  core.SaveSettings(settings_);
  // The file stores the rectangle as top, left, bottom, right, so {12, 34, 456, 378} is written as
  // 34 12 378 456.
  EXPECT_EQ(TempFolder::Read(folder_.Path() / "window.config"),
            "Settings File v1\nPlotCorr:Visible = 1\nPlotCorr:Window rect = 34 12 378 456\n");

  // A second core on its own port starts from the table's values, so what it shows after the
  // recall can only come from the file.
  CWWindowViewPort otherPort;
  StateOnlyCore recalled(GetWindowTableEntry(WindowId::Correlation), otherPort);
  recalled.Start();
  Send(recalled, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotCorr:"));
  recalled.RecallSettings(settings_);
  EXPECT_TRUE(otherPort.Latest().visible);
  EXPECT_EQ(otherPort.Latest().windowRect, (CJRect{12, 34, 456, 378}));
}

// The Visible key decides whether the rectangle is looked at: it is applied only when the key is
// present and true. No prefix is sent here, yet the keys beginning with "Results:" are found.
TEST_F(CWWindowCoreTest, RecallAppliesThePresentVisibleKeyOnly) {
  const CJRect created = GetWindowTableEntry(WindowId::MeasuredResults).createdAt;
  const struct {
    const char* what;
    bool visibleBefore;
    std::string lines;
    bool visible;
    CJRect rect;
  } cases[] = {
      {"true with a rectangle", false, "Results:Visible = 1\nResults:Window rect = 20 10 220 310\n", true,
       {10, 20, 310, 220}},
      {"true without a rectangle", false, "Results:Visible = 1\n", true, created},
      {"false leaves the rectangle", true, "Results:Visible = 0\nResults:Window rect = 20 10 220 310\n", false,
       created},
      {"absent changes nothing", true, "Results:Window rect = 20 10 220 310\n", true, created},
      {"another window's keys", false, "ACPRResults:Visible = 1\n", false, created},
  };
  for (const auto& c : cases) {
    // Each case gets a new port and core, so neither visibility nor rectangle carries over from
    // the case before.
    CWWindowViewPort port;
    StateOnlyCore core(GetWindowTableEntry(WindowId::MeasuredResults), port);
    core.Start();
    Send(core, &CWWindowCore::SetParam, RESULTS_PARAM_VISIBLE, c.visibleBefore);
    WriteSettings(c.lines);
    core.RecallSettings(settings_);
    EXPECT_EQ(port.Latest().visible, c.visible) << c.what;
    EXPECT_EQ(port.Latest().windowRect, c.rect) << c.what;
  }
}

TEST_F(CWWindowCoreTest, HiddenWindowDropsTheSendersBlockAndAVisibleOneKeepsIt) {
  HoldingCore core(GetWindowTableEntry(WindowId::InputWaveform), port_);
  core.Start();
  const CJSnapshot<std::vector<float>> block = MakeSnapshot(std::vector<float>(16, 1.0f));
  // The window has not been shown yet, so this block must be dropped rather than kept for later.
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_DATA, block);
  EXPECT_FALSE(core.held);
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_DATA, block);
  EXPECT_EQ(core.held, block);  // the same samples, not a copy
}

TEST_F(CWWindowCoreTest, RecalledNumbersThatAreNotFiniteCountAsAbsent) {
  HoldingCore core(GetWindowTableEntry(WindowId::InputWaveform), port_);
  core.Start();
  Send(core, &CWWindowCore::SetParam, SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotInput:"));
  // The last text is a well-formed number but too large for a double, so it must be refused like
  // the written infinities.
  for (const char* text : {"nan", "inf", "-inf", "1e999"}) {
    WriteSettings(std::string("PlotInput:Span = ") + text + "\n");
    core.RecallSettings(settings_);
    EXPECT_EQ(core.spanHz, 1e6) << text;
  }
  // A finite value under the same key must get through. Without this step the loop would also pass
  // if the key were never read.
  WriteSettings("PlotInput:Span = 2.5e6\n");
  core.RecallSettings(settings_);
  EXPECT_EQ(core.spanHz, 2.5e6);
}

TEST_F(CWWindowCoreTest, PublishedFramesAreNeverWrittenAgain) {
  CountingCore core(GetWindowTableEntry(WindowId::ACPRResults), port_);
  core.Start();
  // Holding this snapshot while the core draws on shows whether a published image is reused as a
  // drawing buffer.
  const CJSnapshot<QImage> first = port_.Latest().frame;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), QSize(400, 400));
  EXPECT_EQ(first->pixel(5, 5), qRgb(1, 1, 1));

  // The new size draws frame 2 and Redraw draws frame 3, hence grey 3 below, while the snapshot
  // held from the start keeps grey 1 and its old size.
  core.OnClientSized(300, 200);
  core.Redraw();
  EXPECT_EQ(port_.Latest().frame->size(), QSize(300, 200));
  EXPECT_EQ(port_.Latest().frame->pixel(5, 5), qRgb(3, 3, 3));
  EXPECT_EQ(first->pixel(5, 5), qRgb(1, 1, 1));
  EXPECT_EQ(first->size(), QSize(400, 400));
}

}  // namespace
