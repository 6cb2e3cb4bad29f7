#include "app/forms/ErrorLogTail.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

// What a reader with a 1024-byte line buffer lists, read from the start: each line cut into pieces of
// at most 1023 bytes, line ends dropped, the last maxLines kept.
std::vector<std::string> ErrorLogLinesFromStart(const std::string& text, std::size_t maxLines) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string piece;
    while (at < text.size() && piece.size() < 1023) {
      piece += text[at++];
      if (piece.back() == '\n') break;
    }
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    if (!piece.empty() && piece.back() == '\r') piece.pop_back();
    pieces.push_back(piece);
  }
  if (pieces.size() > maxLines) pieces.erase(pieces.begin(), pieces.end() - static_cast<std::ptrdiff_t>(maxLines));
  return pieces;
}

std::string ErrorLogNumberedLines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "Line " + std::to_string(k) + "\n";
  return text;
}

}  // namespace

TEST(ErrorLogTail, ShowsTheNewest200Lines) {
  TempFolder folder;
  const auto file = folder.Path() / "Error Log.txt";
  TempFolder::Write(file, ErrorLogNumberedLines(250));
  const std::vector<std::string> lines = ReadErrorLogTail(file);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), "Line 51");
  EXPECT_EQ(lines.back(), "Line 250");

  TempFolder::Write(file, ErrorLogNumberedLines(3));
  EXPECT_EQ(ReadErrorLogTail(file), (std::vector<std::string>{"Line 1", "Line 2", "Line 3"}));
  TempFolder::Write(file, "");
  EXPECT_TRUE(ReadErrorLogTail(file).empty());
  EXPECT_TRUE(ReadErrorLogTail(folder.Path() / "missing.txt").empty());
}

// A line longer than the buffer counts as several list lines, split where the buffer splits it.
TEST(ErrorLogTail, LongLinesSplitAsTheLineBufferSplitsThem) {
  TempFolder folder;
  const auto file = folder.Path() / "Error Log.txt";
  struct Case {
    std::size_t length;
    std::size_t pieces;
  };
  for (const Case c : {Case{1021, 1}, Case{1022, 1}, Case{1023, 2}, Case{1500, 2}, Case{2046, 3}}) {
    const std::string line(c.length, 'x');
    TempFolder::Write(file, "first\n" + line + "\nlast\n");
    const std::vector<std::string> lines = ReadErrorLogTail(file);
    EXPECT_EQ(lines.size(), c.pieces + 2) << c.length;
    EXPECT_EQ(lines, ErrorLogLinesFromStart("first\n" + line + "\nlast\n", 200)) << c.length;
  }
  // 199 short lines after a 1500-byte line: only the long line's second piece still fits.
  const std::string tail = std::string(1500, 'y') + "\n" + ErrorLogNumberedLines(199);
  TempFolder::Write(file, tail);
  const std::vector<std::string> lines = ReadErrorLogTail(file);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), std::string(1500 - 1023, 'y'));
}

// Against the reader from the start on logs of every shape: CR LF ends, a missing last line end,
// empty lines, lines of many pieces and logs far beyond the chunk the tail is read in.
TEST(ErrorLogTail, MatchesAReaderFromTheStart) {
  TempFolder folder;
  const auto file = folder.Path() / "Error Log.txt";
  std::mt19937 random(58);
  for (int round = 0; round < 24; ++round) {
    std::string text;
    const int lineCount = std::uniform_int_distribution<int>(0, round < 20 ? 400 : 3000)(random);
    for (int k = 0; k < lineCount; ++k) {
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      const std::size_t length = kind == 0 ? std::uniform_int_distribution<std::size_t>(1000, 5000)(random)
                                           : std::uniform_int_distribution<std::size_t>(0, 80)(random);
      text += std::string(length, static_cast<char>('a' + k % 26));
      text += kind == 1 ? "\r\n" : "\n";
    }
    if (round % 3 == 0) text += "unterminated";
    TempFolder::Write(file, text);
    const std::size_t maxLines = round % 4 == 0 ? 7 : 200;
    EXPECT_EQ(ReadErrorLogTail(file, maxLines), ErrorLogLinesFromStart(text, maxLines)) << "round " << round;
  }
}
