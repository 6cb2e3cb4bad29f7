/*
 * Runs the save and recall dialogs for settings files against a scripted chooser, a scripted gate
 * and a window port that records messages. A dialog call asks the gate, then the chooser, then the
 * gate again, and only then names the file in gAppSettings and posts the message that begins the
 * save or recall. The tests check each end of that path: the file on disk, the name in the
 * settings and the messages posted. gAppSettings is global to the process, so the fixture puts its
 * file name back after each test.
 */
#include "app/forms/CJSettingsFileDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/forms/CJFileChooser.h"
#include "app/forms/CJSettingsChainGate.h"
#include "core/CJAppSettings.h"
#include "core/ThreadMessages.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// Answers the settings-file dialogs with a fixed path (none: cancelled) and keeps the last request.
class SettingsFileChooser : public CJFileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const CJFileChooserRequest& request) override {
    last = request;
    ++opened;
    return answer;
  }
  std::optional<std::string> ChooseFileToSave(const CJFileChooserRequest& request) override {
    last = request;
    ++saved;
    return answer;
  }
  std::optional<std::string> ChooseFolder(const CJFileChooserRequest&) override { return std::nullopt; }

  std::optional<std::string> answer;
  // This copy outlives the dialog call. The save test calls its writtenName callback after
  // DoSaveSettingsDialog has returned, so that callback must not depend on the dialog's locals.
  CJFileChooserRequest last;
  int opened = 0;
  int saved = 0;
};

// Gate whose answer the test sets through running. The default, false, lets the dialogs go ahead.
class SettingsGate : public CJSettingsChainGate {
 public:
  bool RefuseWhileChainRuns() override {
    ++asked;
    return running;
  }
  bool running = false;
  int asked = 0;
};

class SettingsFileDialogs : public ::testing::Test {
 protected:
  // The destructor body runs before the members are destroyed, so previous_ can still be read
  // here.
  ~SettingsFileDialogs() override { gAppSettings.SetFileName(previous_); }

  std::size_t Posts(unsigned message) const { return mainWindow_.Count(message, 0); }

  TempFolder folder_;
  // Taken while the fixture is built, before a test body can rename the settings file.
  std::filesystem::path previous_ = gAppSettings.GetFileName();
  SettingsFileChooser chooser_;
  SettingsGate gate_;
  RecordingWindowPort mainWindow_;
  // Declared after the chooser, gate and port because members are built in declaration order and
  // this one is handed all three.
  CJSettingsFileDialogs dialogs_{chooser_, gate_, mainWindow_};
};

}  // namespace

TEST_F(SettingsFileDialogs, SaveNamesTheFileWithItsExtensionEmptiesItAndStartsTheChain) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  // The ending is compared with case, so "mysetup.CONFIG" gains a second ending. "config" has no
  // dot and counts as a bare name, while ".config" already ends as required and stays unchanged,
  // although std::filesystem reports no extension for it.
  const Case cases[] = {{"mysetup", "mysetup.config"},
                        {"mysetup.config", "mysetup.config"},
                        {"mysetup.CONFIG", "mysetup.CONFIG.config"},
                        {"config", "config.config"},
                        {".config", ".config"}};
  for (const Case& c : cases) {
    const std::filesystem::path written = folder_.Path() / c.written;
    // Old content is put in place first, so a save that merely named the file without emptying it
    // would fail the comparison below.
    TempFolder::Write(written, "Settings File v1\nOld:Key = 1\n");
    chooser_.answer = (folder_.Path() / c.chosen).string();
    dialogs_.DoSaveSettingsDialog();
    EXPECT_EQ(gAppSettings.GetFileName(), written) << c.chosen;
    EXPECT_EQ(TempFolder::Read(written), "Settings File v1\n") << c.chosen;
    // The dialog asks about replacing the file that is written, not the name typed.
    ASSERT_TRUE(chooser_.last.writtenName) << c.chosen;
    EXPECT_EQ(chooser_.last.writtenName(*chooser_.answer, 0), written.string()) << c.chosen;
  }
  // The recorder is not cleared between cases, so the five saves add up to five posts.
  EXPECT_EQ(Posts(WM_BEGIN_SAVE_SETTINGS), std::size(cases));
  EXPECT_EQ(chooser_.last.initialName, "Pelta Receiver Pro settings.config");
  EXPECT_EQ(ParseFileFilter(chooser_.last.filter),
            (std::vector<CJFileFilter>{{"Settings Files (*.config)", {"*.config"}}, {"All Files (*.*)", {"*.*"}}}));
  EXPECT_EQ(chooser_.last.filterIndex, 0);
}

