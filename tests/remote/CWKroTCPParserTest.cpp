/*
 * Feeds command text to the remote command parser and compares the replies, logged errors and
 * close requests that come out. Text enters as a block through HandleMessage or, in reads of
 * varying size, through a line assembler from which HandleReceived takes the finished lines.
 * Replies go to a recording channel and errors to the presenter, whose list grows during a test,
 * so the loops compare it with a count taken before each run. A bad line costs only itself, while
 * a reply that cannot be sent ends its block. A close request stays set in the parser until
 * ForgetClient.
 */
#include "remote/CWKroTCPParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/CJTCPLineAssembler.h"

#include "RemoteTestSupport.h"

namespace {

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

class Parsing : public RemoteTest {
 protected:
  // Parses one block; returns what was sent.
  std::string Parse(const std::string& block) {
    // Only the replies are cleared. The parser's state and the presenter's errors carry over from
    // one call to the next, which the close test depends on.
    channel_.replies.clear();
    parser_.HandleMessage(block, channel_);
    return channel_.AllSent();
  }
  std::vector<std::string> ErrorMessages() const {
    std::vector<std::string> messages;
    for (const CJError& error : presenter_->Errors()) messages.push_back(error.GetMessage());
    return messages;
  }

  CWKroTCPParser parser_;
  RecordingChannel channel_;
};

}  // namespace

TEST(CWKroTCPParserGetToken, FollowsTheDelimiterRules) {
  // The result is true only for a token of at most 259 characters that a delimiter ends. The
  // position then moves past the whole run of delimiters: in "A: :B" the token ends at index 1,
  // three delimiters follow, and the position becomes 4. When no delimiter is found the position
  // stays, so false does not mean that the token is empty.
  struct Case {
    std::string text;
    std::string delimiters;
    std::size_t position;
    bool result;
    std::string token;
    std::size_t positionAfter;
  };
  // These lengths lie around the token limit of 259. A token of 259 passes and both line end bytes
  // are skipped, 259 + 2 = 261. One of 260 is cut and refused with only one of them passed, 260 +
  // 1 = 261, so the position alone does not tell the two apart.
  const std::string long259 = Repeat('a', 259);
  const std::string long260 = Repeat('b', 260);
  const std::string long300 = Repeat('c', 300);
  const Case cases[] = {
      {"RCVR:REMOTE", ":\r\n", 0, true, "RCVR", 5},
      {"A: :B", " :", 0, true, "A", 4},               // every following delimiter is skipped
      {":X", ":", 0, true, "", 1},                     // a delimiter at the position: empty token
      {"TAIL", ":", 0, false, "TAIL", 0},              // end of text: the position stays
      {"AB:CD", ":", 3, false, "CD", 3},
      {"AB", ":", 2, false, "", 2},                    // nothing left
      {"", ":", 0, false, "", 0},
      {"AB", "", 0, false, "", 0},
      {long259 + "\r\nX", "\r\n", 0, true, long259, 261},
      {long260 + "\r\nX", "\r\n", 0, false, long260.substr(0, 259), 261},  // one delimiter passed over
      {long260, "\r\n", 0, false, long260.substr(0, 259), 0},
      {long300 + "\r\nX", "\r\n", 0, false, long300.substr(0, 259), 0},
  };
  for (const Case& c : cases) {
    // The old text must be replaced even when the result is false or there is nothing left to
    // read.
    std::string token = "stale";
    std::size_t position = c.position;
    EXPECT_EQ(CWKroTCPParser::GetToken(c.text, c.delimiters, token, position), c.result) << c.text;
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(position, c.positionAfter) << c.text;
  }
}

