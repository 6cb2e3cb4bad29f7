#include "remote/CJTCPLineAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the pieces in turn and collects the blocks that become ready after each.
std::vector<std::string> Feed(CJTCPLineAssembler& assembler, const std::vector<std::string>& pieces) {
  std::vector<std::string> blocks;
  std::string block;
  for (const std::string& piece : pieces) {
    assembler.Append(piece);
    while (assembler.TakeBlock(block)) blocks.push_back(block);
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

TEST(CJTCPLineAssembler, TailsAreBoundedAndClearForgetsEverything) {
  CJTCPLineAssembler assembler;
  const std::string almost(CJTCPLineAssembler::kMaxTail - 1, 'x');
  EXPECT_TRUE(Feed(assembler, {almost}).empty());
  EXPECT_EQ(Feed(assembler, {"yz"}), std::vector<std::string>{almost + "yz"});
  EXPECT_FALSE(assembler.HasTail());

  EXPECT_TRUE(Feed(assembler, {"A\r"}).size() == 1);
  assembler.Append(std::string("pending"));
  assembler.Clear();
  EXPECT_FALSE(assembler.HasTail());
  EXPECT_EQ(Feed(assembler, {"\nB\n"}), std::vector<std::string>{"\nB\n"}) << "a new client starts afresh";
}
