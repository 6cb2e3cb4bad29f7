#pragma once

#include <QCursor>
#include <QIcon>

#include "plots/CWPlotToolView.h"

// The images of the x-y plot windows' toolbar buttons and tool cursors, drawn from small SVG pictures.
class CWPlotToolIcons {
 public:
  // The image of a toolbar command; a null icon for an id without one.
  static QIcon Make(int commandId);
  // The cursor of a tool: the standard arrow, a cross-hair for the location tool, a magnifier for the
  // zoom tools. Unchanged gives the arrow too; the widget keeps its cursor for it.
  static QCursor Cursor(CWPlotCursor cursor);
};