TEST_F(Parsing, BlocksGiveByteExactReplies) {
  struct Case {
    const char* what;
    // A std::string rather than a C string, because some blocks contain a zero byte.
    std::string block;
    std::string sent;
    bool parseError;
  };
  // The longest echo text that is sent whole. With its line end the reply has 257 + 2 = 259 bytes,
  // the bound checked for each reply below.
  const std::string a257 = Repeat('a', 257);
  // Blocks with a zero byte pass their length, since a C string would stop at the zero: 16 for the
  // version query, 1 for the zero, 18 for the echo command and 2 for the line end make 37. In the
  // keyword cases "VER?" counts towards the token, so 4 + 255 = 259 passes and 4 + 256 = 260 is
  // refused. The long echo that looks like a command has 16 + 284 = 300 characters and is cut to
  // 16 + 241 = 257.
  const Case cases[] = {
      {"version", "RCVR:REMOTE:VER?\r\n", "0.1\r\n", false},
      {"lower case", "rcvr:remote:ver?\r\n", "0.1\r\n", false},
      {"keywords match by prefix", "RCVRX:REMOTEY:VER?Z\r\n", "0.1\r\n", false},
      {"no final line end", "RCVR:REMOTE:VER?", "0.1\r\n", false},
      {"two commands", "RCVR:REMOTE:VER?\r\nRCVR:REMOTE:VER?\n", "0.1\r\n0.1\r\n", false},
      {"echo keeps case and inner spaces", "RCVR:REMOTE:ECHO Hello World\r\n", "Hello World\r\n", false},
      {"echo keeps every space after its one", "RCVR:REMOTE:ECHO   x y  \r\n", "  x y  \r\n", false},
      {"echo of two spaces and a word", "RCVR:REMOTE:ECHO  Hello\r\n", " Hello\r\n", false},
      {"echo after a colon", "RCVR:REMOTE:ECHO:a:b\r\n", "a:b\r\n", false},
      {"echo of a space", "RCVR:REMOTE:ECHO  \r\n", " \r\n", false},
      {"echo of nothing", "RCVR:REMOTE:ECHO\r\nRCVR:REMOTE:VER?\r\n", "\r\n0.1\r\n", false},
      {"a tab after echo is its one blank", "RCVR:REMOTE:ECHO\tHello\r\n", "Hello\r\n", false},
      {"echo keeps every tab after its one", "RCVR:REMOTE:ECHO\t\tx\t\r\n", "\tx\t\r\n", false},
      {"echo of tabs after its space", "RCVR:REMOTE:ECHO \t\t\r\n", "\t\t\r\n", false},
      {"echo of a tab after its tab", "RCVR:REMOTE:ECHO\t\t\r\nRCVR:REMOTE:VER?\r\n", "\t\r\n0.1\r\n", false},
      {"trailing token costs its line", "RCVR:REMOTE:VER? trailing\r\nRCVR:REMOTE:VER?\r\n", "0.1\r\n0.1\r\n",
       true},
      {"commands after others on their line", "RCVR:REMOTE:VER? RCVR:REMOTE:ECHO a b\r\n", "0.1\r\na b\r\n", false},
      {"a zero byte costs the rest of its line", std::string("RCVR:REMOTE:VER?\0RCVR:REMOTE:ECHO x\r\n", 37),
       "0.1\r\n", true},
      {"a zero byte ends an echo text", std::string("RCVR:REMOTE:ECHO a\0b\r\nRCVR:REMOTE:VER?\r\n", 40),
       "a\r\n0.1\r\n", true},
      {"a line that begins with a zero byte", std::string("RCVR:REMOTE:VER?\r\n\0RCVR:REMOTE:VER?\r\n", 37),
       "0.1\r\n", true},
      {"space after RCVR:", "RCVR: REMOTE:VER?\r\n", "", true},
      {"not RCVR", "RCVX:REMOTE:VER?\r\n", "", true},
      {"unknown keyword between good lines", "RCVR:REMOTE:VER?\r\nRCVR:REMOTE:FOO\r\nRCVR:REMOTE:VER?\r\n",
       "0.1\r\n0.1\r\n", true},
      {"refused argument between good lines", "RCVR:REMOTE:ECHO a\nRCVR:PROC:TYPE BOGUS\nRCVR:REMOTE:ECHO b\n",
       "a\r\nb\r\n", true},
      {"a line that is no command", "RCVR:REMOTE:VER?\r\nHELLO\r\nRCVR:REMOTE:VER?\r\n", "0.1\r\n0.1\r\n", true},
      {"a line without its end", "RCVR:REMOTE:ECHO a\r\nRCVR:REMOTE:VER?", "a\r\n0.1\r\n", false},
      {"a set form without its argument", "RCVR:PROC:TYPE\r\nRCVR:REMOTE:VER?\r\n", "0.1\r\n", true},
      {"VER? needs its question mark", "RCVR:REMOTE:VER\r\n", "", true},
      {"unknown group", "RCVR:SYSTEM:VER?\r\n", "", true},
      {"group keywords match by prefix only", "RCVR:PRO:START\r\n", "", true},
      {"empty lines", "\r\n\n\rRCVR:REMOTE:VER?\r\r\n", "0.1\r\n", false},
      {"echo of 257", "RCVR:REMOTE:ECHO " + a257 + "\r\n", a257 + "\r\n", false},
      {"echo of 258 is cut", "RCVR:REMOTE:ECHO " + Repeat('a', 258) + "\r\n", a257 + "\r\n", false},
      {"echo of 259 is cut", "RCVR:REMOTE:ECHO " + Repeat('a', 259) + "\r\nRCVR:REMOTE:VER?\r\n",
       a257 + "\r\n0.1\r\n", false},
      {"echo of 260 is cut", "RCVR:REMOTE:ECHO " + Repeat('a', 260) + "\r\nRCVR:REMOTE:VER?\r\n",
       a257 + "\r\n0.1\r\n", false},
      {"echo of 10000 is cut", "RCVR:REMOTE:ECHO " + Repeat('a', 10000) + "\r\nRCVR:REMOTE:VER?\r\n",
       a257 + "\r\n0.1\r\n", false},
      {"a long echo is not read again as a command", "RCVR:REMOTE:ECHO RCVR:REMOTE:VER?" + Repeat('x', 284) + "\r\n",
       "RCVR:REMOTE:VER?" + Repeat('x', 241) + "\r\n", false},
      {"keyword token of 259", "RCVR:REMOTE:VER?" + Repeat('x', 255) + "\r\nRCVR:REMOTE:VER?\r\n",
       "0.1\r\n0.1\r\n", false},
      {"keyword token of 260 is refused", "RCVR:REMOTE:VER?" + Repeat('x', 256) + "\r\nRCVR:REMOTE:VER?\r\n",
       "0.1\r\n", true},
      {"keyword token of 300 is refused", "RCVR:REMOTE:VER?" + Repeat('x', 296) + "\r\nRCVR:REMOTE:VER?\r\n",
       "0.1\r\n", true},
      {"argument of 300 is refused", "RCVR:PROC:TYPE SPECAN" + Repeat(' ', 294) + "\r\nRCVR:REMOTE:VER?\r\n",
       "0.1\r\n", true},
  };
  // One parser runs all the cases in turn, so anything a bad block left behind in it could upset
  // the case that follows.
  for (const Case& c : cases) {
    const std::size_t errorsBefore = presenter_->Errors().size();
    EXPECT_EQ(Parse(c.block), c.sent) << c.what;
    const std::vector<std::string> messages = ErrorMessages();
    std::size_t newParseErrors = 0;
    for (std::size_t i = errorsBefore; i < messages.size(); ++i) {
      // Only parse errors count here. An echo that is cut also logs an error, but with another
      // wording, and its line still counts as parsed.
      newParseErrors += messages[i].starts_with("Error parsing TCP command: ") ? 1 : 0;
    }
    EXPECT_EQ(newParseErrors, c.parseError ? 1u : 0u) << c.what;
    EXPECT_FALSE(parser_.IsCloseRequested()) << c.what;
    for (const std::string& reply : channel_.replies) EXPECT_LE(reply.size(), 259u) << c.what;
  }
}

