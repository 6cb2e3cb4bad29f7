// The x-y plot window's core: zooms, marker read-out, axes limits by toolbar kind, schemes and the
// menu toggles, on headless frames.
#include "plots/CWPlot2DToolWndw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <vector>

#include "core/CWGetSetData.h"
#include "plots/CWColors.h"
#include "plots/ShownColor.h"
#include "plots/CWRecordingSurface.h"
#include "plots/WindowTestSupport.h"

namespace {

// A tool window of the table's window id with a straight line of data drawn once.
class ToolWindow : public ::testing::Test {
 protected:
  // The fixture's default id is Constellation, so the TEST_F cases run on that window's table
  // entry unless they build a second window themselves.
  explicit ToolWindow(WindowId id = WindowId::Constellation) : window_(GetWindowTableEntry(id), port_) {}

  // Two points at x = 0 and x = 1 make up dataset 1, and Start then draws them. The
  // automatic-scaling flags are left as they are, so a test that needs fixed limits must set the
  // flags and call Start again.
  void DrawLine(AXIS_TYPE xType, AXIS_TYPE yType, double y0, double y1) {
    const std::vector<float> x{0.0F, 1.0F};
    const std::vector<float> y{static_cast<float>(y0), static_cast<float>(y1)};
    window_.SetDatasetData(x.data(), y.data(), 2, 1);
    window_.xAxisType = xType;
    window_.yAxisType = yType;
    window_.Start();
  }
  // The result depends on the axis limits in force at the call. Take pixels after drawing and
  // before a zoom, or they belong to another scale.
  CWPoint PixelOf(double x, double y) const {
    CWPoint pixel;
    window_.ValueToPixel(x, y, pixel);
    return pixel;
  }
  // The move before the release matters: a press and release alone zoom nothing, as
  // AClickWithoutAMoveZoomsNothing checks. Both points are worked out by the caller before the
  // press, so they refer to the limits before the zoom.
  void Drag(CWPoint from, CWPoint to) {
    window_.OnMouseDown(from);
    window_.OnMouseMove(to);
    window_.OnMouseUp(to);
  }
  // Dereferences the latest frame, so something must have been drawn first. The returned QImage
  // keeps its pixels when the window later publishes another frame.
  QImage Frame() const { return *port_.Latest().frame; }

  // Declared before window_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the port outlives the window.
  CWWindowViewPort port_;
  CWPlot2DToolWndw window_;
};

// On a decibel axis the dragged range is widened to ten round steps. A drag over 60 dB, -80 to
// -20, gives ten steps of 10 from -100 to 0; one over 30 dB, -50 to -20, gives ten steps of 4 from
// -56 to -16.
TEST_F(ToolWindow, VerticalZoomOnDecibelsSnapsToDivisions) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::MagnitudedBm, -120.0, 0.0);
  const struct {
    double from, to;
    double min, max;
  } cases[] = {{-80.0, -20.0, -100.0, 0.0}, {-50.0, -20.0, -56.0, -16.0}};
  for (const auto& c : cases) {
    // The previous pass left zoomed limits behind. Each pass puts back -120 to 0 with automatic
    // scaling off and redraws, so that PixelOf maps both cases on the same scale.
    window_.yMin = -120.0;
    window_.yMax = 0.0;
    window_.autoScaleY = false;
    window_.Start();
    ASSERT_TRUE(window_.HandleCommand(PLOT_CMD_VERT_ZOOM_TOOL));
    Drag(PixelOf(0.5, c.from), PixelOf(0.5, c.to));
    // Exact limits can be expected although the drag went through pixels, because the snapping to
    // steps absorbs the rounding to a pixel.
    EXPECT_DOUBLE_EQ(window_.yMin, c.min) << c.from;
    EXPECT_DOUBLE_EQ(window_.yMax, c.max) << c.from;
    EXPECT_FALSE(window_.autoScaleY);
    // The band belongs to the drag in progress and must be gone once the button is released.
    EXPECT_FALSE(window_.GetDragBand().has_value());
  }
}

