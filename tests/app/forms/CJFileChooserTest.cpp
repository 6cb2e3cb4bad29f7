/*
 * Tests two helpers of the file chooser: one splits a filter string into names and patterns, the
 * other fits a file name's extension to the selected filter.
 */
#include "app/forms/CJFileChooser.h"

#include <gtest/gtest.h>

namespace {

TEST(CJFileChooserTest, ParseFileFilterSplitsNamesAndPatterns) {
  // Names and patterns alternate between the bars, and semicolons split a pattern field further.
  // The closing "||" adds no empty filter, and the next string does without it.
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

TEST(CJFileChooserTest, AFilterOfOneExtensionGivesTheNameItsExtension) {
  const CJFileFilter iqtxt{"IQTxt Files", {"*.iqtxt"}};
  // Only what follows the last dot of the last path component is replaced, so "run.1.wvd" keeps
  // "run.1". The dot in "data.old" belongs to a folder, so "run" has its extension appended.
  const std::pair<std::string, std::string> renamed[] = {
      {"x.iqbin", "x.iqtxt"}, {"/data.old/run.1.wvd", "/data.old/run.1.iqtxt"}, {"/data.old/run", "/data.old/run.iqtxt"},
      {"x.iqtxt", "x.iqtxt"}, {"", ""}};
  for (const auto& [name, expected] : renamed) EXPECT_EQ(FileNameForFilter(name, iqtxt), expected) << name;
  // Several patterns, or a pattern that is no single extension, leave the name.
  for (const CJFileFilter& filter : {CJFileFilter{"All Supported Files", {"*.iqbin", "*.iqtxt"}},
                                     CJFileFilter{"All Files", {"*.*"}}, CJFileFilter{"Any", {"*"}}}) {
    EXPECT_EQ(FileNameForFilter("x.iqbin", filter), "x.iqbin") << filter.name;
  }
}

}  // namespace