TEST_F(Parsing, ParseErrorsQuoteTheLineAndWhereParsingStopped) {
  Parse("RCVX:REMOTE:VER?\r\n");
  Parse("RCVR: REMOTE:VER?\r\n");
  Parse("RCVR:REMOTE:\x01\x7f?\r\n");
  // There is no delimiter, and the text is longer than a token may be, so the position never
  // leaves 0 and both quotes show the same start.
  Parse(Repeat('Z', 1000));
  // The location is counted from the start of the failing line, not of the block: the second line
  // gives 15, its own length, and not 17 + 15 = 32.
  Parse("RCVR:REMOTE:VER?\nRCVR:REMOTE:FOO");
  // The length is given because of the zero byte: 16 + 1 + 6 + 2 = 25.
  Parse(std::string("RCVR:REMOTE:VER?\0RCVR:X\r\n", 25));
  const std::vector<CJError> errors = presenter_->Errors();
  ASSERT_EQ(errors.size(), 6u);
  // Location 5 lies behind "RCVX:": the first token and its colon are consumed before the keyword
  // is refused.
  EXPECT_EQ(errors[0].GetMessage(),
            "Error parsing TCP command: \r\n\"RCVX:REMOTE:VER?\\r\\n\"\r\nError at location 5: REMOTE:VER?\\r\\n");
  EXPECT_EQ(errors[0].GetCallStack(), "CWKroTCPParser::ParseMessage\n");
  // The blank after the colon is consumed as well, which moves the location from 5 to 6.
  EXPECT_EQ(errors[1].GetMessage(),
            "Error parsing TCP command: \r\n\"RCVR: REMOTE:VER?\\r\\n\"\r\nError at location 6: REMOTE:VER?\\r\\n");
  // The location counts received bytes, not the longer escaped form in the quote: 12 up to the
  // second colon, 3 for the bad keyword and 2 for the line end make 17, so nothing is left to
  // quote.
  EXPECT_EQ(errors[2].GetMessage(),
            "Error parsing TCP command: \r\n\"RCVR:REMOTE:\\x01\\x7F?\\r\\n\"\r\nError at location 17: ");
  // Only 256 bytes of a long block are quoted, both times.
  const std::string quoted = Repeat('Z', 256) + "...";
  EXPECT_EQ(errors[3].GetMessage(),
            "Error parsing TCP command: \r\n\"" + quoted + "\"\r\nError at location 0: " + quoted);
  // A line of a longer block, received without a line end: only the line, as received, is quoted.
  EXPECT_EQ(errors[4].GetMessage(), "Error parsing TCP command: \r\n\"RCVR:REMOTE:FOO\"\r\nError at location 15: ");
  // A zero byte: the line is quoted whole, and parsing stopped at the zero.
  EXPECT_EQ(errors[5].GetMessage(), "Error parsing TCP command: \r\n\"RCVR:REMOTE:VER?\\x00RCVR:X\\r\\n\"\r\n"
                                    "Error at location 16: \\x00RCVR:X\\r\\n");
}

