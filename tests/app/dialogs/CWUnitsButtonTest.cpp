/*
 * Builds unit buttons from unit codes and reads back the label, code, multiplier and menu that
 * follow from them. A unit changes in two ways here: an action of the button's menu is triggered,
 * or a letter is typed into an edit beside it. The edit reaches the button only through a
 * textEdited connection made in the test, which is why the text comes from key clicks: setText
 * does not emit that signal.
 */
#include "app/dialogs/CWUnitsButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "app/dialogs/DialogShots.h"

namespace {

TEST(CWUnitsButtonTest, MenuHoldsTheFamilyAndAPickRelabelsAndClicksOnce) {
  CWUnitsButton button(CJUnitsModel::kMHz);
  EXPECT_EQ(button.text(), "MHz");
  ASSERT_NE(button.menu(), nullptr);
  QStringList items;
  for (QAction* action : button.menu()->actions()) items.push_back(action->text());
  EXPECT_EQ(items, (QStringList{"GHz", "MHz", "kHz", "Hz"}));

  int clicks = 0;
  // Counts the signal, so that a pick which reports twice, or not at all, fails as well.
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
  QAction* kHz = button.MenuAction(36207);
  ASSERT_NE(kHz, nullptr);
  kHz->trigger();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button.text(), "kHz");
  EXPECT_EQ(button.GetUnitCode(), CJUnitsModel::kKHz);
  EXPECT_EQ(button.GetMultiplier(), 1e3);
  // The menu checks the current unit when it opens.
  emit button.menu()->aboutToShow();
  EXPECT_TRUE(kHz->isChecked());
  EXPECT_FALSE(button.MenuAction(36206)->isChecked());
}

TEST(CWUnitsButtonTest, CodesOutsideTheTableStartAtSecWithTheTimeMenu) {
  for (const int code : {0, 22}) {
    const CWUnitsButton button(code);
    EXPECT_EQ(button.text(), "sec");
    EXPECT_EQ(button.GetMultiplier(), 1.0);
    EXPECT_EQ(button.menu()->actions().size(), 5);
  }
  // Every label of the family fits without resizing the button.
  CWUnitsButton points(CJUnitsModel::kPoints);
  // The minimum width already covers the kGPoints label, so switching units within the family does
  // not force a wider button.
  EXPECT_GE(points.minimumWidth(), CWUnitsButton(CJUnitsModel::kGPoints).sizeHint().width());
}

TEST(CWUnitsButtonTest, UnitLetterTypedIntoAnEditSwitchesTheUnit) {
  QWidget field;
  auto* edit = new QLineEdit(&field);
  auto* button = new CWUnitsButton(CJUnitsModel::kMHz, &field);
  auto* layout = new QHBoxLayout(&field);
  layout->addWidget(edit);
  layout->addWidget(button);
  QObject::connect(edit, &QLineEdit::textEdited, [&] { button->HandleEditUnitLetter(edit); });

  // The digits stay, and the "k" is taken out of the text and turns MHz into kHz. The cursor ends
  // at 2, after "10", so typing can go on there.
  QTest::keyClicks(edit, "10k");
  EXPECT_EQ(edit->text(), "10");
  EXPECT_EQ(edit->cursorPosition(), 2);
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_EQ(button->text(), "kHz");
  // No letter (E is none): the text stays as typed, in lower case.
  edit->clear();
  QTest::keyClicks(edit, "1e6");
  EXPECT_EQ(edit->text(), "1e6");
  EXPECT_EQ(button->text(), "kHz");
  // A null edit has to be tolerated.
  button->HandleEditUnitLetter(nullptr);

  field.resize(field.sizeHint());
  SaveShotIfAsked(field, "unit_button");
  button->menu()->popup(QPoint(0, 0));
  emit button->menu()->aboutToShow();
  SaveShotIfAsked(*button->menu(), "unit_menu");
  button->menu()->hide();
}

}  // namespace