TEST_F(ToolWindow, PercentTimeIsKeptByAVerticalZoomAndWidenedByABothAxesZoom) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::PercentTime, 0.0, 100.0);
  window_.HandleCommand(PLOT_CMD_VERT_ZOOM_TOOL);
  // The two points differ in x as well, so the check of autoScaleX below shows that the vertical
  // tool ignores the horizontal part of the drag.
  const CWPoint from = PixelOf(0.2, 33.0);
  const CWPoint to = PixelOf(0.7, 71.0);
  // Read back from the pixels instead of using 33 and 71, since a pixel does not map to exactly
  // the value it was made from. This has to happen before the drag, which changes the mapping. The
  // min and max below put the two values in order.
  const double low = window_.PixelToValue(to).y;
  const double high = window_.PixelToValue(from).y;
  Drag(from, to);
  EXPECT_DOUBLE_EQ(window_.yMin, std::min(low, high));
  EXPECT_DOUBLE_EQ(window_.yMax, std::max(low, high));
  EXPECT_TRUE(window_.autoScaleX);  // the vertical tool leaves x alone

  // Back to the full range, so the same two pixels now stand for other percentages than after the
  // first zoom. That is why start and end are read again below.
  window_.yMin = 0.0;
  window_.yMax = 100.0;
  window_.Start();
  window_.HandleCommand(PLOT_CMD_BOTH_ZOOM_TOOL);
  const CWDataPoint start = window_.PixelToValue(from);
  const CWDataPoint end = window_.PixelToValue(to);
  Drag(from, to);
  // Time on x keeps the exact dragged values; percent on y is widened to ten divisions.
  EXPECT_DOUBLE_EQ(window_.xMin, std::min(start.x, end.x));
  EXPECT_DOUBLE_EQ(window_.xMax, std::max(start.x, end.x));
  EXPECT_FALSE(window_.autoScaleX);
  // Strict comparisons: the widened limits must lie outside the dragged values on both sides,
  // without fixing which step was chosen.
  EXPECT_LT(window_.yMin, std::min(start.y, end.y));
  EXPECT_GT(window_.yMax, std::max(start.y, end.y));
}

TEST_F(ToolWindow, FrequencyIsKeptExactAndOtherAxesWidened) {
  // Runs the same drag on both kinds of x axis: Frequency must take the dragged values as they
  // are, Subcarrier must end up wider on both sides.
  for (const AXIS_TYPE xType : {AXIS_TYPE::Frequency, AXIS_TYPE::Subcarrier}) {
    DrawLine(xType, AXIS_TYPE::Amplitude, 0.0, 1.0);
    // A horizontal zoom switches automatic scaling off, so it is put back for the second pass.
    // Start then fits x to the data again, and 0.13 and 0.61 lie inside the plot.
    window_.autoScaleX = true;
    window_.Start();
    window_.HandleCommand(PLOT_CMD_HORZ_ZOOM_TOOL);
    // Both ends share y = 0.5, as the horizontal tool uses x alone. The drag runs left to right,
    // so low and high need no sorting.
    const CWPoint from = PixelOf(0.13, 0.5);
    const CWPoint to = PixelOf(0.61, 0.5);
    const double low = window_.PixelToValue(from).x;
    const double high = window_.PixelToValue(to).x;
    Drag(from, to);
    if (xType == AXIS_TYPE::Frequency) {
      EXPECT_DOUBLE_EQ(window_.xMin, low);
      EXPECT_DOUBLE_EQ(window_.xMax, high);
    } else {
      EXPECT_LT(window_.xMin, low);
      EXPECT_GT(window_.xMax, high);
    }
  }
}

TEST_F(ToolWindow, AClickWithoutAMoveZoomsNothing) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::MagnitudedBm, -120.0, 0.0);
  window_.HandleCommand(PLOT_CMD_BOTH_ZOOM_TOOL);
  const double yMin = window_.yMin;
  const CWPoint at = PixelOf(0.5, -60.0);
  window_.OnMouseDown(at);
  // A press alone gives a band of no size, with equal corners. The extra pixel at the right and
  // bottom comes with the first move.
  EXPECT_EQ(window_.GetDragBand(), (CJRect{at.x, at.y, at.x, at.y}));
  window_.OnMouseUp(at);
  // Without a move the release leaves the limits and both automatic flags untouched, so a stray
  // click cannot freeze the axes.
  EXPECT_EQ(window_.yMin, yMin);
  EXPECT_TRUE(window_.autoScaleX);
  EXPECT_TRUE(window_.autoScaleY);
}

