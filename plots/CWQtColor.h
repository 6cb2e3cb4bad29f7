#pragma once

#include <QColor>

#include "plots/CWColorRef.h"

// The Qt colour of a drawing-layer colour.
[[nodiscard]] inline QColor ToQColor(CWColorRef c) { return {ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)}; }
