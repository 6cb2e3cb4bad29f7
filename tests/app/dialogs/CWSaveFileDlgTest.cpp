// The save dialog of several file formats, offscreen: the name follows the chosen filter when asked.
#include "app/dialogs/CWSaveFileDlg.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

constexpr char kIQDataFilter[] =
    "All Supported Files|*.iqbin;*.iqtxt;*.wvd;*.wv;*.txt|IQBin Files|*.iqbin|IQTxt Files|*.iqtxt|R&S wvd "
    "File|*.wvd|R&S wv File|*.wv|ADI VSA txt Files|*.txt||";

// Picks filter index as the user does in the dialog's file-type list, with the list's signals in
// their order.
void PickFilter(CWSaveFileDlg& dialog, int index) {
  auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  types->setCurrentIndex(index);
  emit types->activated(index);
  emit types->textActivated(types->itemText(index));
}

QString NameField(const CWSaveFileDlg& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit")->text(); }

TEST(CWSaveFileDlgTest, PickingAFilterOfOneExtensionRenamesTheTypedName) {
  CWSaveFileDlg dialog(nullptr, CJFileChooserRequest{{}, kIQDataFilter, "x.iqbin", 0, true});
  EXPECT_EQ(dialog.testOption(QFileDialog::DontUseNativeDialog), true);
  EXPECT_EQ(NameField(dialog), "x.iqbin");
  const std::pair<int, const char*> picks[] = {{2, "x.iqtxt"}, {0, "x.iqtxt"}, {3, "x.wvd"}, {4, "x.wv"},
                                               {5, "x.txt"},   {1, "x.iqbin"}};
  for (const auto& [index, name] : picks) {
    PickFilter(dialog, index);
    EXPECT_EQ(NameField(dialog), name) << index;
  }
  const std::optional<CJChosenFile> chosen = dialog.Chosen();
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(QString::fromStdString(chosen->path).endsWith("/x.iqbin"));
  EXPECT_EQ(chosen->filterIndex, 1);
}

TEST(CWSaveFileDlgTest, WithoutRenamingTheNameStays) {
  CWSaveFileDlg dialog(nullptr, CJFileChooserRequest{{}, "All Supported Files|*.iqbin;*.iqtxt|IQBin "
                                                         "Files|*.iqbin|IQTxt Files|*.iqtxt||",
                                                     "Corr coeff.iqbin", 0, false});
  for (const int index : {2, 0}) {
    PickFilter(dialog, index);
    EXPECT_EQ(NameField(dialog), "Corr coeff.iqbin") << index;
  }
  PickFilter(dialog, 2);
  EXPECT_EQ(dialog.Chosen()->filterIndex, 2);
}

}  // namespace
