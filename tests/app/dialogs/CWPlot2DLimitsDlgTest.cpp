// The axes-limits dialogs run offscreen: what they open with, what typing checks and what Accept
// returns.
#include "app/dialogs/CWPlot2DLimitsDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "app/dialogs/DialogShots.h"
#include "core/CJMessage.h"
#include "core/ReportError.h"
#include "support/RecordingPresenter.h"

namespace {

using Mode = CJAxesLimitsForm::YMode;

// The values that each test compares against when a field is kept. ySecond has two meanings: the
// minimum in MaxMin mode and the step per division in MaxPerDiv mode.
CJAxesLimits Opening() {
  CJAxesLimits limits;
  limits.xMin = -1.5;
  limits.xMax = 1.5;
  limits.xAuto = true;
  limits.xTitle = "I";
  limits.yMax = 10.0;
  limits.ySecond = -90.0;
  limits.yAuto = true;
  limits.yTitle = "Magnitude (dBm)";
  return limits;
}

// The dialog shown, its edits in layout order (y maximum, y second, then x minimum and maximum).
struct OpenDialog {
  // The tests address fields by position, so the order in which the dialog creates them matters.
  // With x there are four edits and four radio buttons, y first in both lists; without x only the
  // two y edits remain.
  OpenDialog(bool withX, Mode mode)
      : dialog(std::make_unique<CJAxesLimitsForm>(Opening(), withX, mode), nullptr) {
    dialog.show();
    edits = dialog.findChildren<QLineEdit*>();
    radios = dialog.findChildren<QRadioButton*>();
  }
  // Sends key presses because setText does not emit textEdited, the signal that marks a change as
  // the user's. The old text is selected first so that it is replaced. An empty text would send no
  // key at all and leave the field as it was, hence the Delete key.
  void Type(int edit, const QString& text) {
    edits[edit]->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(edits[edit], Qt::Key_Delete);
    } else {
      QTest::keyClicks(edits[edit], text);
    }
  }
  // Does nothing when no button has this label; the result checked afterwards then fails.
  void Accept() {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text() == "Accept") button->click();
    }
  }

  CWPlot2DLimitsDlg dialog;
  QList<QLineEdit*> edits;
  QList<QRadioButton*> radios;
};

TEST(CWPlot2DLimitsDlg, OpensWithTheLimitsAndTheModesFields) {
  OpenDialog both(true, Mode::MaxMin);
  EXPECT_EQ(both.dialog.windowTitle(), "Axes Limits");
  ASSERT_EQ(both.edits.size(), 4);
  EXPECT_EQ(both.edits[0]->text(), "10.000000");
  EXPECT_EQ(both.edits[1]->text(), "-90.000000");
  EXPECT_EQ(both.edits[2]->text(), "-1.500000");
  EXPECT_EQ(both.edits[3]->text(), "1.500000");
  ASSERT_EQ(both.radios.size(), 4);
  EXPECT_TRUE(both.radios[0]->isChecked());  // y "Auto Scale"
  EXPECT_TRUE(both.radios[2]->isChecked());  // x "Auto Scale"
  SaveShotIfAsked(both.dialog, "AxesLimits");

  OpenDialog vertical(false, Mode::MaxPerDiv);
  EXPECT_EQ(vertical.dialog.windowTitle(), "Y Axis Limits");
  ASSERT_EQ(vertical.edits.size(), 2);
  // Collected over all the labels, so that the absence of "Min" is established as well as the
  // presence of "/Div".
  bool minShown = false;
  bool perDivShown = false;
  for (QLabel* label : vertical.dialog.findChildren<QLabel*>()) {
    minShown |= label->text() == "Min";
    perDivShown |= label->text() == "/Div";
  }
  EXPECT_FALSE(minShown);
  EXPECT_TRUE(perDivShown);
  SaveShotIfAsked(vertical.dialog, "YAxisLimits");
}

