#include "app/CJScreenAreas.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "plots/CWParentArea.h"

namespace {

// Screen A, 1920 x 1080 with a panel along its bottom, and to its right screen B, 2560 x 1440 with
// none; the window's frame is 2 pixels wide with a 30-pixel title bar.
const std::vector<CJScreenAreas::Screen> kSideBySide{
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}},
};
constexpr CJScreenAreas::Frame kFrame{2, 30, 2, 2};

// Where a recalled rectangle comes to stand; none when it overlaps no screen (the window then stays
// where it is).
std::optional<CJRect> Recalled(const std::vector<CJScreenAreas::Screen>& screens, const CJRect& saved) {
  const std::optional<CJRect> area = CJScreenAreas(screens, kFrame).AreaFor(saved);
  if (!area) return std::nullopt;
  return CWParentArea::Keep(saved, *area);
}

TEST(CJScreenAreas, ARecalledRectangleKeepsWhatLiesOnTheScreens) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* what;
    CJRect saved;
    std::optional<CJRect> recalled;
  };
  const Case cases[] = {
      {"across both screens, frame and all on them", {1000, 100, 2600, 900}, CJRect{1000, 100, 2600, 900}},
      {"on one screen", {100, 100, 900, 700}, CJRect{100, 100, 900, 700}},
      {"across both, its title bar above them", {1000, 10, 2600, 810}, CJRect{1000, 30, 2600, 830}},
      {"wider than both", {-100, 100, 5000, 900}, CJRect{2, 100, 4478, 900}},
      {"across both, its frame below A's panel: B, which it covers most, takes it",
       {1500, 500, 2600, 1200},
       CJRect{1922, 500, 3022, 1200}},
      {"as tall as int says, over A alone", {0, kMin, 100, kMax}, CJRect{2, 30, 102, 1038}},
      {"beside every screen", {5000, 0, 5400, 300}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Recalled(kSideBySide, c.saved), c.recalled) << c.what;
  }
}

// Screens that touch no other (a gap between them) keep a rectangle across the gap on the one it
// covers most; a desktop of one screen keeps the rectangle on it.
TEST(CJScreenAreas, NoRectangleIsKeptWhereNoScreenIs) {
  const std::vector<CJScreenAreas::Screen> apart{
      {{0, 0, 1000, 1000}, {0, 0, 1000, 1000}},
      {{1100, 0, 2100, 1000}, {1100, 0, 2100, 1000}},
  };
  EXPECT_EQ(Recalled(apart, {700, 100, 1500, 500}), (CJRect{1100 + 2, 100, 1900 + 2, 500}));
  EXPECT_EQ(Recalled({kSideBySide.front()}, {1000, 100, 2600, 900}), (CJRect{318, 100, 1918, 900}));
}

}  // namespace
