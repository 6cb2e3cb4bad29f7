#include "remote/CWKroTCPParser.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "remote/CJRemoteNumberReader.h"
#include "remote/CWKroTCPReplyChannel.h"

namespace {

constexpr char kEchoCutMessage[] = "A reply longer than 257 characters was cut to its first 257 characters.";
constexpr char kReplyTimedOutMessage[] =
    "The remote client did not take the reply in time; the connection was closed.";
constexpr char kReplyFailedMessage[] = "The reply could not be sent to the remote client; the connection was closed.";

// Up to kMaxQuotedBytes of text for an error message, control bytes written as escapes, so that a
// hostile or binary block cannot bloat the error log or break its lines.
std::string Quote(std::string_view text) {
  const bool cut = text.size() > CWKroTCPParser::kMaxQuotedBytes;
  if (cut) text = text.substr(0, CWKroTCPParser::kMaxQuotedBytes);
  std::string quoted;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  if (cut) quoted += "...";
  return quoted;
}

constexpr std::string_view kParserBlanks = " \t";
// What ends the ECHO keyword: the level's delimiters, and a tab as a space (a tab does not end a
// keyword elsewhere, so the keyword token may run on past it).
constexpr std::string_view kEchoKeywordEnds = " \t:\r\n";

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kParserBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kParserBlanks) - first + 1);
}

constexpr RemoteWord kOnOffWords[] = {{"ON", 1}, {"OFF", 0}};

}  // namespace

CWKroTCPParser::CWKroTCPParser(RemoteLinksSource links) : linksSource_(std::move(links)) {}

bool CWKroTCPParser::GetToken(std::string_view text, std::string_view delimiters, std::string& token,
                              std::size_t& position) {
  token.clear();
  if (text.empty() || delimiters.empty() || position >= text.size()) return false;
  const std::size_t delimiter = text.find_first_of(delimiters, position);
  const std::size_t length = (delimiter == std::string_view::npos ? text.size() : delimiter) - position;
  if (length > kMaxTokenLength) {
    token.assign(text.substr(position, kMaxTokenLength));
    if (length == kMaxTokenLength + 1 && delimiter != std::string_view::npos) position = delimiter + 1;
    return false;
  }
  token.assign(text.substr(position, length));
  if (delimiter == std::string_view::npos) return false;
  position = text.find_first_not_of(delimiters, delimiter + 1);
  if (position == std::string_view::npos) position = text.size();
  return true;
}

