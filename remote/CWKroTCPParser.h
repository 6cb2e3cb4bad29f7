#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/CWParamKey.h"
#include "remote/RemoteLinks.h"
#include "remote/RemoteWords.h"

class CWKroTCPReplyChannel;
class CWUIThread;
struct RemoteField;

// Turns one block of a remote client's bytes into actions and replies. A block holds commands
// separated by line ends; each is "RCVR" and deeper keywords joined by colons, a query ending in '?',
// a set form with an argument after a space. Keywords match by prefix on an upper-cased copy, so they
// are case-insensitive; the RCVR:REMOTE:ECHO text alone keeps its case. Text replies end in CR LF and
// are at most kMaxReplyPayload characters before it. A command that cannot be parsed ends the block:
// nothing is sent for it and the error, quoting the block and where parsing stopped, goes to
// ReportError (the error log while a client is connected). Runs on the connection thread only.
//
// The INSTR group drives the IIO instrument manager, the PROC group the engine and the data manager,
// through synchronous get and set requests; the REMOTE group concerns the connection. The sample and
// spectrum queries read the engine's published snapshots, so a reply never mixes two blocks.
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

  // Every command's threads come from links, asked once per block; without a source no thread is there.
  explicit CWKroTCPParser(RemoteLinksSource links = {});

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
  // The INSTR group (CWKroTCPParserInstr.cpp).
  void ExecuteInstr();
  void ExecuteInstrConn();
  void ExecuteInstrRx();
  // The PROC group (CWKroTCPParserProc.cpp).
  void ExecuteProc();
  void ExecuteProcInput();
  void ExecuteProcRepeat();
  void SetRcvrType();
  void ExecuteProcData();
  void ExecuteProcAcq();
  void ExecuteProcSpectrum();
  void ExecuteProcMeas();
  // The receiver settings groups (CWKroTCPParserRcvr.cpp): the engine's record of key is read,
  // one command runs on it and a changed record is written back whole; no record sends "Error" and
  // raises noRecordMessage.
  template <class Record>
  void ExecuteRcvrGroup(CWParamKey<Record> key, const char* noRecordMessage);
  void ExecutePskQam();
  void ExecuteDvb();
  // The command of keyword among the remote commands of record's visit list, run on record; true when
  // the keyword was one of them. A set form that took its argument marks the record changed.
  template <class Record>
  bool ExecuteRcvrField(std::string_view keyword, Record& record, bool& changed);
  // A field's answer to its query; the argument of its set form read for a field of type T, none when
  // the format leaves an unreadable argument unapplied (any other unreadable argument is a parse error).
  template <class T>
  std::string RcvrFieldText(const RemoteField& remote, T value) const;
  template <class T>
  std::optional<T> ReadRcvrField(const RemoteField& remote);

  // The thread of a link; kNoRemoteThreadMessage when it is not there.
  CWUIThread& Engine() const;
  CWUIThread& DataManager() const;
  CWUIThread& IIOManager() const;

  // The next token of the upper-case copy; valid until the next read.
  std::string_view ReadToken(std::string_view delimiters);
  // A keyword below "RCVR"; the last keyword of a group whose last keyword may hold a colon.
  std::string_view ReadKeyword() { return ReadToken(kLevelDelimiters); }
  std::string_view ReadLastKeyword() { return ReadToken(kValueDelimiters); }
  // A one-word argument, and the rest of the line trimmed at both ends, upper-cased.
  std::string_view ReadWord() { return ReadToken(kValueDelimiters); }
  std::string_view ReadLine();
  // A name as the client typed it, trimmed (an IP address or a USB name read with the value set, a
  // file name with the line set). A name longer than kMaxTokenLength is a parse error, never a
  // shorter name.
  std::string_view ReadRawName(std::string_view delimiters);
  // The rest of the line from the block as received.
  std::string_view ReadRawLine();
  // A number read as "%d", "%lf" or "%f" would read it from the start of the next word: none when the
  // word does not begin with one or it lies outside the type's range.
  std::optional<int> ReadInt();
  template <class T>
  std::optional<T> ReadNumber(T (*convert)(const char*, char**));
  std::optional<double> ReadDouble();
  std::optional<float> ReadFloat();
  // Sends payload and CR LF.
  void SendText(std::string_view payload);
  // A reply that cannot leave ends the connection; one that stalled or failed is logged.
  void SendReply(std::span<const char> bytes);
  [[noreturn]] void ThrowParseError() const;
  // The code of an enumerated word; a word that none begins is a parse error.
  int MatchWordOrFail(std::string_view token, std::span<const RemoteWord> words) const;
  // "ON" or "OFF" (tested in this order); any other word is a parse error.
  bool ReadOnOff();

  bool closeRequested_ = false;
  // The client went away during this block: the rest of the block is dropped.
  bool clientLost_ = false;
  std::string raw_;    // the block as received
  std::string upper_;  // the block with ASCII letters upper-cased
  std::size_t position_ = 0;
  std::string token_;
  std::string reply_;
  CWKroTCPReplyChannel* client_ = nullptr;  // during HandleMessage only
  const RemoteLinksSource linksSource_;
  RemoteLinks links_;  // during HandleMessage only
};