TEST(CWPlot2DLimitsDlg, AcceptTakesWhatIsValid) {
  // Each row types into two fields and lists the limits expected after Accept, which closes the
  // dialog in every row. Input that cannot be used keeps the earlier value: an x range of 5 to 2
  // leaves -1.5 to 1.5, and an empty y maximum stays 10 while the -80 typed beside it is taken.
  // With "nan" and "inf" both y values stay, yet the axis still turns manual, since typing alone
  // checks that.
  const struct {
    const char* name;
    bool withX;
    Mode mode;
    int edit;
    QString text;
    int edit2;
    QString text2;
    bool reAuto;  // "Auto Scale" of y clicked again before Accept
    double xMin, xMax, yMax, ySecond;
    bool yAuto;
  } cases[] = {
      {"x minimum above maximum", true, Mode::MaxMin, 2, "5", 3, "2", false, -1.5, 1.5, 10.0, -90.0, true},
      {"x range taken", true, Mode::MaxMin, 2, "-0.5", 3, "0.75", false, -0.5, 0.75, 10.0, -90.0, true},
      {"typed y checks manual", true, Mode::MaxMin, 0, "20", 1, "-40", false, -1.5, 1.5, 20.0, -40.0, false},
      {"auto again keeps auto", true, Mode::MaxMin, 0, "20", 1, "-40", true, -1.5, 1.5, 20.0, -40.0, true},
      {"step per division", false, Mode::MaxPerDiv, 0, "0", 1, "5", false, -1.5, 1.5, 0.0, 5.0, false},
      {"empty field kept", false, Mode::MaxMin, 0, "", 1, "-80", false, -1.5, 1.5, 10.0, -80.0, false},
      {"nan field kept", false, Mode::MaxMin, 0, "nan", 1, "inf", false, -1.5, 1.5, 10.0, -90.0, false},
  };
  for (const auto& c : cases) {
    OpenDialog open(c.withX, c.mode);
    open.Type(c.edit, c.text);
    open.Type(c.edit2, c.text2);
    // Comes after the typing, which has just checked manual. The typed 20 and -40 are still
    // returned, only with yAuto set.
    if (c.reAuto) open.radios[0]->click();
    open.Accept();
    EXPECT_EQ(open.dialog.result(), QDialog::Accepted) << c.name;
    EXPECT_FALSE(open.dialog.isVisible()) << c.name;
    const CJAxesLimits& result = open.dialog.Result();
    EXPECT_EQ(result.xMin, c.xMin) << c.name;
    EXPECT_EQ(result.xMax, c.xMax) << c.name;
    EXPECT_EQ(result.yMax, c.yMax) << c.name;
    EXPECT_EQ(result.ySecond, c.ySecond) << c.name;
    EXPECT_EQ(result.yAuto, c.yAuto) << c.name;
    // Edits 0 and 1 belong to y, so a row that types there must leave x automatic. The refused
    // range of 5 to 2 also ends with x manual, although its numbers are dropped.
    if (c.withX) {
      EXPECT_EQ(result.xAuto, c.edit < 2) << c.name;  // typing into x checks its manual
    }
  }
}

