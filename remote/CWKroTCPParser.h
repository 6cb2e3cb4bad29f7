#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CJSnapshot.h"
#include "core/CWParamKey.h"
#include "engine/RemoteField.h"
#include "remote/CJTCPLineAssembler.h"
#include "remote/RemoteLinks.h"
#include "remote/RemoteWords.h"

class CJCArrayTD;
class CJError;
class CJFArrayFD;
class CJMeasResultsSet;
class CWKroTCPParser;
class CWKroTCPReplyChannel;
class CWUIThread;
struct RemoteLevel;

// One keyword of the remote command tree: a command, which reads its own argument and answers, or
// the level of keywords below it. A receiver settings group is a command whose last keywords are the
// remote fields of its record's visit list.
struct RemoteKeyword {
  std::string_view keyword;                               // "TYPE?"; a query ends in '?'
  void (CWKroTCPParser::*run)() = nullptr;                // the command; null for a level
  const RemoteLevel& (*below)() = nullptr;                // the level below; null for a command
  std::vector<RemoteField> (*recordFields)() = nullptr;   // a receiver settings group's commands
};

// One level of the tree: its keywords in the order in which they are tested (a token matches the
// first that begins it, so a query comes before its set form), the delimiters its keyword is read
// with, and what is fetched before that keyword is read.
struct RemoteLevel {
  std::span<const RemoteKeyword> keywords;
  std::string_view delimiters;
  void (CWKroTCPParser::*fetch)() = nullptr;
};

// What a count query (NUMSAMPLES?, NUMFREQS?) answered from, kept for the one command after it: a
// binary query right after a count sends what was counted, though the engine may have published
// another block or spectrum in between, so that a client reads exactly as many values as it was told.
// Every other query reads afresh (a client polls the count until the engine has published).
template <class T>
struct RemoteCountedData {
  std::optional<CJSnapshot<T>> counted;  // what this command counted, if it was a count
  std::optional<CJSnapshot<T>> paired;   // what the command before this one counted

  // A new command: the count of the one before pairs with it alone.
  void NextCommand() { paired = std::exchange(counted, std::nullopt); }
  void Forget() {
    counted.reset();
    paired.reset();
  }
};

// Turns the lines of a remote client into actions and replies. Each line is a command on its own: "RCVR"
// and deeper keywords joined by colons, a query ending in '?', a set form with an argument after a
// space (further commands may follow on the line, each opened by "RCVR"). Keywords match by prefix on
// an upper-cased copy, so they are case-insensitive; the RCVR:REMOTE:ECHO text alone keeps its case.
// Keywords and arguments are at most kMaxTokenLength characters. A number argument is read whole
// (CJRemoteNumberReader). Text replies end in CR LF and are sent whole, however long; only an ECHO
// text is cut, to kMaxReplyPayload characters. A line that cannot be parsed, or whose argument is
// refused, costs only itself: the rest of it is skipped, nothing is sent for it, the error, quoting
// the line and where parsing stopped, goes to ReportError (the error log while a client is
// connected), and the next line runs. Runs on the connection thread only.
//
// The commands are the keyword tree of Commands(), which the parser walks level by level, so the tree
// is the command set. The INSTR group drives the IIO instrument manager, the PROC group the engine
// and the data manager, through synchronous get and set requests; the REMOTE group concerns the
// connection. The sample and spectrum queries read the engine's published snapshots, so a reply never
// mixes two blocks; a count and a binary query right after it read the same snapshot.
class CWKroTCPParser {
 public:
  // Characters of a keyword or an argument at most; a longer one is refused, except the ECHO text.
  static constexpr std::size_t kMaxTokenLength = 259;
  // Characters of an ECHO reply before its CR LF; a longer text is cut (and the cut is logged).
  static constexpr std::size_t kMaxReplyPayload = 257;
  // Bytes of a line that a parse error quotes.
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