// Right and bottom are one past the larger coordinate: from (100, 50) to (120, 70) gives 121 and
// 71, and to (80, 30) gives 101 and 51, so the start pixel stays inside. The one-axis tools give a
// strip three pixels thick that includes the start and lies on the pointer's side: x 100 to 103
// when dragging right, 98 to 101 when dragging left.
TEST(CWPlot2DToolWndwBand, StripsAndEdgesOneOnePixelPast) {
  // Its numbers are far from the start and the points, so a 1 and 3 or a 2 and 4 in a result can
  // have come from the previous band alone.
  const CJRect previous{1, 2, 3, 4};
  const CWPoint start{100, 50};
  const struct {
    PLOT_TOOL_MODE mode;
    CWPoint point;
    CJRect band;
  } cases[] = {
      {PLOT_TOOL_BOTH_ZOOM, {120, 70}, {100, 50, 121, 71}},
      {PLOT_TOOL_BOTH_ZOOM, {80, 30}, {80, 30, 101, 51}},
      {PLOT_TOOL_BOTH_ZOOM, {100, 70}, {1, 50, 3, 71}},  // x at the start keeps its old extent
      {PLOT_TOOL_VERT_ZOOM, {120, 70}, {100, 50, 103, 71}},
      {PLOT_TOOL_VERT_ZOOM, {80, 30}, {98, 30, 101, 51}},
      {PLOT_TOOL_HORZ_ZOOM, {120, 70}, {100, 50, 121, 53}},
      {PLOT_TOOL_HORZ_ZOOM, {80, 30}, {80, 48, 101, 51}},
      {PLOT_TOOL_HORZ_ZOOM, {80, 50}, {80, 2, 101, 4}},  // y at the start keeps its old extent
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CWPlot2DToolWndw::DragBand(previous, start, c.point, c.mode), c.band)
        << c.mode << " " << c.point.x << "," << c.point.y;
  }
}

TEST_F(ToolWindow, MarkerReadOutByAxisType) {
  window_.xAxisType = AXIS_TYPE::PowerAboveAverage;
  window_.markerX = 3.456;
  const struct {
    AXIS_TYPE type;
    double y;
    bool complex;
    const char* text;
  } cases[] = {
      {AXIS_TYPE::MagnitudedB, -3.14159, false, "-3.14 dB"},
      {AXIS_TYPE::MagnitudedBm, -23.456, false, "-23.46 dBm"},
      {AXIS_TYPE::Phase, 45.0, false, "45.00 Deg"},
      {AXIS_TYPE::EVMPercent, 2.5, false, "2.50 %"},
      {AXIS_TYPE::PercentTime, 0.5, false, "5.00e-01 %"},
      {AXIS_TYPE::PercentTime, 2.0, false, "2.00 %"},
      {AXIS_TYPE::Amplitude, 0.0, true, "(1.500e-01, j-2.000e+00)"},
  };
  // Set for all the cases but shown in the last one alone: with markerComplex on, the second line
  // is built from these two and ignores markerY, which is 0 there.
  window_.markerReal = 0.15F;
  window_.markerImag = -2.0F;
  for (const auto& c : cases) {
    window_.yAxisType = c.type;
    window_.markerY = c.y;
    window_.markerComplex = c.complex;
    const auto lines = window_.MarkerLines();
    EXPECT_EQ(lines[0], "3.46 dB");
    EXPECT_EQ(lines[1], c.text);
  }
}

