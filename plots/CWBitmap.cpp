/*
 * Converts rows of float values into coloured pixels. SetSize must come first, since it creates
 * both the pixels and the working row that SetRow scales its values in.
 */
#include "plots/CWBitmap.h"

#include <algorithm>

#include "core/CJError.h"
#include "plots/CWColorMap.h"

CWBitmap::CWBitmap() = default;

void CWBitmap::SetSize(int width, int height) {
  try {
    if (width <= 0 || height <= 0) throw CJError("Invalid number of rows.");
    // An unchanged size keeps the existing pixels; use ResetContent to blacken them.
    if (width == width_ && height == height_) return;
    // Both arrays exist before either replaces the old one.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    std::vector<float> workingRow(static_cast<std::size_t>(width));
    // Swapping cannot fail, so the arrays, the size and the header change together.
    pixels_.swap(pixels);
    workingRow_.swap(workingRow);
    width_ = width;
    height_ = height;
    header_.width = width;
    header_.height = height;
  }
  CJ_RETHROW_WITH("CWBitmap::SetSize")
}

void CWBitmap::ResetContent() { std::fill(pixels_.begin(), pixels_.end(), 0u); }

void CWBitmap::SetRow(int row, const float* values, int count, float maximum, float minimum,
                      const CWColorMap* map) {
  try {
    if (row < 0 || row >= height_) throw CJError("Invalid row index.");
    if (values == nullptr) throw CJError("Null pointer to row data.");
    if (count != width_) throw CJError("Invalid number of points.");
    if (map == nullptr) throw CJError("Null pointer to color map.");
    if (workingRow_.empty()) throw CJError("Null pointer to internal working array.");
    // Equal limits make this infinite; 0 times infinity is then NaN, which ends at index 0.
    const float scale = 1.0f / (maximum - minimum);
    std::copy(values, values + count, workingRow_.begin());
    for (float& v : workingRow_) {
      v = v > maximum ? maximum : v;
      v = v < minimum ? minimum : v;
      v = (v - minimum) * scale;
    }
    const auto table = map->GetTable();
    std::uint32_t* pixels = pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
    for (int j = 0; j < count; ++j) {
      const float v = workingRow_[static_cast<std::size_t>(j)];
      // Written so that NaN, which fails every comparison, takes index 0.
      const float limited = v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
      // With limits -100 and -36, a value of -52 scales to 0.75, and 191.25 + 0.5 truncates to
      // index 191. The limiting above keeps the index within 0 to 255.
      pixels[j] = table[static_cast<std::size_t>(limited * 255.0f + 0.5f)];
    }
  }
  CJ_RETHROW_WITH("CWBitmap::SetRow")
}
