// The spectrum window's "ACPR Measurements" sheet run offscreen: four tabs, typing checks the linked
// boxes, OK after one tab keeps the other sets exactly, a refused field keeps the sheet open, and the
// close box and Escape change nothing.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/dialogs/CWACPRSheet.h"
#include "app/dialogs/DialogShots.h"
#include "app/dialogs/DialogTyping.h"
#include "app/forms/KeptFormErrors.h"

namespace {

// Gives each page a set of its own, with offsets of 1234.5678 Hz, 2469.1356 Hz and so on, so that
// sets swapped between tabs would show. The decimals are finer than a field displays: a set read
// back from its field text would no longer equal the one given.
CJACPRMeasBandsList ACPRSheetSets() {
  CJACPRMeasBandsList sets;
  sets.SetSize(CJACPRSheetForm::kNumPages);
  for (int i = 0; i < sets.GetSize(); ++i) {
    sets.GetItem(i).centerOffsetHz = 1234.5678 * (i + 1);
    sets.GetItem(i).SetName("Input Spectrum: Band " + std::to_string(i + 1));
  }
  return sets;
}

// Matches the label exactly and returns null when no box has it, so callers must check before use.
QCheckBox* SheetBox(QWidget& page, const QString& text) {
  for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
    if (box->text() == text) return box;
  }
  return nullptr;
}

// Presses the real button rather than calling accept, so that the fields are read and checked on
// the way.
void ClickOK(CWACPRSheet& sheet) {
  sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TEST(CWACPRSheet, TypingChecksTheBoxesAndOKKeepsTheTabsNeverShown) {
  KeptFormErrors errors;
  const CJACPRMeasBandsList given = ACPRSheetSets();
  CWACPRSheet sheet(std::make_unique<CJACPRSheetForm>(given), nullptr);
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "ACPR Measurements");
  ASSERT_EQ(sheet.Tabs()->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet.Tabs()->tabText(i), QString("Band %1").arg(i + 1));
  EXPECT_EQ(sheet.findChild<QDialogButtonBox*>()->buttons().size(), 2);  // OK and Cancel, no Apply

  QWidget& page = *sheet.Tabs()->widget(0);
  const QList<QLineEdit*> edits = page.findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 9);
  // 1.2345678 kHz is rounded to three decimals, which is the loss that the untouched tabs must not
  // suffer.
  EXPECT_EQ(edits[0]->text(), "1.235");  // 1234.5678 Hz in kHz
  QCheckBox* active = SheetBox(page, "Active");
  QCheckBox* adj2 = SheetBox(page, "Use adjacent 2 bands");
  ASSERT_TRUE(active != nullptr && adj2 != nullptr);
  ASSERT_FALSE(active->isChecked() || adj2->isChecked());
  // One typed field must check two boxes: the one for its own pair of bands and the page's
  // "Active". Both were asserted clear just above, so the typing is what checked them.
  TypeInto(edits[4], "3");  // "Adjacent 2 offset frequency"
  EXPECT_TRUE(active->isChecked());
  EXPECT_TRUE(adj2->isChecked());

  TypeInto(edits[1], "x");
  ClickOK(sheet);
  EXPECT_TRUE(sheet.isVisible());
  // The refusal waits in the pending errors and is taken out here. The optional is asserted before
  // it is read, since reading an empty one is undefined.
  const std::optional<CJError> refused = PendingErrors().TakeNext();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->GetMessage(), "Invalid number in the field \"Center bandwidth\".");

  TypeInto(edits[1], "2");
  SaveShotIfAsked(sheet, "ACPRMeasurements");
  ClickOK(sheet);
  EXPECT_EQ(sheet.result(), QDialog::Accepted);
  const CJACPRMeasBandsList& taken = sheet.Form().Bands();
  EXPECT_TRUE(taken.GetItem(0).active);
  EXPECT_TRUE(taken.GetItem(0).adj2On);
  // The typed 3 comes back as 3e6 Hz, so this field counts in MHz, unlike the centre offset, which
  // is shown in kHz.
  EXPECT_EQ(taken.GetItem(0).adj2OffsetHz, 3e6);
  EXPECT_EQ(taken.GetItem(0).centerBWHz, 2e6);
  // Whole sets are compared. Had the second tab been read from its text, 2469.1356 Hz would have
  // come back as 2469 Hz.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(taken.GetItem(i), given.GetItem(i)) << i;
}

TEST(CWACPRSheet, CloseBoxAndEscapeChangeNothing) {
  KeptFormErrors errors;
  const CJACPRMeasBandsList given = ACPRSheetSets();
  // Each way of closing gets a fresh sheet, so the second pass does not start from a closed one.
  for (const bool escape : {false, true}) {
    CWACPRSheet sheet(std::make_unique<CJACPRSheetForm>(given), nullptr);
    sheet.show();
    QWidget& page = *sheet.Tabs()->widget(0);
    QLineEdit* first = page.findChildren<QLineEdit*>().front();
    TypeInto(first, "7");
    if (escape) {
      // The key goes to the edit that holds the typed text, and must still reach the sheet from
      // there.
      QTest::keyClick(first, Qt::Key_Escape);
    } else {
      sheet.close();
    }
    // Rejected is also the result of a dialog that has not been closed yet, so this check is the
    // one that proves the closing.
    EXPECT_FALSE(sheet.isVisible()) << escape;
    EXPECT_EQ(sheet.result(), QDialog::Rejected) << escape;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet.Form().Bands().GetItem(i), given.GetItem(i)) << i;
  }
}

}  // namespace
