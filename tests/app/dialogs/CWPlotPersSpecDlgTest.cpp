// The "Persistence Spectrum" dialog offscreen: its list and boxes, and Accept.
#include "app/dialogs/CWPlotPersSpecDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CWPlotPersSpecDlg, ListAndBoxesReachTheResult) {
  // Default values, so the texts and counts checked below pin the defaults too, "Slow decay" among
  // them.
  CJPlotPersSpecValues opening;
  CWPlotPersSpecDlg dialog(std::make_unique<CJPlotPersSpecForm>(opening), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Persistence Spectrum");
  const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
  ASSERT_EQ(lists.size(), 1);
  EXPECT_EQ(lists[0]->count(), 4);
  EXPECT_EQ(lists[0]->currentText(), "Slow decay");
  lists[0]->setCurrentIndex(2);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test sends it
  // itself.
  emit lists[0]->activated(2);  // as the user's pick
  const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
  ASSERT_EQ(boxes.size(), 3);
  boxes[2]->click();  // "Overlay spectrum trace"
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == "Accept") button->click();
  }
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Result().persistenceType, 2);
  // One click turned the overlay off, so it is on by default.
  EXPECT_FALSE(dialog.Result().overlayTrace);
  // Nothing in the test touches this value, which must pass through the dialog unchanged.
  EXPECT_EQ(dialog.Result().numSpectra, 16);
}

}  // namespace
