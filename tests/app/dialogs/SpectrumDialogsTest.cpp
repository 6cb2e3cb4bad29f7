// The spectrum window's "Spectrum Analyzer" and "Power in A Band" dialogs run offscreen: typing
// clears or checks the linked boxes, Accept returns what the form read, a refused field keeps the
// dialog open and Cancel returns nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app/dialogs/DialogTyping.h"
#include "app/dialogs/CWPiBDlg.h"
#include "app/dialogs/CWPlotSADlg.h"
#include "app/dialogs/DialogShots.h"
#include "app/forms/KeptFormErrors.h"

namespace {

// Clicks each button with this text, at any depth of the dialog. A text that matches nothing is
// passed over silently, so callers notice it only through their later checks on the result.
void ClickButton(QDialog& dialog, const QString& text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == text) button->click();
  }
}

// Finds the box by its text, with index counting from 0 among boxes of the same text; returns null
// if there are too few.
QCheckBox* Box(QDialog& dialog, const QString& text, int index = 0) {
  int seen = 0;
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
    // The counter moves only when the text matches, because && stops before it otherwise. For
    // index 1 the first "Band on" compares 0 with 1 and is passed, and the second is returned.
    if (box->text() == text && seen++ == index) return box;
  }
  return nullptr;
}

// Values in Hz that the dialog shows scaled: -5e6 appears as "-5.000" and 25e3 as "25.000".
CJSpectrumSettings SpectrumDialogOpening() {
  CJSpectrumSettings settings;
  settings.startFreq = -5e6;
  settings.stopFreq = 5e6;
  settings.numFreqs = 501;
  settings.rbw = 25e3;
  settings.numAvgs = 100;
  return settings;
}

TEST(CWPlotSADlg, TypingClearsTheAutomaticRangeWhichACheckAgainKeeps) {
  KeptFormErrors errors;
  CWPlotSADlg dialog(std::make_unique<CJPlotSAForm>(SpectrumDialogOpening()), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Spectrum Analyzer");
  const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
  // The edits are addressed by position below, so a field added or moved in the dialog must be
  // followed here.
  ASSERT_EQ(edits.size(), 5);
  EXPECT_EQ(edits[0]->text(), "-5.000");
  EXPECT_EQ(edits[3]->text(), "25.000");
  QCheckBox* autoRange = Box(dialog, "Automatically choose the frequency range");
  ASSERT_NE(autoRange, nullptr);
  ASSERT_TRUE(autoRange->isChecked());
  TypeInto(edits[0], "-2");
  EXPECT_FALSE(autoRange->isChecked());
  TypeInto(edits[2], "2001");
  // Turning the automatic range back on must not discard the typed start: the result carries both
  // the flag and -2e6.
  autoRange->click();
  SaveShotIfAsked(dialog, "SpectrumAnalyzer");
  ClickButton(dialog, "Accept");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Result().autoFreqLimitsOn);
  EXPECT_EQ(dialog.Result().startFreq, -2e6);
  EXPECT_EQ(dialog.Result().numFreqs, 2001);
}

TEST(CWPiBDlg, UncheckedBandComesBackAsADefaultBandAndABadNumberKeepsTheDialogOpen) {
  KeptFormErrors errors;
  CJPiBMeasBandList bands;
  bands.SetSize(2);
  bands.GetItem(0).on = true;
  // The first band keeps its default bandwidth, while the second differs in offset and bandwidth
  // so that a reset to defaults can be seen.
  bands.GetItem(0).offsetHz = 2.5e6;
  bands.GetItem(1).on = true;
  bands.GetItem(1).offsetHz = -1e6;
  bands.GetItem(1).bandwidthHz = 300e3;
  CWPiBDlg dialog(std::make_unique<CJPiBForm>(false, bands), nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Power in A Band");
  const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 5);
  EXPECT_EQ(edits[0]->text(), "2.500");
  QCheckBox* measurementOn = Box(dialog, "Power in a band measurement on");
  ASSERT_NE(measurementOn, nullptr);
  EXPECT_FALSE(measurementOn->isChecked());
  // Typing alone checks the measurement box, even when the text is no number; the number is judged
  // only on Accept.
  TypeInto(edits[1], "abc");
  EXPECT_TRUE(measurementOn->isChecked());
  ClickButton(dialog, "Accept");
  EXPECT_TRUE(dialog.isVisible());
  // Takes the refusal out of the queue, and the check for a value must precede the use of it.
  const std::optional<CJError> refused = PendingErrors().TakeNext();
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->GetMessage(), "Invalid number in the field \"Bandwidth\".");

  TypeInto(edits[1], "200");
  // Index 1 is the second band's box, which was on, so the click turns it off.
  Box(dialog, "Band on", 1)->click();
  SaveShotIfAsked(dialog, "PowerInABand");
  ClickButton(dialog, "Accept");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Result().IsMeasurementOn());
  const CJPiBMeasBand& first = dialog.Result().Bands().GetItem(0);
  EXPECT_EQ(first.bandwidthHz, 200e6);  // typed in the unit its button showed
  const CJPiBMeasBand& second = dialog.Result().Bands().GetItem(1);
  // Switched off, the band loses its own values: the offset goes from -1e6 to 0 and the bandwidth
  // from 300e3 to 1e6.
  EXPECT_FALSE(second.on);
  EXPECT_EQ(second.offsetHz, 0.0);
  EXPECT_EQ(second.bandwidthHz, 1e6);
}

TEST(CWPiBDlg, CancelReturnsNothing) {
  KeptFormErrors errors;
  CJPiBMeasBandList bands;
  bands.SetSize(2);
  CWPiBDlg dialog(std::make_unique<CJPiBForm>(false, bands), nullptr);
  dialog.show();
  // The box is switched on first so that there is a change for Cancel to drop; Result must still
  // report the measurement as off.
  Box(dialog, "Power in a band measurement on")->click();
  ClickButton(dialog, "Cancel");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.Result().IsMeasurementOn());
}

}  // namespace
