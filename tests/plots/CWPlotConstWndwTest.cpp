// The "Constellation" window: its start values, where its symbols land under both schemes, and its
// thread with data sent while hidden and shown.
#include "plots/CWUIPlotConst.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "core/CJCArray.h"
#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "plots/CWColors.h"
#include "plots/ShownColor.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/RecordingWindowPort.h"

namespace {

// Drives the constellation core first by direct calls on the test's own thread, then through a
// CWWindowThread, and judges it by its public state and by the pixels of the frame its port holds.
// Points travel from Symbols as a snapshot inside a parameter request into SetParam, which leads
// to the drawing without a separate call. Order matters: the window must have been told it is
// visible before symbols arrive, because data sent while hidden is dropped. The last test swaps in
// a core that fails while loading, to see on which side of the thread the error surfaces.
CJSnapshot<CJCArray> Symbols(std::initializer_list<CJComplex> points) {
  const std::vector<CJComplex> values(points);
  auto symbols = std::make_unique<CJCArray>();
  symbols->Set(values.data(), static_cast<int>(values.size()));
  return MakeSnapshot(std::move(symbols));
}

// T is deduced from the argument, so the request carries exactly that type: bool for a plain true,
// a CJSnapshot for Symbols. The core is called directly, so the effect can be checked on the next
// line.
template <class T>
void Set(CWWindowCore& core, int id, T value) {
  CWGetSetData request(id, 0);
  request.SetValue(value);
  core.SetParam(request);
}

class ConstWindow : public ::testing::Test {
 protected:
  // Declared ahead of window_, which is constructed with it; members are destroyed in reverse
  // order, so the port outlives the core.
  CWWindowViewPort port_;
  CWUIPlotConst window_{GetWindowTableEntry(WindowId::Constellation), port_};
};

// Start is not called here: these values must already hold after construction.
TEST_F(ConstWindow, StartsWithFixedSquareAxesAndCrosses) {
  EXPECT_EQ(window_.xMin, -1.5);
  EXPECT_EQ(window_.yMax, 1.5);
  EXPECT_FALSE(window_.autoScaleX || window_.autoScaleY);
  EXPECT_EQ(window_.symbolHalfSizePx, 2);
  EXPECT_FALSE(window_.IsCommandChecked(PLOT_CMD_LINES_ON));
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_SYMBOLS_ON));
  EXPECT_FALSE(window_.IsCommandServed(PLOT_CMD_PLACE_MARKER));
}

TEST_F(ConstWindow, ASymbolIsYellowOnItsPixelUnderBothSchemes) {
  window_.Start();
  Set(window_, CONST_PARAM_VISIBLE, true);
  Set(window_, CONST_PARAM_DATA, Symbols({{1.0F, 1.0F}}));
  for (const int scheme : {PLOT_CMD_SCREEN_SCHEME, PLOT_CMD_PAPER_SCHEME}) {
    window_.HandleCommand(scheme);
    CWPoint at;
    // Asked again after each scheme change, so that the pixel belongs to the frame just drawn.
    // With a half size of 2 the cross reaches at.x - 2, and at.x - 3 is the first pixel beyond it.
    ASSERT_TRUE(window_.ValueToPixel(1.0, 1.0, at));
    const QImage frame = *port_.Latest().frame;
    EXPECT_EQ(frame.pixel(at.x, at.y), Shown(COLOR_YELLOW)) << scheme;
    EXPECT_EQ(frame.pixel(at.x - 2, at.y), Shown(COLOR_YELLOW)) << scheme;
    EXPECT_NE(frame.pixel(at.x - 3, at.y), Shown(COLOR_YELLOW)) << scheme;
  }
  EXPECT_EQ(window_.xAxisTitle, "I");
  EXPECT_EQ(window_.yAxisTitle, "Q");
}

TEST_F(ConstWindow, HiddenWindowTakesNothingAndAnEmptyArrayKeepsThePlot) {
  window_.Start();
  Set(window_, CONST_PARAM_DATA, Symbols({{0.5F, 0.5F}}));
  EXPECT_FALSE(window_.hasData);
  // Becoming visible does not bring back the symbols sent before; they were dropped, not kept for
  // later.
  Set(window_, CONST_PARAM_VISIBLE, true);
  EXPECT_FALSE(window_.hasData);
  Set(window_, CONST_PARAM_DATA, Symbols({{0.5F, -0.5F}, {-1.0F, 0.25F}}));
  ASSERT_TRUE(window_.hasData);
  Set(window_, CONST_PARAM_DATA, Symbols({}));
  ASSERT_EQ(window_.GetDataset(1).GetNumPoints(), 2);
  window_.OnClearMessage();
  EXPECT_FALSE(window_.hasData);
  window_.OnDrawMessage();  // the copies are gone with the clear
  EXPECT_FALSE(window_.hasData);
}