// The CCDF window's logarithmic y axis: a manual "Min" of 0 or below, or not below "Max", is refused
// with the field and the range it takes, and the dialog stays open with the typed values.
TEST(CWPlot2DLimitsDlg, ALogarithmicAxisRefusesAMinimumItCannotShow) {
  // Refusals go to this presenter, which the test shares so that it can read them. It is
  // registered globally and must be taken out again at the end.
  const auto presenter = std::make_shared<RecordingPresenter>();
  SetErrorPresenter(presenter);
  CJAxesLimits logarithmic;
  logarithmic.yMax = 100.0;
  logarithmic.ySecond = 0.001;
  logarithmic.yTitle = "Percent Time (%)";
  logarithmic.yLogarithmic = true;
  const std::string belowZero =
      "The field \"Min\" takes a value above 0 on a logarithmic axis.\nPlease re-enter the values, or press Cancel.";
  const std::string notBelowMax =
      "The field \"Min\" takes a value below the one in \"Max\".\nPlease re-enter the values, or press Cancel.";
  // Equal values count as not below: 10 and 10 are refused just as 1 and 10 are. A minimum of 0 or
  // -1 gets the other message, although it is below the maximum of 100.
  const struct {
    QString max, min;
    std::string refusal;
  } cases[] = {{"100", "0", belowZero}, {"100", "-1", belowZero}, {"10", "10", notBelowMax}, {"1", "10", notBelowMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal + " " + c.min.toStdString());
    CWPlot2DLimitsDlg dialog(std::make_unique<CJAxesLimitsForm>(logarithmic, false, Mode::MaxMin), nullptr);
    dialog.show();
    const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText(c.max);
    // setText does not emit textEdited, so the signal is sent by hand to make the change count as
    // typing.
    emit edits[0]->textEdited(c.max);
    edits[1]->setText(c.min);
    emit edits[1]->textEdited(c.min);
    const auto accept = [&dialog] {
      for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Accept") button->click();
      }
    };
    accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The presenter keeps the messages of earlier cases, so the last one belongs to this case. The
    // list must not be empty when back() is called.
    ASSERT_FALSE(presenter->Messages().empty());
    EXPECT_EQ(presenter->Messages().back().text, c.refusal);
    EXPECT_EQ(presenter->Messages().back().kind, CJMessageKind::Information);
    EXPECT_EQ(edits[0]->text(), c.max);
    EXPECT_EQ(edits[1]->text(), c.min);
    // The refused minimum stays in the field but must not reach the result, which keeps its
    // opening value.
    EXPECT_EQ(dialog.Result().ySecond, 0.001);
    SaveShotIfAsked(dialog, "YAxisLimitsRefused");

    // The retry uses the same dialog, to show that a refusal does not block a later Accept. 0.01
    // is above 0 and below each maximum in the table, 1 being the smallest.
    edits[1]->setText("0.01");
    emit edits[1]->textEdited("0.01");
    accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().ySecond, 0.01);
  }
  // "Auto Scale" leaves the manual values unchecked, as the window ignores them then.
  CWPlot2DLimitsDlg automatic(std::make_unique<CJAxesLimitsForm>(logarithmic, false, Mode::MaxMin), nullptr);
  automatic.show();
  QLineEdit* minimum = automatic.findChildren<QLineEdit*>().at(1);
  minimum->setText("0");
  emit minimum->textEdited("0");
  // Clicked after the edit, because typing would check manual again and the 0 would then be
  // refused.
  automatic.findChildren<QRadioButton*>().at(0)->click();
  // Earlier cases have left messages, so silence is shown by an unchanged count, not by an empty
  // list.
  const std::size_t shown = presenter->Messages().size();
  for (QPushButton* button : automatic.findChildren<QPushButton*>()) {
    if (button->text() == "Accept") button->click();
  }
  EXPECT_EQ(automatic.result(), QDialog::Accepted);
  EXPECT_EQ(presenter->Messages().size(), shown);
  // Unregisters the presenter, so that later tests do not report into this one's.
  SetErrorPresenter(nullptr);
}

// The typed 33 must be dropped: the result still holds the opening maximum of 10.
TEST(CWPlot2DLimitsDlg, CancelReturnsNothing) {
  OpenDialog open(true, Mode::MaxMin);
  open.Type(0, "33");
  for (QPushButton* button : open.dialog.findChildren<QPushButton*>()) {
    if (button->text() == "Cancel") button->click();
  }
  EXPECT_EQ(open.dialog.result(), QDialog::Rejected);
  EXPECT_EQ(open.dialog.Result().yMax, 10.0);
}

}  // namespace
