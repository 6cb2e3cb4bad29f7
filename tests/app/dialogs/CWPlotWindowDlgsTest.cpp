// The "CCDF" and "Trace Averaging" dialogs run offscreen: their controls, what typing does, and that
// Accept closes them only with numbers.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/dialogs/DialogTyping.h"
#include "app/dialogs/CWPlotCCDFDlg.h"
#include "app/dialogs/CWPlotTraceAvgDlg.h"
#include "app/dialogs/DialogShots.h"
#include "support/CapturedErrors.h"

namespace {

// Clicks by label and does nothing when no button matches, so a renamed button shows up only in
// the checks that follow.
void ClickPlotDlgButton(QDialog& dialog, const QString& text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == text) button->click();
  }
}

TEST(CWPlotCCDFDlg, TypingClearsTheBoxAndAcceptReturnsTheRange) {
  CWPlotCCDFDlg dialog(std::make_unique<CJPlotCCDFForm>(CJCCDFPowerRange{true, -5.0F, 15.0F, 0.1F}), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "CCDF");
  const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
  auto* box = dialog.findChild<QCheckBox*>();
  ASSERT_EQ(edits.size(), 3);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(edits[0]->text(), "-5.00");
  EXPECT_EQ(edits[2]->text(), "0.10");
  SaveShotIfAsked(dialog, "CCDF");
  // A step of 0 is a valid number to this dialog: Accept closes it and returns 0.0F, with the
  // typing having cleared the box.
  TypeInto(edits[2], "0");
  EXPECT_FALSE(box->isChecked());
  ClickPlotDlgButton(dialog, "Accept");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The extra parentheses keep the macro from splitting the braced values at their commas.
  EXPECT_EQ(dialog.Result(), (CJCCDFPowerRange{false, -5.0F, 15.0F, 0.0F}));
}

TEST(CWPlotTraceAvgDlg, ANumberThatIsNotOneIsRefusedAndTheDialogStaysOpen) {
  // Set up before the dialog, so that it is in place when the refusal is reported.
  CapturedErrors errors;
  CWPlotTraceAvgDlg dialog(std::make_unique<CJPlotTraceAvgForm>(CJTraceAveraging{false, 100}), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Trace Averaging");
  auto* edit = dialog.findChild<QLineEdit*>();
  auto* box = dialog.findChild<QCheckBox*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "100");
  SaveShotIfAsked(dialog, "TraceAveraging");
  TypeInto(edit, "x");
  // Typing checks the box as soon as the text changes, even though "x" is not a number; only
  // Accept looks at the value.
  EXPECT_TRUE(box->isChecked());
  ClickPlotDlgButton(dialog, "Accept");
  EXPECT_TRUE(dialog.isVisible());
  // Asserted first, because the next line takes the first error and needs one to be there.
  ASSERT_TRUE(errors.WaitFor(1));
  EXPECT_EQ(errors.Take()[0].GetMessage(), "Invalid number in the field \"Number of averages\": it takes a whole number.");
  // The dialog that refused "x" must accept a corrected number. The box checked by the earlier
  // typing stays checked, which gives the true in the result.
  TypeInto(edit, "4");
  ClickPlotDlgButton(dialog, "Accept");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Result(), (CJTraceAveraging{true, 4}));
}

}  // namespace
