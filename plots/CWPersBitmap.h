#pragma once

#include <cstdint>
#include <vector>

#include "plots/CWBitmap.h"
#include "plots/CWColorMap.h"

// The persistence image: one persistence value (0 ... 255) per pixel that every new trace fades by
// the decay and raises where the trace passes, shown through the black-blue-red colour map. Columns
// are trace points, rows power levels with row 0, the lowest power, at the bottom. Errors carry
// "CWPersBitmap::<Method>".
//
// Settled value of a pixel hit by every trace: 255 (1 - decay / 1.7), about 245 (medium), 251
// (slow) and 230 (fast); a pixel no longer hit turns black after 255 / decay traces.
class CWPersBitmap {
 public:
  static constexpr int kInitialWidth = 101;
  static constexpr int kInitialHeight = 201;
  static constexpr float kHitGain = 1.0F / 150.0F;
  static constexpr std::uint32_t kOverlayColor = 0xFFFF00U;  // yellow

  CWPersBitmap();

  // Reallocates and clears the image and the persistence; nothing when the size is unchanged.
  // "Invalid number of rows." for a width or height of 0 or less. A failed allocation leaves every
  // array as it was.
  void SetSize(int width, int height);
  // Every pixel black; the persistence stays.
  void ResetImage();
  void ResetPersistence();
  // Adds one trace in dBm: fades, marks the trace's line and raises the marked pixels by
  // 1.7 (1 - P / 255). The colour indexes and the colouring are left to UpdateImage, since only the
  // last ones are seen. A NaN value counts as the lowest row, an
  // infinite one as an end row. Checks in order: "Null pointer to row data.", "Invalid number of
  // points." (count differs from the width), "Invalid draw stop index and draw stop index." (width
  // below 2).
  void NewData(const float* trace, int count, float maximumdBm, float minimumdBm);
  // Rounds the persistence to colour indexes (halves to even) and colours the pixels from them, with
  // the last trace in yellow while the overlay is on.
  void UpdateImage();

  // 0 "Infinite", 1 "Slow decay", 2 "Medium decay", 3 "Fast decay"; other types change nothing.
  void SetPersistenceType(int type);
  [[nodiscard]] int GetPersistenceType() const { return persistenceType_; }
  [[nodiscard]] float GetDecay() const { return decay_; }
  void SetOverlayTrace(bool on) { overlayTrace_ = on; }
  [[nodiscard]] bool IsOverlayTrace() const { return overlayTrace_; }

  [[nodiscard]] int GetWidth() const { return image_.GetWidth(); }
  [[nodiscard]] int GetHeight() const { return image_.GetHeight(); }
  [[nodiscard]] const CWBitmap& GetImage() const { return image_; }
  [[nodiscard]] const std::vector<float>& GetPersistence() const { return persistence_; }
  [[nodiscard]] const std::vector<std::int16_t>& GetColorIndexes() const { return colorIndexes_; }
  [[nodiscard]] const std::vector<std::int32_t>& GetTraceMask() const { return traceMask_; }

 private:
  // Step 2: the row of every column, limited to the image.
  void FindTraceRows(const float* trace, float maximumdBm, float minimumdBm);
  // Step 3: the line through the rows of neighbouring columns, set to mark.
  void MarkTrace(std::int32_t mark);
  void Mark(int column, int row, std::int32_t mark) {
    traceMask_[static_cast<std::size_t>(row) * GetWidth() + column] = mark;
  }

  bool overlayTrace_ = true;
  int persistenceType_ = 2;
  float decay_ = 1.0F / 15.0F;
  CWColorMap colorMap_;
  CWBitmap image_;
  std::vector<float> persistence_;
  std::vector<std::int16_t> colorIndexes_;
  std::vector<std::int32_t> traceMask_;
  std::vector<int> traceRows_;
};