TEST_F(Parsing, EachLineCostsOnlyItselfHoweverTheWritesArrive) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    std::string sent;
    std::size_t parseErrors;
  };
  // 2,097,152 bytes. As an echo text this must be refused as a whole line; if it were merely cut
  // like a shorter one, a reply would appear in the first case that uses it.
  const std::string twoMiB(std::size_t{2} << 20, 'e');
  const Case cases[] = {
      {"a bad command between good ones",
       {"RCVR:REMOTE:ECHO first\r\n", "RCVR:PROC:TYPE BOGUS\r\n", "RCVR:REMOTE:ECHO second\r\n"},
       "first\r\nsecond\r\n", 1},
      {"a line that is no command", {"RCVR:REMOTE:VER?\r\n", "HELLO\r\n", "RCVR:REMOTE:VER?\r\n"}, "0.1\r\n0.1\r\n", 1},
      {"a line of 2 MiB", {"RCVR:REMOTE:ECHO " + twoMiB + "\r\n", "RCVR:REMOTE:VER?\r\n"}, "0.1\r\n", 1},
      {"lines around a line of 2 MiB", {"RCVR:REMOTE:ECHO a\n" + twoMiB, "\nRCVR:REMOTE:ECHO b\n"}, "a\r\nb\r\n", 1},
  };
  // A write arrives whole, joined to the others in one read, or in reads of a few bytes.
  enum class Delivery { OneReadPerWrite, OneRead, FewBytesARead };
  for (const Case& c : cases) {
    for (const Delivery delivery : {Delivery::OneReadPerWrite, Delivery::OneRead, Delivery::FewBytesARead}) {
      std::vector<std::string> reads = c.writes;
      std::string stream;
      for (const std::string& write : c.writes) stream += write;
      if (delivery == Delivery::OneRead) reads = {stream};
      if (delivery == Delivery::FewBytesARead) {
        reads.clear();
        // Five bytes a read split the keywords themselves: a stream that begins "RCVR:REMOTE"
        // arrives as "RCVR:", "REMOT" and then a read starting with "E".
        for (std::size_t at = 0; at < stream.size(); at += 5) reads.push_back(stream.substr(at, 5));
      }
      const std::size_t errorsBefore = presenter_->Errors().size();
      channel_.replies.clear();
      // Each delivery gets a new assembler, so no unfinished line can pass from one run to the
      // next.
      CJTCPLineAssembler lines;
      for (const std::string& read : reads) {
        lines.Append(read);
        parser_.HandleReceived(lines, channel_);
      }
      std::string tail;
      // Each stream ends with a line end, so no part of a line may be left waiting.
      EXPECT_FALSE(lines.TakeTail(tail)) << c.what;
      EXPECT_EQ(channel_.AllSent(), c.sent) << c.what << ", delivery " << static_cast<int>(delivery);
      const std::vector<std::string> messages = ErrorMessages();
      // All new errors are counted, not just parse errors. A refused long line must therefore be
      // reported once, however many reads it took to arrive.
      EXPECT_EQ(messages.size() - errorsBefore, c.parseErrors) << c.what << ", delivery " << static_cast<int>(delivery);
      for (std::size_t i = errorsBefore; i < messages.size(); ++i) {
        EXPECT_TRUE(messages[i].starts_with("Error parsing TCP command: ")) << messages[i];
      }
    }
  }
}

