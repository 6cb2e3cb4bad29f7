#include "remote/CJTCPLineAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the pieces in turn and collects what becomes ready after each; the start of a refused line is
// marked "refused ".
std::vector<std::string> Feed(CJTCPLineAssembler& assembler, const std::vector<std::string>& pieces) {
  std::vector<std::string> blocks;
  std::string block;
  for (const std::string& piece : pieces) {
    assembler.Append(piece);
    for (CJTCPLineAssembler::Piece ready; (ready = assembler.TakeBlock(block)) != CJTCPLineAssembler::Piece::None;) {
      blocks.push_back(ready == CJTCPLineAssembler::Piece::RefusedLine ? "refused " + block : block);
    }
  }
  return blocks;
}

}  // namespace

TEST(CJTCPLineAssembler, WholeLinesFormOneBlockAndTailsWait) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> blocks;
    std::string tail;
  };
  const Case cases[] = {
      {"split command", {"RCVR:REMOTE:V", "ER?\r\n"}, {"RCVR:REMOTE:VER?\r\n"}, ""},
      {"lines together", {"A\r\nB\r\nC"}, {"A\r\nB\r\n"}, "C"},
      {"tail completed later", {"A\r\nB", "C\n"}, {"A\r\n", "BC\n"}, ""},
      {"CR LF split between reads", {"A\r", "\nB\r\n"}, {"A\r", "B\r\n"}, ""},
      {"lone LF after a tail is kept", {"A\rB", "\nC"}, {"A\r", "B\n"}, "C"},
      {"no line end", {"RCVR:REMOTE:VER?"}, {}, "RCVR:REMOTE:VER?"},
  };
  for (const Case& c : cases) {
    CJTCPLineAssembler assembler;
    EXPECT_EQ(Feed(assembler, c.pieces), c.blocks) << c.what;
    std::string tail;
    EXPECT_EQ(assembler.TakeTail(tail), !c.tail.empty()) << c.what;
    EXPECT_EQ(tail, c.tail) << c.what;
    EXPECT_FALSE(assembler.HasTail()) << c.what;
  }
}

TEST(CJTCPLineAssembler, ALineLongerThanTheLimitIsRefusedWhole) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> blocks;
  };
  const Case cases[] = {
      {"a line of the limit", {"12345678\r\n"}, {"12345678\r\n"}},
      {"one byte more", {"123456789\nA\n"}, {"refused 12345678", "A\n"}},
      {"its end in a later read", {"1234", "56789", "abc", "de\r", "\nA\n"}, {"refused 12345678", "A\n"}},
      {"lines around it keep their order", {"A\n123456789", "0\nB\n"}, {"A\n", "refused 12345678", "B\n"}},
      {"two of them", {"123456789\n", "abcdefghi\r\nB\n"}, {"refused 12345678", "refused abcdefgh", "B\n"}},
  };
  for (const Case& c : cases) {
    CJTCPLineAssembler assembler(8);
    EXPECT_EQ(Feed(assembler, c.pieces), c.blocks) << c.what;
    EXPECT_FALSE(assembler.HasTail()) << c.what;
  }
}

TEST(CJTCPLineAssembler, APauseEndsARefusedLineAndClearForgetsEverything) {
  CJTCPLineAssembler assembler(8);
  EXPECT_EQ(Feed(assembler, {"123456789"}), std::vector<std::string>{"refused 12345678"});
  EXPECT_TRUE(assembler.HasTail()) << "the rest of the refused line is awaited";
  std::string tail;
  EXPECT_FALSE(assembler.TakeTail(tail));
  EXPECT_FALSE(assembler.HasTail());
  EXPECT_EQ(Feed(assembler, {"A\n"}), std::vector<std::string>{"A\n"}) << "after the pause a new line begins";

  EXPECT_EQ(Feed(assembler, {"A\r"}), std::vector<std::string>{"A\r"});
  assembler.Append(std::string("pending"));
  assembler.Clear();
  EXPECT_FALSE(assembler.HasTail());
  EXPECT_EQ(Feed(assembler, {"\nB\n"}), std::vector<std::string>{"\nB\n"}) << "a new client starts afresh";
  EXPECT_TRUE(Feed(assembler, {"123456789"}).size() == 1);
  assembler.Clear();
  EXPECT_EQ(Feed(assembler, {"B\n"}), std::vector<std::string>{"B\n"}) << "a refused line ends with its client";
}