void CWKroTCPParser::HandleMessage(std::string_view block, CWKroTCPReplyChannel& client) {
  if (block.empty()) return;
  client_ = &client;
  links_ = linksSource_ ? linksSource_() : RemoteLinks{};
  clientLost_ = false;
  for (std::size_t lineStart = 0; lineStart < block.size() && !clientLost_;) {
    std::size_t lineEnd = std::min(block.find_first_of(kLineDelimiters, lineStart), block.size());
    if (lineEnd < block.size()) lineEnd += block.substr(lineEnd).starts_with("\r\n") ? 2 : 1;
    ParseMessage(block.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd;
  }
  block_ = nullptr;
  spectrum_ = nullptr;
  results_ = nullptr;
  links_ = RemoteLinks{};
  client_ = nullptr;
}

void CWKroTCPParser::HandleReceived(CJTCPLineAssembler& lines, CWKroTCPReplyChannel& client) {
  for (;;) {
    switch (lines.TakeBlock(received_)) {
      case CJTCPLineAssembler::Piece::Lines:
        HandleMessage(received_, client);
        if (clientLost_) return;
        break;
      case CJTCPLineAssembler::Piece::RefusedLine:
        RefuseLine(received_, lines.MaxLineLength());
        break;
      case CJTCPLineAssembler::Piece::None:
        return;
    }
  }
}

void CWKroTCPParser::RefuseLine(std::string_view start, std::size_t maxLineLength) const {
  ReportError(CJError("Error parsing TCP command: \r\n\"" + Quote(start) + "\"\r\nThe line is longer than " +
                          std::to_string(maxLineLength) + " bytes and was not run.",
                      "CWKroTCPParser::RefuseLine"));
}

void CWKroTCPParser::RefuseDepartedClient(std::string_view start, std::size_t byteCount) const {
  ReportError(CJError("A remote client closed its connection while it waited for its turn; the " +
                          std::to_string(byteCount) + " bytes it sent were not run: \r\n\"" + Quote(start) + "\"",
                      "CWKroTCPParser::RefuseDepartedClient"));
}

void CWKroTCPParser::ParseMessage(std::string_view line) {
  try {
    try {
      line_ = line;
      // No command holds a zero byte: the commands before it run, and the rest of its line is
      // refused as an error at the zero.
      const std::size_t zero = line.find('\0');
      line = line.substr(0, zero);
      lineLength_ = line.size();
      RunCommands(line);
      if (zero != std::string_view::npos && !clientLost_) {
        position_ = zero;
        ThrowParseError();
      }
    }
    CJ_RETHROW_WITH("CWKroTCPParser::ParseMessage")
  } catch (const CJError& error) {
    ReportError(error);
  }
}

void CWKroTCPParser::RunCommands(std::string_view line) {
  if (line.find_first_not_of(kLineDelimiters) == std::string_view::npos) return;
  raw_.assign(line);
  // A line that ended at a pause gets a line end, so that every token, the last one too, ends at a
  // delimiter: a token that none ends was too long.
  if (kLineDelimiters.find(raw_.back()) == std::string_view::npos) raw_ += '\n';
  upper_.assign(raw_);
  for (char& c : upper_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  position_ = 0;
  do {
    if (!Matches(ReadToken(kCommandDelimiters), "RCVR")) ThrowParseError();
    countedBlock_.NextCommand();
    countedSpectrum_.NextCommand();
    ExecuteLevel(Commands());
  } while (!clientLost_ && position_ < raw_.size());
}

const RemoteLevel& CWKroTCPParser::Commands() {
  static constexpr RemoteKeyword kGroups[] = {
      {"REMOTE", nullptr, &CWKroTCPParser::RemoteCommands},
      {"INSTR", nullptr, &CWKroTCPParser::InstrCommands},
      {"PROC", nullptr, &CWKroTCPParser::ProcCommands},
  };
  static constexpr RemoteLevel kLevel{kGroups, kLevelDelimiters};
  return kLevel;
}

const RemoteLevel& CWKroTCPParser::RemoteCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"CLOSE", &CWKroTCPParser::Close},
      {"VER?", &CWKroTCPParser::SendVersion},
      {"ECHO", &CWKroTCPParser::Echo},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

void CWKroTCPParser::ExecuteLevel(const RemoteLevel& level) {
  if (level.fetch != nullptr) (this->*level.fetch)();
  const std::string_view token = ReadToken(level.delimiters);
  for (const RemoteKeyword& keyword : level.keywords) {
    if (!Matches(token, keyword.keyword)) continue;
    if (keyword.run != nullptr) {
      (this->*keyword.run)();
    } else {
      ExecuteLevel(keyword.below());
    }
    return;
  }
  ThrowParseError();
}

void CWKroTCPParser::ForgetClient() {
  closeRequested_ = false;
  countedBlock_.Forget();
  countedSpectrum_.Forget();
}

// The rest of the block still runs; the connection thread closes the client after it.
void CWKroTCPParser::Close() { closeRequested_ = true; }

void CWKroTCPParser::SendVersion() { SendText(kVersion); }

// The text begins after the one space, tab or colon that ends the keyword, its blanks kept; the
// reading of the keyword passed every delimiter after it. The text may be longer than a token: it is
// answered cut to kMaxReplyPayload, so that a client's text is not sent back to it many times larger.
void CWKroTCPParser::Echo() {
  const std::size_t keywordEnd = std::min(raw_.find_first_of(kEchoKeywordEnds, tokenStart_), raw_.size());
  const std::size_t start = std::min(keywordEnd + 1, raw_.size());
  const std::size_t end = std::min(raw_.find_first_of(kLineDelimiters, start), raw_.size());
  std::string_view text = std::string_view(raw_).substr(start, end - start);
  position_ = raw_.size();
  if (text.size() > kMaxReplyPayload) {
    ReportError(CJError(kEchoCutMessage, "CWKroTCPParser::Echo"));
    text = text.substr(0, kMaxReplyPayload);
  }
  SendText(text);
}

std::string_view CWKroTCPParser::ReadToken(std::string_view delimiters) { return ReadFrom(upper_, delimiters); }

std::string_view CWKroTCPParser::ReadFrom(const std::string& text, std::string_view delimiters) {
  tokenStart_ = position_;
  // Every line ends in a line end, which each delimiter set holds: a token that none ended was cut.
  if (!GetToken(text, delimiters, token_, position_) && !token_.empty()) ThrowParseError();
  return token_;
}

std::string_view CWKroTCPParser::ReadLine() {
  ReadToken(kLineDelimiters);
  token_.assign(TrimBlanks(token_));
  return token_;
}

std::string_view CWKroTCPParser::ReadRawName(std::string_view delimiters) {
  ReadFrom(raw_, delimiters);
  token_.assign(TrimBlanks(token_));
  return token_;
}

template <class T>
std::optional<T> CWKroTCPParser::ReadNumber() {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>);
  constexpr RemoteNumberKind kKind = std::is_same_v<T, int>     ? RemoteNumberKind::Integer
                                     : std::is_same_v<T, float> ? RemoteNumberKind::Single
                                                                : RemoteNumberKind::Double;
  const std::size_t argumentAt = position_;
  const RemoteNumberReading reading = CJRemoteNumberReader::Read(ReadWord(), kKind);
  switch (reading.outcome) {
    case RemoteNumberReading::Outcome::Number:
      return static_cast<T>(reading.value);
    case RemoteNumberReading::Outcome::Refused:
      ThrowRefusedArgument(argumentAt, CJError(std::string(reading.reason)));
    case RemoteNumberReading::Outcome::NoNumber:
      break;
  }
  return std::nullopt;
}

