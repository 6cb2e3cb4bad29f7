#include "app/forms/CJFileChooser.h"

#include <gtest/gtest.h>

namespace {

TEST(CJFileChooserTest, ParseFileFilterSplitsNamesAndPatterns) {
  EXPECT_EQ(ParseFileFilter("All Supported Files|*.iqbin;*.iqtxt|IQBin Files|*.iqbin||"),
            (std::vector<CJFileFilter>{{"All Supported Files", {"*.iqbin", "*.iqtxt"}},
                                       {"IQBin Files", {"*.iqbin"}}}));
  EXPECT_EQ(ParseFileFilter("Settings Files (*.config)|*.config|All Files (*.*)|*.*"),
            (std::vector<CJFileFilter>{{"Settings Files (*.config)", {"*.config"}},
                                       {"All Files (*.*)", {"*.*"}}}));
  // Nothing usable: no filters.
  EXPECT_TRUE(ParseFileFilter("").empty());
  EXPECT_TRUE(ParseFileFilter("||").empty());
  EXPECT_TRUE(ParseFileFilter("Name only|").empty());
}

}  // namespace