TEST_F(ToolWindow, MarkerOutsideThePlotAreaIsTextWithoutDiamond) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::MagnitudedB, 0.0, 1.0);
  window_.markerOn = true;
  const CWColorRef red = CWColors::GetRGBColor(COLOR_RED);
  // The data spans 0 to 1, so 0.5 puts the marker inside the plot area and 50 far above it. Both
  // passes must write the two lines of text; the diamond appears in the first alone.
  for (const double y : {0.5, 50.0}) {
    window_.markerX = 0.5;
    window_.markerY = y;
    // A new surface in each pass, so the counts below hold the calls of one PaintMarker.
    CWRecordingSurface surface;
    window_.PaintMarker(surface);
    const auto texts = surface.CallsOf<CWRecordedText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].at, (CWPoint{window_.plotArea.left + 4, window_.plotArea.top + 2}));
    // The second line sits 14 pixels below the first, at top + 16 against top + 2.
    EXPECT_EQ(texts[1].at.y, window_.plotArea.top + 16);
    EXPECT_EQ(texts[1].color, red);
    const auto diamonds = surface.CallsOf<CWRecordedPolyline>();
    EXPECT_EQ(diamonds.size(), y < 1.0 ? 1u : 0u) << y;
  }
}

struct LimitsCase {
  WindowId window;
  // What the dialog hands back; the fields after it are what the window must hold once the answer
  // is applied.
  CJAxesLimits answer;
  double xMin, xMax, yMin, yMax;
  bool xAuto, yAuto;
};

// The toolbar kind decides what ySecond means. Where limits are entered it is the lower limit, so
// -30 is taken as it is. Where a step is entered it is the size of one of ten divisions counted
// down from yMax: 10 - 10 x 5 = -40, and a step of 0 counts as 1, giving 10 - 10 = 0. Kinds for y
// alone ignore the answer's x values.
TEST(CWPlot2DToolWndwLimits, AnswersAreAppliedByToolbarKind) {
  CJAxesLimits answer;
  answer.xMin = 2.0;
  answer.xMax = 3.0;
  answer.yMax = 10.0;
  answer.ySecond = -30.0;
  CJAxesLimits autoY = answer;
  autoY.yAuto = true;
  CJAxesLimits perDiv0 = answer;
  perDiv0.ySecond = 0.0;
  CJAxesLimits perDiv5 = answer;
  perDiv5.ySecond = 5.0;
  // x in MHz on a frequency axis: the dialog's values are multiplied back.
  const LimitsCase cases[] = {
      {WindowId::Constellation, answer, 2e6, 3e6, -30.0, 10.0, false, false},
      {WindowId::InputSweptSpectrum, perDiv0, 2e6, 3e6, 0.0, 10.0, false, false},  // per division 0 -> 1
      {WindowId::InputSweptSpectrum, perDiv5, 2e6, 3e6, -40.0, 10.0, false, false},
      {WindowId::InputCCDF, answer, 0.0, 1e7, -30.0, 10.0, true, false},  // x untouched
      {WindowId::InputCCDF, autoY, 0.0, 1e7, -50.0, 50.0, true, true},    // auto keeps the limits
      {WindowId::InputSpectrum, perDiv5, 0.0, 1e7, -40.0, 10.0, true, false},
      {WindowId::InputSpectrum, autoY, 0.0, 1e7, -50.0, 50.0, true, true},
  };
  for (const LimitsCase& c : cases) {
    // A window for each case, so that no limits or flags carry over from the case before.
    CWWindowViewPort port;
    CWPlot2DToolWndw window(GetWindowTableEntry(c.window), port);
    const std::vector<double> x{0.0, 1e7};
    const std::vector<float> y{-50.0F, 50.0F};
    window.SetDatasetData(x.data(), y.data(), 2, 1);
    window.xAxisType = AXIS_TYPE::Frequency;
    window.yAxisType = AXIS_TYPE::MagnitudedB;
    // autoScaleX is left as built, which is on. The rows that expect x untouched therefore also
    // expect it to be on afterwards.
    window.autoScaleY = false;
    window.xMin = 0.0;
    window.xMax = 1e7;
    window.yMin = -50.0;
    window.yMax = 50.0;
    const CJAxesLimits shown = window.GetAxesLimits();
    const PLOT_TOOLBAR_KIND kind = window.GetToolbarKind();
    EXPECT_DOUBLE_EQ(shown.xMax, 10.0);  // MHz
    const bool perDivision = kind == PLOT_TOOLBAR_XY_PER_DIV || kind == PLOT_TOOLBAR_Y_PER_DIV;
    // The dialog opens with the value its kind asks for: the step (50 - (-50)) / 10 = 10, or the
    // lower limit -50.
    EXPECT_DOUBLE_EQ(shown.ySecond, perDivision ? 10.0 : -50.0);
    window.SetAxesLimits(c.answer);
    const std::string name(GetWindowTableEntry(c.window).title);
    EXPECT_DOUBLE_EQ(window.xMin, c.xMin) << name;
    EXPECT_DOUBLE_EQ(window.xMax, c.xMax) << name;
    EXPECT_DOUBLE_EQ(window.yMin, c.yMin) << name;
    EXPECT_DOUBLE_EQ(window.yMax, c.yMax) << name;
    EXPECT_EQ(window.autoScaleX, c.xAuto) << name;
    EXPECT_EQ(window.autoScaleY, c.yAuto) << name;
  }
}

