/*
 * Tests how CJFileUtils cuts file names, looks for a marker in a name, deletes files by pattern
 * and reports whether a path exists. The name tests are tables of plain strings run through the
 * static functions and need no files. The marker test also covers CJIQBinFile::IsIQBinFile, which
 * is held to the same rules. The tests for deleting and for existence build real files, folders
 * and links in a TempFolder of their own, so the tests share no state and can run in any order.
 */
#include "datafiles/CJFileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "datafiles/CJIQBinFile.h"
#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// A dot counts only after the last slash, and there only the last dot cuts. "/data.old/run1" thus
// keeps its folder whole, and "run1.tar.iqbin" loses only ".iqbin". In "/data/.hidden" the last
// dot is the first character of the component, so the stem is empty and the path with name ends at
// the slash.
TEST(CJFileUtils, NameOperationsCutFolderAndExtensionInTheLastComponentOnly) {
  struct Case {
    const char* name;
    const char* stem;           // GetName
    const char* withExtension;  // GetNameWithExtension
    const char* pathWithName;   // GetPathWithName
  } cases[] = {
      {"/data/run1.iqbin", "run1", "run1.iqbin", "/data/run1"},
      {"/data/run1", "run1", "run1", "/data/run1"},
      {"/data.old/run1", "run1", "run1", "/data.old/run1"},
      {"run1.tar.iqbin", "run1.tar", "run1.tar.iqbin", "run1.tar"},
      {"/x.wvd.old/capture", "capture", "capture", "/x.wvd.old/capture"},
      {"/data/", "", "", "/data/"},
      {"/data/.hidden", "", ".hidden", "/data/"},
      {"relative/Ünïcode Прием.iqbin", "Ünïcode Прием", "Ünïcode Прием.iqbin",
       "relative/Ünïcode Прием"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CJFileUtils::GetName(c.name), c.stem) << c.name;
    EXPECT_EQ(CJFileUtils::GetNameWithExtension(c.name), c.withExtension) << c.name;
    EXPECT_EQ(CJFileUtils::GetPathWithName(c.name), c.pathWithName) << c.name;
  }
  // No length limit: a 1000-character name passes whole.
  const std::string longName = "/d/" + std::string(1000, 'a') + ".iqbin";
  EXPECT_EQ(CJFileUtils::GetName(longName), std::string(1000, 'a'));
}

// The last string of an entry is the expected call stack, which must name the function that was
// called.
TEST(CJFileUtils, NameOperationsRefuseAnEmptyName) {
  const ExpectedError cases[] = {
      {"GetName", [] { (void)CJFileUtils::GetName(""); }, 0, CJFileUtils::kEmptyNameMessage,
       "CJFileUtils::GetName\n"},
      {"GetNameWithExtension", [] { (void)CJFileUtils::GetNameWithExtension(""); }, 0,
       CJFileUtils::kEmptyNameMessage, "CJFileUtils::GetNameWithExtension\n"},
      {"GetPathWithName", [] { (void)CJFileUtils::GetPathWithName(""); }, 0,
       CJFileUtils::kEmptyNameMessage, "CJFileUtils::GetPathWithName\n"},
  };
  ExpectErrors(cases);
}

