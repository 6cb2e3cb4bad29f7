/*
 * Turns a stream of traces into a fading picture: NewData updates a float value per pixel, and
 * UpdateImage later turns those values into colours, so several traces can be added before one
 * colouring. The line of the newest trace lives in two places that must agree, the row of each
 * column and the mask of marked pixels. The old line is erased by walking the stored rows again,
 * so the rows may change only between the erasing and the marking. SetSize replaces both together.
 */
#include "plots/CWPersBitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/CJError.h"

namespace {

// Decay per trace of each persistence type.
constexpr std::array<float, 4> kPersBitmapDecays{0.0F, 1.0F / 35.0F, 1.0F / 15.0F, 1.0F / 6.0F};

}  // namespace

CWPersBitmap::CWPersBitmap() {
  colorMap_.SetType(COLOR_MAP_BLUE_TO_RED);
  SetSize(kInitialWidth, kInitialHeight);
}

void CWPersBitmap::SetSize(int width, int height) {
  try {
    if (width <= 0 || height <= 0) throw CJError("Invalid number of rows.");
    if (width == GetWidth() && height == GetHeight()) return;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Every array exists before any replaces the old one, so a failure leaves matching sizes.
    std::vector<float> persistence(pixels, 0.0F);
    std::vector<std::int16_t> colorIndexes(pixels, 0);
    std::vector<std::int32_t> traceMask(pixels, 0);
    std::vector<int> traceRows(static_cast<std::size_t>(width), 0);
    CWBitmap image;
    image.SetSize(width, height);
    image_ = std::move(image);
    persistence_.swap(persistence);
    colorIndexes_.swap(colorIndexes);
    traceMask_.swap(traceMask);
    traceRows_.swap(traceRows);
  }
  CJ_RETHROW_WITH("CWPersBitmap::SetSize")
}

void CWPersBitmap::ResetImage() { image_.ResetContent(); }

void CWPersBitmap::ResetPersistence() { std::fill(persistence_.begin(), persistence_.end(), 0.0F); }

void CWPersBitmap::SetPersistenceType(int type) {
  if (type < 0 || type >= static_cast<int>(kPersBitmapDecays.size())) return;
  persistenceType_ = type;
  decay_ = kPersBitmapDecays[static_cast<std::size_t>(type)];
}

// The trace must hold a value for each column; NewData has checked that. With 201 rows and an axis
// from -100 to 0 dBm the scale is 2 rows per dB.
void CWPersBitmap::FindTraceRows(const float* trace, float maximumdBm, float minimumdBm) {
  const int top = GetHeight() - 1;
  const float scale = static_cast<float>(top) / (maximumdBm - minimumdBm);
  for (std::size_t j = 0; j < traceRows_.size(); ++j) {
    const float s = (trace[j] - minimumdBm) * scale + 0.5F;
    // Limited before the conversion: NaN and the infinities have no integer.
    if (std::isnan(s) || s <= 0.0F) {
      traceRows_[j] = 0;
    } else if (s >= static_cast<float>(top)) {
      traceRows_[j] = top;
    } else {
      traceRows_[j] = static_cast<int>(std::nearbyint(s));
    }
  }
}

void CWPersBitmap::MarkTrace(std::int32_t mark) {
  const int width = GetWidth();
  for (int j = 0; j + 1 < width; ++j) {
    const int r0 = traceRows_[static_cast<std::size_t>(j)];
    const int r1 = traceRows_[static_cast<std::size_t>(j) + 1];
    Mark(j, r0, mark);
    if (r0 == r1) {
      Mark(j + 1, r0, mark);
      continue;
    }
    // The column steps to j + 1 once, near the middle of the run of rows.
    const int dy = std::abs(r1 - r0);
    const int step = r1 > r0 ? 1 : -1;
    // Example for rows 0 to 4: dy is 4 and e starts at -2, so column j gets rows 0 and 1 and
    // column j + 1 gets rows 2, 3 and 4.
    int e = 2 - dy;
    int c = j;
    for (int r = r0; r != r1;) {
      if (e >= 0) {
        ++c;
        e += 2 - 2 * dy;
      } else {
        e += 2;
      }
      r += step;
      Mark(c, r, mark);
    }
  }
}

void CWPersBitmap::NewData(const float* trace, int count, float maximumdBm, float minimumdBm) {
  try {
    if (trace == nullptr) throw CJError("Null pointer to row data.");
    if (count != GetWidth()) throw CJError("Invalid number of points.");
    if (GetWidth() < 2) throw CJError("Invalid draw stop index and draw stop index.");
    // The last trace's line is unmarked by walking it again: cheaper than clearing every pixel.
    MarkTrace(0);
    // Overwrites the rows of the previous trace, so it has to come after their line was unmarked;
    // otherwise those pixels would stay marked.
    FindTraceRows(trace, maximumdBm, minimumdBm);
    MarkTrace(1);
    const float hitStep = 255.0F * kHitGain;
    for (std::size_t i = 0; i < persistence_.size(); ++i) {
      float p = persistence_[i] - decay_;
      // The gain shrinks as p nears 255. With medium decay a marked pixel at 100 fades to 99.93
      // and then gains about 1.03, giving 100.97; an unmarked one only fades, and the limit below
      // stops it at 0.
      p += static_cast<float>(traceMask_[i]) * (1.0F - p / 255.0F) * hitStep;
      persistence_[i] = std::clamp(p, 0.0F, 255.0F);
    }
  }
  CJ_RETHROW_WITH("CWPersBitmap::NewData")
}

void CWPersBitmap::UpdateImage() {
  const auto table = colorMap_.GetTable();
  const auto pixels = image_.GetPixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    colorIndexes_[i] = static_cast<std::int16_t>(std::nearbyint(persistence_[i]));
    pixels[i] = overlayTrace_ && traceMask_[i] != 0 ? kOverlayColor
                                                    : table[static_cast<std::size_t>(colorIndexes_[i] & 0xFF)];
  }
}