// The recall keeps the chosen file's full path: the file is read wherever the current folder is.
TEST_F(SettingsFileDialogs, RecallReadsTheChosenFileWhateverTheCurrentFolder) {
  const std::filesystem::path other = folder_.Path() / "other";
  const std::filesystem::path elsewhere = folder_.Path() / "elsewhere";
  std::filesystem::create_directories(other);
  std::filesystem::create_directories(elsewhere);
  // Both folders hold a "lab.config" with different values. A recall that kept only the bare name
  // would find the one in the current folder and give 7 instead of 42.
  TempFolder::Write(other / "lab.config", "Settings File v1\nTest:Value = 42\n");
  TempFolder::Write(elsewhere / "lab.config", "Settings File v1\nTest:Value = 7\n");
  const std::filesystem::path current = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere);
  chooser_.answer = (other / "lab.config").string();
  dialogs_.DoRecallSettingsDialog();
  int value = 0;
  // Looked up while the current folder is still elsewhere, so a relative name would show whether
  // the file is read during the dialog call or only here.
  const bool found = gAppSettings.GetValue("Test:Value", value);
  // The current folder belongs to the whole process, so it is put back before the checks.
  std::filesystem::current_path(current);
  EXPECT_TRUE(found);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(Posts(WM_BEGIN_RECALL_SETTINGS), 1u);
  EXPECT_EQ(Posts(WM_BEGIN_SAVE_SETTINGS), 0u);
}

// While a chain runs nothing is named, emptied or started: asked before the file dialog and again
// after it, since a chain may start while it is open. A cancel does nothing either.
TEST_F(SettingsFileDialogs, ARunningChainOrACancelChangesNothing) {
  const std::filesystem::path kept = folder_.Path() / "kept.config";
  TempFolder::Write(kept, "Settings File v1\nOld:Key = 1\n");
  // The chooser would hand over an existing file, so a dialog that got past the gate would empty
  // it and fail the final comparison.
  chooser_.answer = kept.string();
  gate_.running = true;
  dialogs_.DoSaveSettingsDialog();
  dialogs_.DoRecallSettingsDialog();
  EXPECT_EQ(chooser_.saved + chooser_.opened, 0);

  // Running only once the file was chosen.
  struct LateGate : public CJSettingsChainGate {
    // The first question gives 1 > 1, false, and lets the file dialog open. The second gives 2 >
    // 1, true, and refuses after the choice.
    bool RefuseWhileChainRuns() override { return ++asked > 1; }
    int asked = 0;
  } late;
  // Shares the chooser and window port with dialogs_, so the checks at the end of the test cover
  // this attempt too.
  CJSettingsFileDialogs lateDialogs(chooser_, late, mainWindow_);
  lateDialogs.DoSaveSettingsDialog();
  EXPECT_EQ(late.asked, 2);

  gate_.running = false;
  // With the gate open again, the missing answer is the only thing left that can stop the two
  // dialogs.
  chooser_.answer.reset();
  dialogs_.DoSaveSettingsDialog();
  dialogs_.DoRecallSettingsDialog();
  EXPECT_EQ(TempFolder::Read(kept), "Settings File v1\nOld:Key = 1\n");
  EXPECT_NE(gAppSettings.GetFileName(), kept);
  EXPECT_TRUE(mainWindow_.Messages().empty());
}

// The parent folder is never created, so the chosen file cannot be opened for writing. The dialog
// lets the error out as a CJError and posts no message, so no save begins on a file that could not
// be prepared.
TEST_F(SettingsFileDialogs, AFileThatCannotBeWrittenFailsWithTheDialogsTrail) {
  chooser_.answer = (folder_.Path() / "missing folder" / "lab").string();
  const CJError error = CatchCJError([&] { dialogs_.DoSaveSettingsDialog(); });
  // Only the end of the call stack is compared: the dialog's own entry comes last, after whatever
  // entries the failing calls added.
  EXPECT_TRUE(error.GetCallStack().ends_with("CWKroUIMgr::DoSaveSettingsDialog\n")) << error.GetCallStack();
  EXPECT_TRUE(mainWindow_.Messages().empty());
}
