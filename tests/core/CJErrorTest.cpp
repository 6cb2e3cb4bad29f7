/*
 * Exercises the CJError exception class: the text chosen for a code, the call trail, copying,
 * rethrowing and the log record on disk. The first three tests work on objects alone, while the
 * CJErrorFile fixture gives the file tests a folder of their own that SetUp creates and TearDown
 * deletes. Records are compared character for character, so the exact-record test passes a fixed
 * time built by At instead of relying on the clock.
 */
#include "core/CJError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, so the comparison in the caller fails instead of this helper throwing.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// sys_days counts from midnight UTC, so the hours, minutes and seconds given here are a UTC time
// of day.
std::chrono::system_clock::time_point At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms) {
  using namespace std::chrono;
  return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

class CJErrorFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep runs that happen side by side out of each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("cjerror-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

}  // namespace

TEST(CJError, StandardMessagesByCode) {
  const struct { int code; const char* message; } cases[] = {
      {1, "Error allocating memory."},
      {2, "Error in Intel math library routine."},
      {3, "Null pointer to input data."},
      {4, "Error while writing to a file."},
      {5, "Error while appending to a file."},
      {6, "The number of points in the pulse exceeds the maximum allowed."},
      {7, "Unknown error."},
      {-1, "Unknown error."},
  };
  for (const auto& c : cases) {
    CJError e(c.code);
    EXPECT_EQ(e.GetCode(), c.code);
    EXPECT_EQ(e.GetMessage(), c.message) << c.code;
  }
  CJError zero(0);
  EXPECT_FALSE(zero.HasMessage());
  CJError custom("Own text.");
  // A code set later must not replace text the error was given at construction.
  custom.SetCode(0);
  EXPECT_EQ(custom.GetMessage(), "Own text.");
  // Own text also wins over the standard message, which for code 4 would be the one about writing
  // to a file.
  EXPECT_EQ(CJError("Error writing to R&S wv file.", 4).GetMessage(), "Error writing to R&S wv file.");
}

TEST(CJError, CallTrailInnermostFirstAndCopiesIndependent) {
  CJError e;
  EXPECT_FALSE(e.HasCallStack());
  e.AddToCallStack("A::f");
  e.AddToCallStack("B::g");
  // Entries are stored in the order they are added, each closed by a newline; as an error climbs,
  // the innermost function comes first.
  EXPECT_EQ(e.GetCallStack(), "A::f\nB::g\n");
  EXPECT_EQ(CJError(1, "CJArrayMath::AllocFloat").GetCallStack(), "CJArrayMath::AllocFloat\n");

  CJError copy = e.MakeCopy();
  copy.AddToCallStack("C::h");
  EXPECT_EQ(e.GetCallStack(), "A::f\nB::g\n");
  EXPECT_FALSE(CJError("x").MakeCopy().HasCallStack());
}

TEST(CJError, RethrowIdiomAppendsContextAndMapsBadAlloc) {
  auto inner = [] { throw CJError("Failed.", "Inner::Work"); };
  try {
    // The macro supplies the handler for this inner try, and FAIL is reached only if it does not
    // throw again.
    try { inner(); } CJ_RETHROW_WITH("Outer::Run")
    FAIL();
  } catch (const CJError& e) {
    EXPECT_EQ(e.GetCallStack(), "Inner::Work\nOuter::Run\n");
  }
  try {
    try { throw std::bad_alloc(); } CJ_RETHROW_WITH("Outer::Run")
    FAIL();
  } catch (const CJError& e) {
    // A std::bad_alloc has no trail of its own, so the converted error starts with the rethrowing
    // function.
    EXPECT_EQ(e.GetCode(), QERR_ALLOC);
    EXPECT_EQ(e.GetCallStack(), "Outer::Run\n");
  }
}

TEST_F(CJErrorFile, RecordIsExactAndAppendOrTruncate) {
  CJError e("Bad thing.");
  e.AddToCallStack("A::f");
  const auto when = At(2024, 3, 5, 14, 7, 9, 42);
  const auto file = dir_ / "log.txt";
  ASSERT_TRUE(e.WriteToFile(file, false, when));
  // Day, month and time parts are unpadded, but milliseconds take three digits: 42 becomes .042.
  // The trail's own newline precedes three more, which is why the record without a trail ends in
  // three newlines and this one in four.
  const std::string record = "Time: 5-3-2024 14:7:9.042\nError: Bad thing.\nCall Stack: A::f\n\n\n\n";
  EXPECT_EQ(ReadFile(file), record);
  ASSERT_TRUE(e.WriteToFile(file, true, when));
  EXPECT_EQ(ReadFile(file), record + record);
  ASSERT_TRUE(CJError().WriteToFile(file, false, when));
  EXPECT_EQ(ReadFile(file),
            "Time: 5-3-2024 14:7:9.042\nError: None specified\nCall Stack: None specified\n\n\n");
}

TEST_F(CJErrorFile, FailedWriteReturnsFalse) {
  EXPECT_FALSE(CJError("x").WriteToFile(dir_ / "missing" / "log.txt", false));
  EXPECT_FALSE(CJError("x").WriteToFile("", false));
  // The link's target does not exist. The write must be refused even in append mode, and must not
  // create the target through the link.
  std::filesystem::create_symlink(dir_ / "target.txt", dir_ / "link.txt");
  EXPECT_FALSE(CJError("x").WriteToFile(dir_ / "link.txt", true));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "target.txt"));
}
