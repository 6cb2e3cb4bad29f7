#pragma once

#include <QIcon>

// The toolbar's button images, drawn from small SVG pictures: the run controls as symbols, the
// receiver modes and input sources as short labels.
class CWToolbarIcons {
 public:
  // The image of a toolbar command; a null icon for an id without one.
  static QIcon Make(int commandId);
};