TEST_F(Parsing, ALineTooLongIsRefusedQuotingItsStart) {
  CJTCPLineAssembler lines(300);
  // The line has 17 + 400 = 417 bytes, above the limit of 300 given to the assembler. It is
  // refused before the echo runs, so it gives no reply, not even a cut one.
  lines.Append("RCVR:REMOTE:ECHO " + Repeat('a', 400) + "\r\n");
  parser_.HandleReceived(lines, channel_);
  EXPECT_TRUE(channel_.replies.empty());
  ASSERT_EQ(presenter_->Errors().size(), 1u);
  // The quote stops after 256 bytes, as for parse errors: 17 for the command and its blank, then
  // 239 of the text.
  EXPECT_EQ(presenter_->Errors()[0].GetMessage(),
            "Error parsing TCP command: \r\n\"RCVR:REMOTE:ECHO " + Repeat('a', 239) +
                "...\"\r\nThe line is longer than 300 bytes and was not run.");
  EXPECT_EQ(presenter_->Errors()[0].GetCallStack(), "CWKroTCPParser::RefuseLine\n");
}

TEST_F(Parsing, CloseRunsTheRestOfItsBlockAndHoldsUntilTheClientIsForgotten) {
  // The close command sends no reply of its own; the text sent comes from the query behind it.
  EXPECT_EQ(Parse("RCVR:REMOTE:CLOSE\r\nRCVR:REMOTE:VER?\r\n"), "0.1\r\n");
  EXPECT_TRUE(parser_.IsCloseRequested());
  EXPECT_FALSE(channel_.closed) << "the connection thread closes the client";
  EXPECT_EQ(Parse("RCVR:REMOTE:VER?\r\n"), "0.1\r\n") << "what the client sent after the close still runs";
  EXPECT_TRUE(parser_.IsCloseRequested());
  parser_.ForgetClient();
  EXPECT_FALSE(parser_.IsCloseRequested()) << "the next client starts without the close request";
}