TEST(CJFileUtils, NameTestsLookForTheMarkerAnywhereInTheLastComponentInAnyCase) {
  using Test = std::function<bool(const char*)>;
  // The markers are in upper case and the names in mixed case, so a match needs both sides
  // compared without regard to case. The dot belongs to the marker: "capture.iqtxt" contains "txt"
  // but not ".txt", and is no match.
  const Test txt = [](const char* n) { return CJFileUtils::NameHasMarker(n, ".TXT"); };
  const Test csv = [](const char* n) { return CJFileUtils::NameHasMarker(n, ".CSV"); };
  const Test iqbin = [](const char* n) { return CJIQBinFile::IsIQBinFile(n); };
  struct Case {
    const char* what;
    // Refers to one of the function objects above, so those must outlive the table.
    const Test& test;
    const char* name;
    bool expected;
  } cases[] = {
      {"txt", txt, "capture.txt", true},
      {"txt upper", txt, "/a/CAPTURE.TxT", true},
      {"txt inside", txt, "capture.txt.bak", true},
      {"txt of iqtxt", txt, "capture.iqtxt", false},
      {"txt in folder only", txt, "/my.txt.files/capture.iqbin", false},
      {"txt empty", txt, "", false},
      {"csv", csv, "/a/b.CSV", true},
      {"csv in folder only", csv, "/x.csv/b", false},
      {"iqbin", iqbin, "/data/Run1.IqBin", true},
      {"iqbin in folder only", iqbin, "/run.iqbin.old/capture.wv", false},
      {"iqbin trailing slash", iqbin, "/data/run.iqbin/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(c.name), c.expected) << c.what;
}

TEST(CJFileUtils, DeleteFilesRemovesMatchingFilesAndLinksButNoFoldersOrLinkTargets) {
  TempFolder tmp;
  const fs::path dir = tmp.Path() / "captures";
  // A folder whose name fits the pattern, to show that the name alone does not decide what is
  // deleted.
  fs::create_directories(dir / "x.bin");
  fs::create_directories(tmp.Path() / "elsewhere");
  TempFolder::Write(tmp.Path() / "elsewhere" / "target.bin", "keep");
  for (const char* name : {"a.bin", "b.BIN", "c.bin.txt", ".hidden.bin", "d.txt"}) {
    TempFolder::Write(dir / name, "x");
  }
  // Both links point outside the cleaned folder. Deleting through a link instead of deleting the
  // link itself would change "elsewhere", which the check of target.bin further down would show.
  fs::create_symlink(tmp.Path() / "elsewhere" / "target.bin", dir / "link.bin");
  fs::create_directory_symlink(tmp.Path() / "elsewhere", dir / "folderlink.bin");

  CJFileUtils::DeleteFiles(dir.string(), "*.bin");

  EXPECT_FALSE(fs::exists(dir / "a.bin"));
  EXPECT_FALSE(fs::exists(dir / ".hidden.bin"));
  // symlink_status looks at the link itself. A plain exists follows the link, and would also
  // report false for a link left behind with its target gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link.bin")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "folderlink.bin")));
  EXPECT_TRUE(fs::is_directory(dir / "x.bin"));
  EXPECT_TRUE(fs::exists(dir / "b.BIN"));  // the pattern is case-sensitive, as the file system is
  EXPECT_TRUE(fs::exists(dir / "c.bin.txt"));
  EXPECT_TRUE(fs::exists(dir / "d.txt"));
  EXPECT_EQ(TempFolder::Read(tmp.Path() / "elsewhere" / "target.bin"), "keep");

  CJFileUtils::DeleteFiles(dir.string(), "");  // every file
  EXPECT_FALSE(fs::exists(dir / "d.txt"));
  // The empty pattern takes in every file but still leaves folders in place.
  EXPECT_TRUE(fs::is_directory(dir / "x.bin"));
  CJFileUtils::DeleteFiles((tmp.Path() / "missing").string(), "*");  // nothing to do, no error
  CJFileUtils::DeleteFiles("", "*");
}

TEST(CJFileUtils, FileExistsForFilesAndFolders) {
  TempFolder tmp;
  TempFolder::Write(tmp.Path() / "f", "x");
  EXPECT_TRUE(CJFileUtils::FileExists((tmp.Path() / "f").string()));
  // A folder counts as existing too, so a true result does not mean that the path can be opened as
  // a file.
  EXPECT_TRUE(CJFileUtils::FileExists(tmp.Path().string()));
  EXPECT_FALSE(CJFileUtils::FileExists((tmp.Path() / "g").string()));
  EXPECT_FALSE(CJFileUtils::FileExists(""));
}
