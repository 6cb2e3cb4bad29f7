#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

class CWKroTCPReplyChannel;

// Turns one block of a remote client's bytes into actions and replies. A block holds commands
// separated by line ends; each is "RCVR" and deeper keywords joined by colons, a query ending in '?',
// a set form with an argument after a space. Keywords match by prefix on an upper-cased copy, so they
// are case-insensitive; the RCVR:REMOTE:ECHO text alone keeps its case. Text replies end in CR LF and
// are at most kMaxReplyPayload characters before it. A command that cannot be parsed ends the block:
// nothing is sent for it and the error, quoting the block and where parsing stopped, goes to
// ReportError (the error log while a client is connected). Runs on the connection thread only.
class CWKroTCPParser {
 public:
  // Tokens are cut to this many characters.
  static constexpr std::size_t kMaxTokenLength = 259;
  // Characters of a text reply before its CR LF; longer replies are cut (and the cut is logged).
  static constexpr std::size_t kMaxReplyPayload = 257;
  // Bytes of the block that a parse error quotes.
  static constexpr std::size_t kMaxQuotedBytes = 256;

  // Delimiter sets: the "RCVR" keyword that opens each command; every keyword below it; one-word
  // arguments; arguments that run to the end of the line.
  static constexpr std::string_view kCommandDelimiters = ":\r\n";
  static constexpr std::string_view kLevelDelimiters = " :\r\n";
  static constexpr std::string_view kValueDelimiters = " \r\n";
  static constexpr std::string_view kLineDelimiters = "\r\n";

  // The answer to RCVR:REMOTE:VER?.
  static constexpr std::string_view kVersion = "0.1";

  // Parses one block (up to its first zero byte) and sends the replies through client. Never throws.
  void HandleMessage(std::string_view block, CWKroTCPReplyChannel& client);
  // RCVR:REMOTE:CLOSE came in the last block: the client is to be closed now.
  [[nodiscard]] bool IsCloseRequested() const { return closeRequested_; }

  // The tokenizer. Copies the characters from position up to the first delimiter into token; true when
  // a delimiter ended it, and position then moves past it and every delimiter that follows directly.
  // At the end of text the token holds the rest and position stays. A token longer than
  // kMaxTokenLength is cut to that length and position stays, except that one delimiter right after
  // kMaxTokenLength + 1 characters is passed over. Nothing left: false and an empty token.
  static bool GetToken(std::string_view text, std::string_view delimiters, std::string& token,
                       std::size_t& position);
  // A token matches a keyword that begins it ("STARTX" matches "START").
  static bool Matches(std::string_view token, std::string_view keyword) { return token.starts_with(keyword); }

 private:
  void ParseMessage();
  void ExecuteCommand();
  void ExecuteRemote();
  // The next token of the upper-case copy; valid until the next read.
  std::string_view ReadToken(std::string_view delimiters);
  // The rest of the line from the block as received.
  std::string_view ReadRawLine();
  // Sends payload and CR LF.
  void SendText(std::string_view payload);
  // A reply that cannot leave ends the connection; one that stalled or failed is logged.
  void SendReply(std::span<const char> bytes);
  [[noreturn]] void ThrowParseError() const;

  bool closeRequested_ = false;
  // The client went away during this block: the rest of the block is dropped.
  bool clientLost_ = false;
  std::string raw_;    // the block as received
  std::string upper_;  // the block with ASCII letters upper-cased
  std::size_t position_ = 0;
  std::string token_;
  std::string reply_;
  CWKroTCPReplyChannel* client_ = nullptr;  // during HandleMessage only
};