TEST_F(ToolWindow, LockingKeepsTheLimitsAndDrawsNothingUnlockingRedraws) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::Amplitude, 0.0, 1.0);
  window_.autoScaleY = true;
  window_.Start();
  // Holds the snapshot, not a copy of the pixels: equal snapshots below mean that no new frame was
  // published, and a redraw gives an unequal one even if the picture looks the same.
  const CJSnapshot<QImage> before = port_.Latest().frame;
  const double yMax = window_.yMax;
  window_.HandleCommand(PLOT_CMD_LOCK_VERT_AXIS);
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_LOCK_VERT_AXIS));
  EXPECT_EQ(port_.Latest().frame, before);
  EXPECT_EQ(window_.yMax, yMax);
  // A limit that does not fit data from 0 to 1. Unlocking must replace it with the automatic one,
  // which shows that the scaling ran again and not just the flag changed.
  window_.yMax = 7.0;
  window_.HandleCommand(PLOT_CMD_LOCK_VERT_AXIS);
  EXPECT_FALSE(window_.IsCommandChecked(PLOT_CMD_LOCK_VERT_AXIS));
  EXPECT_NE(port_.Latest().frame, before);
  EXPECT_EQ(window_.yMax, yMax);  // automatic again
}

TEST_F(ToolWindow, SchemesColourTheBackgroundAndMenuTogglesFollowDatasetOne) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::Amplitude, 0.0, 1.0);
  // Pixel (1, 1) lies in the frame's corner, away from the curve and the texts, so it shows the
  // background of the scheme.
  EXPECT_EQ(Frame().pixel(1, 1), Shown(COLOR_BLACK));
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_SCREEN_SCHEME));
  window_.HandleCommand(PLOT_CMD_PAPER_SCHEME);
  EXPECT_EQ(Frame().pixel(1, 1), Shown(COLOR_WHITE));
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_PAPER_SCHEME));
  EXPECT_FALSE(window_.IsCommandChecked(PLOT_CMD_SCREEN_SCHEME));
  // The scheme change also replaces the colours of the datasets, not just the background.
  EXPECT_EQ(window_.datasetColor[0], COLOR_BLUE);
  EXPECT_EQ(window_.datasetColor[3], COLOR_YELLOW);

  // A mixed pattern shows that the command flips each dataset's flag by itself instead of setting
  // all alike. The menu's check mark follows the first entry, which goes from true to false.
  window_.lineOn = {true, false, true, false, true, false, true, false};
  window_.HandleCommand(PLOT_CMD_LINES_ON);
  EXPECT_EQ(window_.lineOn, (std::array<bool, 8>{false, true, false, true, false, true, false, true}));
  EXPECT_FALSE(window_.IsCommandChecked(PLOT_CMD_LINES_ON));

  // Memory 1 is on, yet an empty plot shows only its background.
  window_.HandleCommand(PLOT_CMD_SAVE_TO_MEMORY_1);
  // Saving to a memory also switches its display on.
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_MEMORY_1_ON));
  window_.ClearDatasets();
  const QImage empty = Frame();
  for (int y = 0; y < empty.height(); y += 7) {
    // Looks at a grid of every seventh pixel to keep the test short. ASSERT ends the test at the
    // first wrong pixel rather than printing thousands.
    for (int x = 0; x < empty.width(); x += 7) ASSERT_EQ(empty.pixel(x, y), Shown(COLOR_WHITE)) << x << "," << y;
  }
}

