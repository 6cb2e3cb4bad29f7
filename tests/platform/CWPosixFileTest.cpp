/*
 * Exercises opening without following links and writing a whole buffer, using real files in a
 * temporary folder and a pipe with a reader thread.
 */
#include "platform/CWPosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

TEST(CWPosixFile, OpenRefusesASymbolicLinkAndLeavesItsTargetAlone) {
  TempFolder folder;
  const auto target = folder.Path() / "target.txt";
  const auto link = folder.Path() / "link.txt";
  TempFolder::Write(target, "kept");
  std::filesystem::create_symlink(target, link);

  errno = 0;
  // O_TRUNC would empty the target if the link were followed, so the unchanged text proves that it
  // was not.
  EXPECT_EQ(CWPosixFile::OpenNoFollow(link, O_WRONLY | O_CREAT | O_TRUNC, 0644), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(TempFolder::Read(target), "kept");

  const int fd = CWPosixFile::OpenNoFollow(target, O_WRONLY | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(CWPosixFile::WriteAll(fd, std::string_view(" and more")));
  // The caller did not ask for close-on-exec, so OpenNoFollow has to add it.
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "not inherited by child processes";
  ::close(fd);
  EXPECT_EQ(TempFolder::Read(target), "kept and more");
}

TEST(CWPosixFile, WriteAllCompletesPartialWritesAndReportsAFailure) {
  // A pipe takes at most its capacity per write while the reader lags, so a buffer several times as
  // large arrives only through partial writes.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string sent(1 << 20, '\0');
  // The pattern shifts from block to block, so lost or swapped chunks show: byte 0 is 0, while
  // byte 256 is 1792 + 1, which is 1 modulo 256.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
  std::string received;
  // The reader must run alongside, since a write to a full pipe blocks until someone reads.
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
      received.append(chunk, static_cast<std::size_t>(got));
    }
  });
  EXPECT_TRUE(CWPosixFile::WriteAll(ends[1], sent));
  ::close(ends[1]);
  // The write end is closed before this join because read returns 0, which ends the loop, once no
  // writer is left.
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received, sent);

  TempFolder folder;
  const auto file = folder.Path() / "read-only.txt";
  TempFolder::Write(file, "x");
  const int readOnly = CWPosixFile::OpenNoFollow(file, O_RDONLY, 0);
  ASSERT_GE(readOnly, 0);
  EXPECT_FALSE(CWPosixFile::WriteAll(readOnly, std::string_view("lost")));
  ::close(readOnly);
}