TEST(CWUIPlotConstThread, DrawsOnlyWhatCameWhileShownAndTheCloseBoxHides) {
  ReportedErrorsScope reported;
  RecordingWindowPort mainWindow;
  CWWindowThread thread(GetWindowTableEntry(WindowId::Constellation), MakeWindowCore);
  thread.Start(mainWindow);
  thread.SetParam(Symbols({{1.0F, 1.0F}}), CONST_PARAM_DATA);
  thread.SetParam(true, CONST_PARAM_VISIBLE);
  thread.SetParam(Symbols({{-1.0F, -1.0F}}), CONST_PARAM_DATA);
  bool visible = false;
  // Besides reading the flag this is the synchronising step: the test relies on the answer coming
  // after the earlier requests are done, so the frame read next includes their drawing.
  thread.GetParam(visible, CONST_PARAM_VISIBLE);
  EXPECT_TRUE(visible);
  const QImage frame = *thread.GetViewPort().Latest().frame;
  // Axes -1.5 ... 1.5: (-1, -1) lies in the lower left, (1, 1) was sent while hidden.
  int yellowLeft = 0;
  int yellowRight = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      // On axes from -1.5 to 1.5 the value -1 lies one sixth of the way across and 1 five sixths,
      // so splitting the frame at half its width tells the two symbols apart.
      if (frame.pixel(x, y) != Shown(COLOR_YELLOW)) continue;
      (x < frame.width() / 2 ? yellowLeft : yellowRight)++;
    }
  }
  EXPECT_GT(yellowLeft, 0);
  EXPECT_EQ(yellowRight, 0);
  ASSERT_TRUE(thread.PostToCore([](CWWindowCore& core) { core.OnCloseBox(); }));
  thread.GetParam(visible, CONST_PARAM_VISIBLE);
  EXPECT_FALSE(visible);
  thread.Shutdown();
  // Checked after Shutdown, when the window's thread can add no further error.
  EXPECT_TRUE(reported.errors->WaitFor(0).empty());
}

// A constellation whose plot refuses the symbols once it holds some.
class RefusingConst final : public CWUIPlotConst {
 public:
  static constexpr char kRefused[] = "The plot refused the symbols.";
  using CWUIPlotConst::CWUIPlotConst;

 protected:
  bool LoadCopies() override {
    // The base loads first and its result decides: the throw comes only once symbols were loaded,
    // so a call without any, such as on becoming visible, passes quietly.
    if (CWUIPlotConst::LoadCopies()) throw CJError(kRefused);
    return false;
  }
};

// The sender of the symbols is released before they are loaded into the plot: a failure there is
// reported on the window's thread, under the controller's set, and the sender goes on.
TEST(CWUIPlotConstThread, AFailedLoadIsReportedOnTheWindowsThreadNotToTheSender) {
  ReportedErrorsScope reported;
  RecordingWindowPort mainWindow;
  CWWindowThread thread(GetWindowTableEntry(WindowId::Constellation),
                        [](const WindowTableEntry& entry, CWWindowViewPort& port) {
                          return std::make_unique<RefusingConst>(entry, port);
                        });
  thread.Start(mainWindow);
  thread.SetParam(true, CONST_PARAM_VISIBLE);
  EXPECT_NO_THROW(thread.SetParam(Symbols({{1.0F, 1.0F}}), CONST_PARAM_DATA));
  // The error arrives from another thread, possibly after SetParam has returned, so the test has
  // to wait for it.
  const std::vector<CJError> errors = reported.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), RefusingConst::kRefused);
  EXPECT_TRUE(errors[0].GetCallStack().starts_with("CWUIPlotConst::SetParam\n")) << errors[0].GetCallStack();
  // The window serves on.
  bool visible = false;
  thread.GetParam(visible, CONST_PARAM_VISIBLE);
  EXPECT_TRUE(visible);
}

}  // namespace
