/*
 * Checks how label and pattern pairs separated by bars become Qt's filter string, including a
 * closing double bar that must add no empty filter.
 */
#include "app/dialogs/CWFileChooser.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(CWFileChooserTest, FiltersBecomeQtNameFilters) {
  EXPECT_EQ(CWFileChooser::ToQtNameFilters(
                "All Supported Files|*.iqbin;*.iqtxt;*.wv|R&S wv File|*.wv||"),
            QString("All Supported Files (*.iqbin *.iqtxt *.wv);;R&S wv File (*.wv)"));
  // A pattern already in the label appears only once, and "*.*" becomes "*", which also matches
  // names without a dot.
  EXPECT_EQ(CWFileChooser::ToQtNameFilters("Settings Files (*.config)|*.config|All Files (*.*)|*.*"),
            QString("Settings Files (*.config);;All Files (*)"));
}

}  // namespace