  // Parses the lines of block in turn (empty lines are skipped; the rest of a line from a zero byte on
  // is refused) and sends the replies through client. Never throws.
  void HandleMessage(std::string_view block, CWKroTCPReplyChannel& client);
  // Runs what lines has ready, in the order received: the blocks of whole lines as HandleMessage does,
  // and a line that was too long is logged, quoting its start. Stops after a block that lost the
  // client; a close request lets the rest run.
  void HandleReceived(CJTCPLineAssembler& lines, CWKroTCPReplyChannel& client);
  // The client sent RCVR:REMOTE:CLOSE: it is closed once it has sent what it had to send.
  [[nodiscard]] bool IsCloseRequested() const { return closeRequested_; }
  // The client has gone: its close request and what it counted last are not the next one's.
  void ForgetClient();
  // A client that closed its connection while it waited for its turn sent byteCount bytes, which begin
  // with start: they are logged, quoting their start, and not run.
  void RefuseDepartedClient(std::string_view start, std::size_t byteCount) const;

  // The tokenizer. Copies the characters from position up to the first delimiter into token; true when
  // a delimiter ended it, and position then moves past it and every delimiter that follows directly.
  // At the end of text the token holds the rest and position stays. A token longer than
  // kMaxTokenLength is cut to that length and position stays, except that one delimiter right after
  // kMaxTokenLength + 1 characters is passed over. Nothing left: false and an empty token.
  static bool GetToken(std::string_view text, std::string_view delimiters, std::string& token,
                       std::size_t& position);
  // A token matches a keyword that begins it ("STARTX" matches "START").
  static bool Matches(std::string_view token, std::string_view keyword) { return token.starts_with(keyword); }

  // The keyword tree below "RCVR", which every command walks: the REMOTE, INSTR and PROC groups.
  static const RemoteLevel& Commands();

 private:
  // Runs the commands of one line (with or without its line end) and logs what it refuses.
  void ParseMessage(std::string_view line);
  // The commands of the line's text, without what follows a zero byte.
  void RunCommands(std::string_view line);
  void RefuseLine(std::string_view start, std::size_t maxLineLength) const;
  // Reads the keyword of level and runs its command or walks on below it.
  void ExecuteLevel(const RemoteLevel& level);
  // The REMOTE group (CWKroTCPParser.cpp).
  static const RemoteLevel& RemoteCommands();
  void Close();
  void SendVersion();
  void Echo();
  // The INSTR group (CWKroTCPParserInstr.cpp).
  static const RemoteLevel& InstrCommands();
  static const RemoteLevel& InstrConnCommands();
  static const RemoteLevel& InstrRxCommands();
  void SendModel();
  void SetModel();
  void SendBasebandConfig();
  void SetBasebandConfig();
  void SendIPAddress();
  void SetIPAddress();
  void SendUsbName();
  void SetUsbName();
  void SetUsbAuto();
  // An integer of the IIO manager's receiver: its query.
  template <int paramId>
  void SendRxInt();
  void SendLOFrequency();
  // A number of the IIO manager's receiver, set: an unreadable number leaves it unapplied; one the
  // manager refuses is logged at the argument.
  template <class T, int paramId>
  void SetRxNumber();
  // The PROC group (CWKroTCPParserProc.cpp).
  static const RemoteLevel& ProcCommands();
  static const RemoteLevel& ProcInputCommands();
  static const RemoteLevel& ProcRepeatCommands();
  static const RemoteLevel& ProcDataCommands();
  static const RemoteLevel& ProcAcqCommands();
  static const RemoteLevel& ProcSpectrumCommands();
  static const RemoteLevel& ProcMeasCommands();
  void SendRcvrType();
  void SetRcvrType();
  void Start();
  void Stop();
  void SendInputType();
  void SetInputType();
  void SendFileName();
  void SetFileName();
  void SendRepeatType();
  void SetRepeatType();
  // The engine's current block, its spectrum and its results, fetched for the commands of their level.
  void FetchCurrentBlock();
  void FetchCurrentSpectrum();
  void FetchResults();
  void SendBlockBinary();
  void SendBlockSampleRate();
  void SendBlockCenterFreq();
  void SendBlockNumSamples();
  void SendSpectrumBinary();
  void SendSpectrumStartFreq();
  void SendSpectrumDeltaFreq();
  void SendSpectrumNumFreqs();
  void SendSpectrumRBW();
  void SendSpectrumResults();
  void SendPskResults();
  // Answers a results query with the status line of a run that ended with an error; false when the
  // last run did not.
  bool SendRunFailure();
  // The receiver settings groups (CWKroTCPParserRcvr.cpp): the engine's record of key is read,
  // one command runs on it and a record that took a set form's argument is written back whole; no
  // record sends "Error" and raises noRecordMessage.
  template <class Record>
  void ExecuteRcvrGroup(CWParamKey<Record> key, const char* noRecordMessage);
  void ExecutePskQam();
  void ExecuteDvb();
  // The first remote field of a record whose keyword begins keyword (no keyword begins another).
  static std::optional<RemoteField> FindRcvrField(std::string_view keyword, const std::vector<RemoteField>& fields);
  // The command of keyword among the remote commands of record's visit list, run on record; true when
  // the keyword was one of them. taken: a set form took its argument into the record, which is then
  // written back (whether that changes anything is the receiver's to say).
  template <class Record>
  bool ExecuteRcvrField(std::string_view keyword, Record& record, bool& taken);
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

