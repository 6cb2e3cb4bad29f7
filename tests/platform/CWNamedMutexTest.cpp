/*
 * Checks who may hold a name: one object at a time, whether the rival is in the same process or in
 * a forked child. The children report what they saw through their exit status, which the parent
 * collects with waitpid.
 */
#include "platform/CWNamedMutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// The process id keeps test programs running at the same time from taking each other's names.
std::string UniqueName(const char* what) {
  return std::string("Global\\PeltaTest") + what + std::to_string(::getpid());
}

}  // namespace

TEST(CWNamedMutex, OneHolderPerNameEvenWithinOneProcess) {
  const std::string name = UniqueName("Holder");
  CWNamedMutex first;
  CWNamedMutex second;
  ASSERT_EQ(first.Acquire(name), CWNamedMutex::Result::Acquired);
  EXPECT_TRUE(first.IsHeld());
  EXPECT_EQ(second.Acquire(name), CWNamedMutex::Result::HeldElsewhere);
  EXPECT_FALSE(second.IsHeld());
  EXPECT_EQ(second.Acquire(name + "1"), CWNamedMutex::Result::Acquired) << "other names are independent";

  // The move hands the hold over without a gap: the name is still taken on the next attempt, until
  // moved releases it.
  CWNamedMutex moved = std::move(first);
  EXPECT_TRUE(moved.IsHeld());
  EXPECT_EQ(CWNamedMutex().Acquire(name), CWNamedMutex::Result::HeldElsewhere);
  moved.Release();
  // Until here second held the name ending in 1; the line below shows that this name became free.
  EXPECT_EQ(second.Acquire(name), CWNamedMutex::Result::Acquired) << "acquiring anew releases the old name";
  EXPECT_EQ(CWNamedMutex().Acquire(name + "1"), CWNamedMutex::Result::Acquired);
}

TEST(CWNamedMutex, HeldAcrossProcessesAndFreedWhenTheHolderEnds) {
  const std::string name = UniqueName("Process");
  CWNamedMutex held;
  ASSERT_EQ(held.Acquire(name), CWNamedMutex::Result::Acquired);
  const pid_t child = ::fork();
  // The child leaves through _exit, so it does not destroy its copy of held or run the rest of the
  // tests.
  if (child == 0) {
    CWNamedMutex other;
    ::_exit(other.Acquire(name) == CWNamedMutex::Result::HeldElsewhere ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process must see the name taken";
  // The parent must let go first, or the second child could not acquire the name.
  held.Release();

  const pid_t holder = ::fork();
  if (holder == 0) {
    CWNamedMutex mine;
    // Ends without releasing: the system frees the name with the process.
    ::_exit(mine.Acquire(name) == CWNamedMutex::Result::Acquired ? 0 : 1);
  }
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(held.Acquire(name), CWNamedMutex::Result::Acquired);
}

TEST(CWNamedMutex, NamesTooLongForTheSystemFail) {
  CWNamedMutex mutex;
  // 107 characters plus at least one digit of the process id make 108 or more.
  EXPECT_EQ(mutex.Acquire(std::string(107, 'n') + std::to_string(::getpid())), CWNamedMutex::Result::Failed);
  EXPECT_EQ(mutex.GetErrorNumber(), ENAMETOOLONG);
  EXPECT_FALSE(mutex.IsHeld());
}
