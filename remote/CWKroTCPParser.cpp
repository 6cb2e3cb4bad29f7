#include "remote/CWKroTCPParser.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "remote/CWKroTCPReplyChannel.h"

namespace {

constexpr char kReplyCutMessage[] = "A reply longer than 257 characters was cut to its first 257 characters.";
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
  closeRequested_ = false;
  if (block.empty()) return;
  try {
    // The parser sees the text up to a zero byte; what follows it is ignored.
    const std::string_view text = block.substr(0, block.find('\0'));
    raw_.assign(text);
    upper_.assign(text);
    for (char& c : upper_) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  } catch (const std::bad_alloc&) {
    ReportError(CJError(QERR_ALLOC, "CWKroTCPParser::HandleMessage"));
    return;
  }
  client_ = &client;
  links_ = linksSource_ ? linksSource_() : RemoteLinks{};
  ParseMessage();
  block_ = nullptr;
  spectrum_ = nullptr;
  results_ = nullptr;
  links_ = RemoteLinks{};
  client_ = nullptr;
}

void CWKroTCPParser::ParseMessage() {
  try {
    try {
      clientLost_ = false;
      position_ = 0;
      if (!Matches(ReadToken(kCommandDelimiters), "RCVR")) ThrowParseError();
      do {
        countedBlock_.NextCommand();
        countedSpectrum_.NextCommand();
        ExecuteLevel(Commands());
      } while (!clientLost_ && Matches(ReadToken(kCommandDelimiters), "RCVR"));
    }
    CJ_RETHROW_WITH("CWKroTCPParser::ParseMessage")
  } catch (const CJError& error) {
    ReportError(error);
  }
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
  countedBlock_.Forget();
  countedSpectrum_.Forget();
}

// The rest of the block still runs; the connection thread closes the client after it.
void CWKroTCPParser::Close() { closeRequested_ = true; }

void CWKroTCPParser::SendVersion() { SendText(kVersion); }

void CWKroTCPParser::Echo() { SendText(ReadRawLine()); }

std::string_view CWKroTCPParser::ReadToken(std::string_view delimiters) {
  GetToken(upper_, delimiters, token_, position_);
  return token_;
}

std::string_view CWKroTCPParser::ReadLine() {
  ReadToken(kLineDelimiters);
  token_.assign(TrimBlanks(token_));
  return token_;
}

std::string_view CWKroTCPParser::ReadRawLine() {
  GetToken(raw_, kLineDelimiters, token_, position_);
  return token_;
}

std::string_view CWKroTCPParser::ReadRawName(std::string_view delimiters) {
  const std::size_t start = position_;
  GetToken(raw_, delimiters, token_, position_);
  // A cut name would address another board or file than the one the client named.
  const std::size_t end = start + kMaxTokenLength;
  if (token_.size() == kMaxTokenLength && end < raw_.size() && delimiters.find(raw_[end]) == std::string_view::npos) {
    ThrowParseError();
  }
  token_.assign(TrimBlanks(token_));
  return token_;
}

template <class T>
std::optional<T> CWKroTCPParser::ReadNumber(T (*convert)(const char*, char**)) {
  const std::string word(ReadWord());
  char* end = nullptr;
  errno = 0;
  const T value = convert(word.c_str(), &end);
  if (end == word.c_str() || errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<int> CWKroTCPParser::ReadInt() {
  const std::optional<long> value =
      ReadNumber<long>([](const char* text, char** end) { return std::strtol(text, end, 10); });
  if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<double> CWKroTCPParser::ReadDouble() { return ReadNumber<double>(std::strtod); }

std::optional<float> CWKroTCPParser::ReadFloat() { return ReadNumber<float>(std::strtof); }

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

void CWKroTCPParser::SendText(std::string_view payload) {
  if (payload.size() > kMaxReplyPayload) {
    ReportError(CJError(kReplyCutMessage, "CWKroTCPParser::SendText"));
    payload = payload.substr(0, kMaxReplyPayload);
  }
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

void CWKroTCPParser::ThrowParseError() const {
  throw CJError("Error parsing TCP command: \r\n\"" + Quote(raw_) + "\"\r\nError at location " +
                std::to_string(position_) + ": " + Quote(std::string_view(raw_).substr(position_)));
}