  // The next token of the upper-case copy; valid until the next read. A token longer than
  // kMaxTokenLength is a parse error.
  std::string_view ReadToken(std::string_view delimiters);
  // The next token of text, the raw or the upper-case copy, as ReadToken reads it.
  std::string_view ReadFrom(const std::string& text, std::string_view delimiters);
  // The last keyword of a receiver settings group, which may hold a colon.
  std::string_view ReadLastKeyword() { return ReadToken(kValueDelimiters); }
  // A one-word argument, and the rest of the line trimmed at both ends, upper-cased.
  std::string_view ReadWord() { return ReadToken(kValueDelimiters); }
  std::string_view ReadLine();
  // A name as the client typed it, trimmed (an IP address or a USB name read with the value set, a
  // file name with the line set). A name longer than kMaxTokenLength is a parse error, never a
  // shorter name.
  std::string_view ReadRawName(std::string_view delimiters);
  // The next word as a number of type T, read whole: none when the word holds no number at all (the
  // command decides whether that is an error); a word that is not one number of T's kind as a whole
  // is refused at the argument with CJRemoteNumberReader's reason.
  template <class T>
  std::optional<T> ReadNumber();
  // Sends payload and CR LF.
  void SendText(std::string_view payload);
  // Sends the text of a thread's parameter; the empty line when the thread holds none.
  void SendTextParam(CWUIThread& thread, int paramId, int index = 0);
  // A reply that cannot leave ends the connection; one that stalled or failed is logged.
  void SendReply(std::span<const char> bytes);
  [[noreturn]] void ThrowParseError() const;
  // The set form whose argument began at argumentAt was refused by the thread that owns the setting:
  // the parse error of the line at the argument, with the thread's reason.
  [[noreturn]] void ThrowRefusedArgument(std::size_t argumentAt, const CJError& reason);
  // "Error parsing TCP command:", the line quoted and where parsing stopped.
  [[nodiscard]] std::string ParseErrorText() const;
  // The code of an enumerated word; a word that none begins is a parse error.
  int MatchWordOrFail(std::string_view token, std::span<const RemoteWord> words) const;
  // "ON" or "OFF" (tested in this order); any other word is a parse error.
  bool ReadOnOff();

  bool closeRequested_ = false;
  // The client went away during this block: the rest of the block is dropped.
  bool clientLost_ = false;
  std::string received_;  // what HandleReceived took from the lines
  std::string_view line_;  // the line as received; during ParseMessage only
  std::string raw_;        // the line's text up to a zero byte, with a line end
  std::string upper_;      // the text with ASCII letters upper-cased
  std::size_t lineLength_ = 0;  // bytes of the text, without the line end added to it
  std::size_t position_ = 0;
  std::size_t tokenStart_ = 0;  // where the last token read began
  std::string token_;
  std::string reply_;
  CWKroTCPReplyChannel* client_ = nullptr;  // during HandleMessage only
  const RemoteLinksSource linksSource_;
  RemoteLinks links_;  // during HandleMessage only
  // What a level fetched for its commands; during HandleMessage only.
  CJSnapshot<CJCArrayTD> block_;
  CJSnapshot<CJFArrayFD> spectrum_;
  CJSnapshot<CJMeasResultsSet> results_;
  // Kept from command to command and from block to block of one client.
  RemoteCountedData<CJCArrayTD> countedBlock_;
  RemoteCountedData<CJFArrayFD> countedSpectrum_;
};