template std::optional<int> CWKroTCPParser::ReadNumber<int>();
template std::optional<float> CWKroTCPParser::ReadNumber<float>();
template std::optional<double> CWKroTCPParser::ReadNumber<double>();

int CWKroTCPParser::MatchWordOrFail(std::string_view token, std::span<const RemoteWord> words) const {
  const std::optional<int> code = MatchRemoteWord(token, words);
  if (!code) ThrowParseError();
  return *code;
}

bool CWKroTCPParser::ReadOnOff() { return MatchWordOrFail(ReadWord(), kOnOffWords) != 0; }

CWUIThread& CWKroTCPParser::Engine() const {
  if (links_.engine == nullptr) throw CJError(kNoRemoteThreadMessage);
  return *links_.engine;
}

CWUIThread& CWKroTCPParser::DataManager() const {
  if (links_.dataManager == nullptr) throw CJError(kNoRemoteThreadMessage);
  return *links_.dataManager;
}

CWUIThread& CWKroTCPParser::IIOManager() const {
  if (links_.iioManager == nullptr) throw CJError(kNoRemoteThreadMessage);
  return *links_.iioManager;
}

void CWKroTCPParser::SendTextParam(CWUIThread& thread, int paramId, int index) {
  std::string text;
  // A thread that holds no text answers as one that holds an empty one: every query is answered.
  static_cast<void>(thread.GetParamIfAny(text, paramId, index));
  SendText(text);
}

void CWKroTCPParser::SendText(std::string_view payload) {
  reply_.assign(payload).append("\r\n");
  SendReply(reply_);
}

void CWKroTCPParser::SendReply(std::span<const char> bytes) {
  try {
    const SocketStatus status = client_->SendBytes(bytes);
    if (status == SocketStatus::Done) return;
    clientLost_ = true;
    client_->Close();
    if (status == SocketStatus::TimedOut) throw CJError(kReplyTimedOutMessage);
    if (status == SocketStatus::Failed) throw CJError(kReplyFailedMessage);
  }
  CJ_RETHROW_WITH("CWKroTCPParser::SendReply")
}

void CWKroTCPParser::ThrowParseError() const { throw CJError(ParseErrorText()); }

void CWKroTCPParser::ThrowRefusedArgument(std::size_t argumentAt, const CJError& reason) {
  position_ = argumentAt;
  throw CJError(ParseErrorText() + "\r\n" + reason.GetMessage());
}

std::string CWKroTCPParser::ParseErrorText() const {
  // A location beyond the text is in the line end added to it.
  const std::size_t location = std::min(position_, lineLength_);
  return "Error parsing TCP command: \r\n\"" + Quote(line_) + "\"\r\nError at location " + std::to_string(location) +
         ": " + Quote(line_.substr(location));
}
