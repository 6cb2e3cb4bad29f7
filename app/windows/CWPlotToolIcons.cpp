/*
 * Builds toolbar icons and tool cursors at run time from SVG fragments. A command id is first
 * mapped to the id whose picture it shares, then looked up in a table; the fragment found is
 * wrapped into a full SVG document and rendered to a transparent pixmap. Cursors skip the table
 * and take the same wrapping and rendering steps at their own size.
 */
#include "app/windows/CWPlotToolIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <string>
#include <string_view>

#include "plots/CWPlot2DToolWndw.h"
#include "plots/CWPlotSpgmWndw.h"

namespace {

constexpr int kPlotToolIconSize = 24;
constexpr int kPlotToolCursorSize = 32;
// The lens centre (9, 9 of the 24-unit drawing) at the cursor's size.
constexpr int kZoomCursorHotSpot = 12;

// The view box stays at 24 units whatever the size, so fragments are written in 24-unit
// coordinates and scale with the image: at size 32 one unit is 32 / 24, about 1.33 pixels.
std::string PlotToolSvg(int size, std::string_view body) {
  const std::string side = std::to_string(size);
  return "<svg xmlns='http://www.w3.org/2000/svg' width='" + side + "' height='" + side + "' viewBox='0 0 24 24'>" +
         std::string(body) + "</svg>";
}

// A magnifying glass whose lens holds the given marks.
std::string Magnifier(std::string_view lensMarks) {
  // Later SVG elements cover earlier ones, so the marks come after the filled lens. They must stay
  // within 6.5 units of (10, 10) to lie inside it.
  return "<circle cx='10' cy='10' r='6.5' fill='#eef4ff' stroke='#203a6b' stroke-width='1.6'/>"
         "<path d='M15 15 L21.5 21.5' stroke='#203a6b' stroke-width='3' stroke-linecap='round'/>"
         "<path d='" +
         std::string(lensMarks) + "' stroke='#c62828' stroke-width='1.4' fill='none'/>";
}

// A padlock beside an arrow along the locked axis.
std::string Padlock(std::string_view arrow) {
  return "<rect x='3.5' y='10.5' width='10' height='9' rx='1' fill='#d9a400' stroke='#6b5100'/>"
         "<path d='M5.5 10.5 V7.5 A3 3 0 0 1 11.5 7.5 V10.5' fill='none' stroke='#6b5100' stroke-width='1.5'/>"
         "<path d='" +
         std::string(arrow) + "' stroke='#203a6b' stroke-width='1.4' fill='none'/>";
}

constexpr std::string_view kPlotToolDiamond =
    "<path d='M12 5 L19 12 L12 19 L5 12 Z' fill='none' stroke='#d01010' stroke-width='2'/>";

// The body holds only the drawing elements; PlotToolSvg adds the enclosing svg element.
struct PlotToolPicture {
  int id;
  std::string body;
};

// The table is built on the first call and then kept. Its size is part of the type: a new picture
// needs a larger count, and a count larger than the list would leave entries with id 0 and an
// empty body.
const std::array<PlotToolPicture, 10>& PlotToolPictures() {
  static const std::array<PlotToolPicture, 10> pictures{{
      {PLOT_CMD_LOCATION_TOOL,
       "<circle cx='12' cy='12' r='5.5' fill='none' stroke='#203a6b' stroke-width='1.5'/>"
       "<path d='M12 2 V9 M12 15 V22 M2 12 H9 M15 12 H22' stroke='#203a6b' stroke-width='1.5'/>"},
      {PLOT_CMD_VERT_ZOOM_TOOL, Magnifier("M10 5.5 V14.5 M8 7.5 L10 5.5 L12 7.5 M8 12.5 L10 14.5 L12 12.5")},
      {PLOT_CMD_HORZ_ZOOM_TOOL, Magnifier("M5.5 10 H14.5 M7.5 8 L5.5 10 L7.5 12 M12.5 8 L14.5 10 L12.5 12")},
      {PLOT_CMD_BOTH_ZOOM_TOOL, Magnifier("M10 6 V14 M6 10 H14")},
      {PLOT_CMD_AXES_LIMITS,
       "<path d='M4.5 2.5 V19.5 H21.5' fill='none' stroke='#203a6b' stroke-width='1.6'/>"
       "<path d='M2 6.5 H4.5 M2 12.5 H4.5 M10.5 19.5 V22 M16.5 19.5 V22' stroke='#203a6b' stroke-width='1.2'/>"
       "<rect x='8.5' y='5.5' width='10' height='9' fill='#eef4ff' stroke='#c62828' stroke-dasharray='2 1'/>"},
      {PLOT_CMD_LOCK_VERT_AXIS, Padlock("M19 3 V21 M17 5 L19 3 L21 5 M17 19 L19 21 L21 19")},
      {PLOT_CMD_LOCK_HORZ_AXIS, Padlock("M8 3.5 H22 M10 1.5 L8 3.5 L10 5.5 M20 1.5 L22 3.5 L20 5.5")},
      {PLOT_CMD_MARKER_ON_OFF, std::string(kPlotToolDiamond) + "<circle cx='12' cy='12' r='1.5' fill='#d01010'/>"},
      {PLOT_CMD_PLACE_MARKER,
       std::string(kPlotToolDiamond) +
           "<path d='M14 14 L14 23 L16.5 20.5 L18.5 24 L20 23 L18 19.5 L21.5 19.5 Z' fill='white' stroke='black'/>"},
      {SPGM_CMD_AUTO_LIMITS,
       "<rect x='3.5' y='3.5' width='17' height='17' fill='#eef4ff' stroke='#203a6b' stroke-width='1.4'/>"
       "<path d='M7 17 L12 6 L17 17 M9 13 H15' fill='none' stroke='#c62828' stroke-width='1.8'/>"},
  }};
  return pictures;
}

QPixmap RenderPlotToolSvg(const std::string& svg, int size) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it is cleared before the picture is drawn; the clear
  // parts then let the toolbar or plot show through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

// The spectrogram's tools look like the x-y plots' tools that do the same on their axes.
int PlotToolPictureId(int commandId) {
  // The time zoom takes the vertical zoom's picture and the frequency zoom the horizontal one.
  // Other ids pass through unchanged, among them SPGM_CMD_AUTO_LIMITS, which has its own entry in
  // the table.
  switch (commandId) {
    case SPGM_CMD_VALUE_TOOL: return PLOT_CMD_LOCATION_TOOL;
    case SPGM_CMD_TIME_ZOOM_TOOL: return PLOT_CMD_VERT_ZOOM_TOOL;
    case SPGM_CMD_FREQ_ZOOM_TOOL: return PLOT_CMD_HORZ_ZOOM_TOOL;
    case SPGM_CMD_BOTH_ZOOM_TOOL: return PLOT_CMD_BOTH_ZOOM_TOOL;
    default: return commandId;
  }
}

}  // namespace

