#include "plots/CWColors.h"

#include <array>

#include "core/CJError.h"

namespace {

constexpr std::array<CWColorRef, CWColors::kNumColors> kPalette = {
    MakeColorRef(0, 0, 0),        // black
    MakeColorRef(255, 255, 255),  // white
    MakeColorRef(128, 128, 128),  // grey
    MakeColorRef(255, 0, 0),      // red
    MakeColorRef(0, 160, 50),     // green
    MakeColorRef(0, 0, 255),      // blue
    MakeColorRef(48, 48, 128),    // dark blue
    MakeColorRef(70, 80, 255),    // medium blue
    MakeColorRef(120, 140, 255),  // light blue
    MakeColorRef(255, 255, 0),    // yellow
    MakeColorRef(196, 196, 196),  // light grey
    MakeColorRef(96, 96, 96),     // dark grey
    MakeColorRef(100, 100, 0),    // olive
    MakeColorRef(64, 64, 64),     // charcoal
    MakeColorRef(48, 128, 48),    // medium green
    MakeColorRef(36, 96, 36),     // dark green
    MakeColorRef(254, 100, 0),    // orange
    MakeColorRef(127, 50, 0),     // brown
};

}  // namespace

CWColorRef CWColors::GetRGBColor(int index) {
  if (!IsValidIndex(index)) throw CJError("Invalid color.", "CWColors::GetRGBColor");
  return kPalette[static_cast<std::size_t>(index)];
}
