#pragma once

#include <QColor>

#include "plots/CWColors.h"

// The pixel value a colour index of CWColors paints into an RGB32 image.
inline QRgb Shown(int colorIndex) {
  const CWColorRef c = CWColors::GetRGBColor(colorIndex);
  return qRgb(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}