QIcon CWPlotToolIcons::Make(int commandId) {
  // The mapping must come before the search, because the mapped spectrogram ids have no entries of
  // their own.
  commandId = PlotToolPictureId(commandId);
  for (const PlotToolPicture& picture : PlotToolPictures()) {
    if (picture.id == commandId) {
      return QIcon(RenderPlotToolSvg(PlotToolSvg(kPlotToolIconSize, picture.body), kPlotToolIconSize));
    }
  }
  return {};
}

QCursor CWPlotToolIcons::Cursor(CWPlotCursor cursor) {
  // Drawn when the cursor changes, which is rare; outlined in white so they show on both schemes.
  switch (cursor) {
    // The white lines are drawn first and three times as wide, which leaves a white edge on both
    // sides of the black ones. They cross at 12 of 24 units, so the hot spot is half the size,
    // pixel 16.
    case CWPlotCursor::Location:
      return QCursor(
          RenderPlotToolSvg(PlotToolSvg(kPlotToolCursorSize,
                                        "<path d='M12 1 V23 M1 12 H23' stroke='white' stroke-width='3'/>"
                                        "<path d='M12 1 V23 M1 12 H23' stroke='black' stroke-width='1'/>"),
                            kPlotToolCursorSize),
          kPlotToolCursorSize / 2, kPlotToolCursorSize / 2);
    // The hot spot is the middle of the lens and not of the image: 9 * 32 / 24 = 12. It has to
    // change together with the circle's centre or the cursor size.
    case CWPlotCursor::Zoom:
      return QCursor(
          RenderPlotToolSvg(PlotToolSvg(kPlotToolCursorSize,
                                        "<circle cx='9' cy='9' r='6.5' fill='none' stroke='white' stroke-width='3'/>"
                                        "<circle cx='9' cy='9' r='6.5' fill='none' stroke='black' stroke-width='1.2'/>"
                                        "<path d='M14 14 L22 22' stroke='black' stroke-width='3'/>"
                                        "<path d='M9 6 V12 M6 9 H12' stroke='black' stroke-width='1'/>"),
                            kPlotToolCursorSize),
          kZoomCursorHotSpot, kZoomCursorHotSpot);
    default: return QCursor(Qt::ArrowCursor);
  }
}
