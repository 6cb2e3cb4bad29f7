// The save dialog of several file formats, offscreen: the name follows the chosen filter when asked.
#include "app/dialogs/CWSaveFileDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/dialogs/DialogShots.h"
#include "app/forms/CJSettingsFileDialogs.h"
#include "support/TempFolder.h"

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

// Answers the message box that opens while it lives with one button, and keeps its text.
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        texts.push_back(box->text());
        SaveShotIfAsked(*box, "SaveReplaceQuestion");
        box->button(button)->click();
      }
    });
    timer_.start(0);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

// The user types a name into the dialog and presses Save.
void TypeAndSave(CWSaveFileDlg& dialog, const QString& name) {
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText(name);
  dialog.accept();
}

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

namespace {

// A save whose caller appends the extension asks about the file that will be written: "mysetup" over
// an existing mysetup.config is asked about as mysetup.config, and "No" keeps the dialog open.
TEST(CWSaveFileDlgTest, TheQuestionNamesTheFileThatWillBeWritten) {
  const TempFolder folder;
  TempFolder::Write(folder.Path() / "mysetup.config", "Settings File v1\nKept = 1\n");
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    CWSaveFileDlg dialog(nullptr, CJSettingsFileDialogs::SaveRequest());
    dialog.setDirectory(QString::fromStdString(folder.Path().string()));
    const MessageBoxAnswer box(answer);
    TypeAndSave(dialog, "mysetup");
    ASSERT_EQ(box.texts.size(), 1) << answer;
    EXPECT_EQ(box.texts.front(), "mysetup.config already exists.\nDo you want to replace it?");
    EXPECT_EQ(dialog.result(), answer == QMessageBox::Yes ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_TRUE(QString::fromStdString(dialog.Chosen()->path).endsWith("/mysetup"));
  }
  // A name that will not replace anything is taken without a question.
  CWSaveFileDlg dialog(nullptr, CJSettingsFileDialogs::SaveRequest());
  dialog.setDirectory(QString::fromStdString(folder.Path().string()));
  const MessageBoxAnswer box(QMessageBox::No);
  TypeAndSave(dialog, "other");
  EXPECT_TRUE(box.texts.isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(TempFolder::Read(folder.Path() / "mysetup.config"), "Settings File v1\nKept = 1\n");
}

}  // namespace
