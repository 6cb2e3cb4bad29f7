// The "Spectrogram Settings" dialog offscreen: its lists, a pick from the RBW list, Accept.
#include "app/dialogs/CWPlotSpgmDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CWPlotSpgmDlg, ListsAndAnRBWPickReachTheResult) {
  // Everything starts from the defaults, so a changed default will show up in the texts checked
  // here.
  CJPlotSpgmValues opening;
  CWPlotSpgmDlg dialog(std::make_unique<CJPlotSpgmForm>(opening), nullptr);
  dialog.show();
  const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
  ASSERT_EQ(lists.size(), 3);
  QComboBox* rbw = lists[0];
  EXPECT_EQ(rbw->count(), 30);
  EXPECT_EQ(rbw->lineEdit()->text(), "100");  // 100 kHz
  EXPECT_EQ(lists[1]->currentText(), "Gaussian -70 dB sidelobes");
  EXPECT_EQ(lists[2]->count(), 2);
  rbw->setCurrentIndex(8);  // "0.5"
  // Changing the index from code does not emit textActivated, so the test sends it with the text
  // of the chosen entry.
  emit rbw->textActivated(rbw->itemText(8));
  const QList<QCheckBox*> autoBoxes = dialog.findChildren<QCheckBox*>();
  ASSERT_EQ(autoBoxes.size(), 3);
  // The pick must clear only the automatic box that belongs to the RBW; the first one stays
  // checked.
  EXPECT_TRUE(autoBoxes[0]->isChecked());
  EXPECT_FALSE(autoBoxes[2]->isChecked());  // the RBW's
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == "Accept") button->click();
  }
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.Result().autoRBW);
  // The list counts in kHz and the result in Hz, so the entry "0.5" gives 500.
  EXPECT_DOUBLE_EQ(dialog.Result().rbwHz, 500.0);
}

}  // namespace
