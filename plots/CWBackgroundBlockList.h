#pragma once

#include <vector>

// One band block: a hatched x range drawn behind the data of a plot.
struct CWBackgroundBlock {
  bool shown = false;
  double startX = 0.0;  // x data units
  double stopX = 1.0;
  int color = 6;  // CWColors index
  // 0 45-degree crosshatch, 1 upward hatch, 2 downward hatch, 3 horizontal hatch; other values are
  // not painted.
  int hatchStyle = 0;
  friend bool operator==(const CWBackgroundBlock&, const CWBackgroundBlock&) = default;
};

// The band blocks of one plot, in painting order. Emptying keeps the storage: the next blocks are
// written over the old ones, and the storage grows by one block when all of it is in use.
class CWBackgroundBlockList {
 public:
  // Copies the block behind the blocks in use; "NULL pointer to item to add to list." for null.
  void AddItem(const CWBackgroundBlock* block);
  // The block at index 0 to count - 1; "Invalid item index." outside.
  [[nodiscard]] CWBackgroundBlock* GetItem(int index);
  [[nodiscard]] const CWBackgroundBlock* GetItem(int index) const;
  // Blocks in use.
  [[nodiscard]] int GetCount() const { return count_; }
  // Blocks the storage holds.
  [[nodiscard]] int GetCapacity() const { return static_cast<int>(items_.size()); }
  // Count 0; the storage stays.
  void RemoveAll() { count_ = 0; }

 private:
  int count_ = 0;
  std::vector<CWBackgroundBlock> items_;
};