TEST_F(ToolWindow, KindsWithoutXZoomAndWithoutMarkerRefuseThoseCommands) {
  EXPECT_TRUE(window_.IsCommandServed(PLOT_CMD_BOTH_ZOOM_TOOL));
  // This class refuses the marker commands by itself; CWUIPlotCCDF, built on the same kind of
  // window, takes them.
  EXPECT_FALSE(window_.IsCommandServed(PLOT_CMD_PLACE_MARKER));
  EXPECT_FALSE(window_.HandleCommand(PLOT_CMD_MARKER_ON_OFF));
  CWWindowViewPort port;
  CWPlot2DToolWndw ccdf(GetWindowTableEntry(WindowId::InputCCDF), port);
  EXPECT_FALSE(ccdf.HandleCommand(PLOT_CMD_HORZ_ZOOM_TOOL));
  // A refused tool command must leave the current tool in place.
  EXPECT_EQ(ccdf.GetToolMode(), PLOT_TOOL_LOCATION);
  EXPECT_TRUE(ccdf.HandleCommand(PLOT_CMD_VERT_ZOOM_TOOL));
}

}  // namespace

namespace {

TEST_F(ToolWindow, KeepVisibleRefusesEveryHideAndAFailedDataFileIsReported) {
  window_.Start();
  // While this is set, neither the hide message nor the close box hides the window. Once it is
  // cleared the close box works again.
  window_.keepVisible = true;
  window_.OnShowMessage(false);
  EXPECT_TRUE(window_.IsVisible());
  window_.OnCloseBox();
  EXPECT_TRUE(window_.IsVisible());
  window_.keepVisible = false;
  window_.OnCloseBox();
  EXPECT_FALSE(window_.IsVisible());

  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::Amplitude, 0.0, 1.0);
  // Must exist before the save, so that the error raised by the folder that does not exist is
  // caught here.
  ReportedErrorsScope reported;
  window_.SaveFormattedData("/nonexistent-folder/data.txt");
  const std::vector<CJError> errors = reported.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "Error creating output file.");
}

// The toolbar each kind publishes: its buttons in order (0 for a separator), which of them the window
// serves and which show checked.
TEST(CWPlot2DToolWndwToolbar, ButtonsByKindWithTheirStates) {
  const std::vector<int> bothAxes{PLOT_CMD_LOCATION_TOOL,    0, PLOT_CMD_VERT_ZOOM_TOOL, PLOT_CMD_HORZ_ZOOM_TOOL,
                                  PLOT_CMD_BOTH_ZOOM_TOOL,   PLOT_CMD_AXES_LIMITS,       PLOT_CMD_LOCK_VERT_AXIS,
                                  PLOT_CMD_LOCK_HORZ_AXIS,   0, PLOT_CMD_MARKER_ON_OFF,  PLOT_CMD_PLACE_MARKER};
  const std::vector<int> verticalAxis{PLOT_CMD_LOCATION_TOOL,  0, PLOT_CMD_VERT_ZOOM_TOOL, PLOT_CMD_AXES_LIMITS,
                                      PLOT_CMD_LOCK_VERT_AXIS, 0, PLOT_CMD_MARKER_ON_OFF,  PLOT_CMD_PLACE_MARKER};
  const struct {
    WindowId window;
    // A reference, so the two lists above must outlive the cases.
    const std::vector<int>& ids;
  } cases[] = {{WindowId::Constellation, bothAxes},
               {WindowId::InputSweptSpectrum, bothAxes},
               {WindowId::OFDMEVM, verticalAxis},
               {WindowId::InputSpectrum, verticalAxis}};
  for (const auto& c : cases) {
    CWWindowViewPort port;
    CWPlot2DToolWndw window(GetWindowTableEntry(c.window), port);
    window.Start();
    // Stops here when Start published no tool view, since the next line dereferences it.
    ASSERT_TRUE(port.Latest().tool);
    const CWPlotToolView view = *port.Latest().tool;
    std::vector<int> ids;
    for (const CWToolButton& button : view.buttons) {
      ids.push_back(button.id);
      // The marker buttons are part of these toolbars but greyed out, as this class does not serve
      // their commands. Separators have id 0 and are not enabled either.
      const bool marker = button.id == PLOT_CMD_MARKER_ON_OFF || button.id == PLOT_CMD_PLACE_MARKER;
      EXPECT_EQ(button.enabled, button.id != 0 && !marker) << button.tooltip;
      EXPECT_EQ(button.checked, button.id == PLOT_CMD_LOCATION_TOOL) << button.tooltip;
    }
    EXPECT_EQ(ids, c.ids) << GetWindowTableEntry(c.window).title;
    EXPECT_EQ(view.buttons[0].tooltip, "Location Tool");
  }
}