// Lines that arrive with or after a close, a refused line among them, still run and are logged.
TEST_F(Parsing, LinesBehindACloseStillRun) {
  CJTCPLineAssembler lines(300);
  // Four lines: the close, one of 400 bytes that breaks the limit of 300, a complete echo, and an
  // echo without a line end. HandleReceived runs finished lines only, so "b" is not answered yet,
  // whereas HandleMessage would run such a last line at once.
  lines.Append("RCVR:REMOTE:CLOSE\r\n" + Repeat('z', 400) + "\r\nRCVR:REMOTE:ECHO a\r\nRCVR:REMOTE:ECHO b");
  parser_.HandleReceived(lines, channel_);
  EXPECT_EQ(channel_.AllSent(), "a\r\n");
  EXPECT_TRUE(parser_.IsCloseRequested());
  ASSERT_EQ(presenter_->Errors().size(), 1u);
  EXPECT_TRUE(presenter_->Errors()[0].GetMessage().ends_with("The line is longer than 300 bytes and was not run."));
  EXPECT_TRUE(lines.HasTail()) << "the line without its end waits for the client's pause or close";
}

TEST_F(Parsing, LongEchoTextsAreCutAndTheCutLogged) {
  Parse("RCVR:REMOTE:ECHO " + Repeat('a', 258) + "\r\n");
  ASSERT_EQ(presenter_->Errors().size(), 1u);
  EXPECT_EQ(presenter_->Errors()[0].GetMessage(),
            "A reply longer than 257 characters was cut to its first 257 characters.");
  EXPECT_EQ(presenter_->Errors()[0].GetCallStack(), "CWKroTCPParser::Echo\n");
}

TEST_F(Parsing, AReplyThatCannotLeaveClosesTheClientAndEndsTheBlock) {
  struct Case {
    SocketStatus status;
    const char* loggedMessage;  // null: a lost peer ends the block quietly
  };
  const Case cases[] = {
      {SocketStatus::TimedOut, "The remote client did not take the reply in time; the connection was closed."},
      {SocketStatus::Failed, "The reply could not be sent to the remote client; the connection was closed."},
      {SocketStatus::NotConnected, nullptr},
      {SocketStatus::ClosedByPeer, nullptr},
  };
  for (const Case& c : cases) {
    RecordingChannel channel;
    channel.status = c.status;
    const std::size_t errorsBefore = presenter_->Errors().size();
    // If the block went on after the failed reply, the second line would add a reply and the third
    // a parse error, so the checks below would notice either.
    parser_.HandleMessage("RCVR:REMOTE:VER?\r\nRCVR:REMOTE:ECHO x\r\nRCVR:REMOTE:FOO\r\n", channel);
    EXPECT_EQ(channel.replies, std::vector<std::string>{"0.1\r\n"}) << "the block ends at the failed reply";
    // Here the parser closes the channel itself, unlike the close command, which only sets a
    // request.
    EXPECT_TRUE(channel.closed);
    const std::vector<CJError> errors = presenter_->Errors();
    if (c.loggedMessage == nullptr) {
      EXPECT_EQ(errors.size(), errorsBefore);
    } else {
      ASSERT_EQ(errors.size(), errorsBefore + 1);
      EXPECT_EQ(errors.back().GetMessage(), c.loggedMessage);
    }
  }
}

TEST_F(Parsing, CommandsWithoutTheirThreadAreLoggedNotParseErrors) {
  // A well-formed command whose thread is not there sends nothing and logs a message, and the next
  // line of the block still runs.
  EXPECT_EQ(Parse("RCVR:INSTR:MODEL?\r\nRCVR:REMOTE:VER?\r\n"), "0.1\r\n");
  EXPECT_EQ(Parse("RCVR:PROC:START\r\n"), "");
  const std::vector<std::string> messages = ErrorMessages();
  // Comparing the complete list also shows that neither command was logged as a parse error.
  EXPECT_EQ(messages, (std::vector<std::string>{kNoRemoteThreadMessage, kNoRemoteThreadMessage}));
}
