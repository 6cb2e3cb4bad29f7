#pragma once

#include <QIcon>

// The program's images, drawn from small SVG pictures: the toolbar's buttons (the run controls as
// symbols, the receiver modes and input sources as short labels) and the application icon.
class CWToolbarIcons {
 public:
  // The image of a toolbar command; a null icon for an id without one.
  static QIcon Make(int commandId);
  // The application icon of the main window, the plot and results windows and the dialogs that
  // show it (About, Remote Error Log). GUI thread only.
  static QIcon MakeAppIcon();
};