TEST_F(ToolWindow, DragBandAndReadOutArePublishedOverTheSameFrame) {
  DrawLine(AXIS_TYPE::Time, AXIS_TYPE::Amplitude, 0.0, 1.0);
  const CJSnapshot<QImage> frame = port_.Latest().frame;
  const CWPoint at = PixelOf(0.5, 0.5);
  // With the location tool, which a new window starts with, a press opens the read-out and the
  // release closes it.
  window_.OnMouseDown(at);
  // A copy, because the mouse events that follow publish a new view.
  const CWPlotToolView pressed = *port_.Latest().tool;
  ASSERT_TRUE(pressed.readout.has_value());
  EXPECT_EQ(pressed.readoutBox.Width(), CWPlot2DValueReadout::kInitialRect.Width());
  EXPECT_EQ(pressed.CursorAt(at), CWPlotCursor::Location);
  window_.OnMouseUp(at);
  EXPECT_FALSE(port_.Latest().tool->readout.has_value());

  window_.RunCommand(PLOT_CMD_VERT_ZOOM_TOOL);
  EXPECT_EQ(port_.Latest().tool->toolMode, PLOT_TOOL_VERT_ZOOM);
  const CWPoint to{at.x + 30, at.y + 20};
  window_.OnMouseDown(at);
  window_.OnMouseMove(to);
  // The vertical tool's strip: three pixels wide from the start, down to one past the pointer.
  EXPECT_EQ(port_.Latest().tool->dragBand, (CJRect{at.x, at.y, at.x + 3, to.y + 1}));
  // During the drag just the tool view changes and the curve is not drawn again. The release
  // applies the zoom, and that publishes a new frame.
  EXPECT_EQ(port_.Latest().frame, frame);
  window_.OnMouseUp(to);
  EXPECT_FALSE(port_.Latest().tool->dragBand.has_value());
  EXPECT_NE(port_.Latest().frame, frame);
}

TEST_F(ToolWindow, PopupMenuInItsOrderWithTheChecksOfTheWindow) {
  window_.Start();
  const CWWindowView view = port_.Latest();
  ASSERT_TRUE(view.menu);
  std::vector<std::string> texts;
  for (const CWMenuItem& item : *view.menu) texts.push_back(item.text);
  // An empty text stands for a separator. The order counts, as entries are also looked up by
  // position below.
  const std::vector<std::string> expected{
      "Copy Image",  "Save Image...", "Print Image...",   "", "Save Formatted Data...", "", "Screen Color Scheme",
      "Paper Color Scheme", "Show/Hide Toolbar", "", "Lines On", "Symbols On", "", "Save to Memory 1",
      "Memory 1 On", "Save to Memory 2", "Memory 2 On"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ((*view.menu)[1].action, CWMenuAction::SaveImage);
  EXPECT_EQ((*view.menu)[1].defaultFileName, "Plot.png");
  EXPECT_EQ(view.checkedCommands, (std::vector<int>{PLOT_CMD_SCREEN_SCHEME, PLOT_CMD_LINES_ON}));
  // Memory 2 can be switched on although nothing was saved to it, and its check mark shows at
  // once.
  window_.RunCommand(PLOT_CMD_MEMORY_2_ON);
  EXPECT_EQ(port_.Latest().checkedCommands,
            (std::vector<int>{PLOT_CMD_SCREEN_SCHEME, PLOT_CMD_LINES_ON, PLOT_CMD_MEMORY_2_ON}));
}

}  // namespace
