#include "datafiles/CJTextLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

// Every line of text as the reader hands it out, with pieces of at most pieceBytes (0: whole lines).
std::vector<std::string> Lines(const TempFolder& folder, const std::string& text,
                               std::size_t pieceBytes) {
  const auto path = folder.Path() / "lines.txt";
  TempFolder::Write(path, text);
  CJTextLineReader reader;
  EXPECT_TRUE(reader.Open(path.c_str()));
  reader.SetPieceBytes(pieceBytes);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(CJTextLineReaderTest, HandsOutLinesAndPieces) {
  const TempFolder folder;
  using Lines_ = std::vector<std::string>;
  EXPECT_EQ(Lines(folder, "ab\r\n\ncd", 0), (Lines_{"ab", "", "cd"}));
  // A CR before LF does not count towards a piece; the last line needs no LF.
  EXPECT_EQ(Lines(folder, "abcde\r\nabc\r\nabcdefg", 3),
            (Lines_{"abc", "de", "abc", "abc", "def", "g"}));
  // Longer than the reader's buffer chunk.
  const std::string big(200000, 'x');
  EXPECT_EQ(Lines(folder, big + "\n1\n", 0), (Lines_{big, "1"}));
}

TEST(CJTextLineReaderTest, SeeksBackToAnOffsetItGave) {
  const TempFolder folder;
  const auto path = folder.Path() / "lines.txt";
  TempFolder::Write(path, "one\ntwo\nthree\n");
  CJTextLineReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  const std::int64_t second = reader.Offset();
  ASSERT_TRUE(reader.Next(line));
  ASSERT_TRUE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
  reader.Seek(second);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "two");
}

}  // namespace
