/*
 * Holds one TCP session with the service and exchanges one request line for one reply line at a
 * time. Connect ends the old session, splits the host text and opens the socket; Request checks
 * the line, sends it, reads the reply and returns or throws its text. Failures while sending or
 * receiving go through Fail, which closes the socket, so a new Connect is needed. A request
 * refused before sending and an "ERR" reply leave the session open.
 */
#include "evallink/EvalLinkImpl.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/CWSocketError.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kNotUnderstood[] = "The ACE remote-control service sent a reply that is not understood.";

[[noreturn]] void Throw(const std::string& message) { throw std::runtime_error(message); }

int CheckedPort(int port) {
  if (port < 1 || port > 65535) Throw("Invalid port number " + std::to_string(port) + " for the ACE service.");
  return port;
}

[[noreturn]] void InvalidHost(std::string_view text) {
  Throw("Invalid host \"" + std::string(text) + "\" for the ACE service.");
}

// The host and port that a host text names: "name", "address", "name:port" or "[address]:port"
// (a bare IPv6 address holds several colons and names no port).
std::pair<std::string, int> SplitHostPort(std::string_view text, int port) {
  std::string_view host = text;
  std::optional<std::string_view> portText;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) InvalidHost(text);
    // For "[::1]:2357" close is 4, so the host is the three characters "::1" and the rest,
    // ":2357", gives the port text "2357".
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) InvalidHost(text);
    if (!rest.empty()) portText = rest.substr(1);
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    portText = text.substr(colon + 1);
  }
  if (host.empty()) InvalidHost(text);
  if (portText) {
    const char* const end = portText->data() + portText->size();
    // A port in the text overwrites the argument. "name:" fails as empty and "name:23x" because
    // parsing stops before the end; "name:70000" parses and is refused by CheckedPort.
    const auto [stop, error] = std::from_chars(portText->data(), end, port);
    if (portText->empty() || error != std::errc() || stop != end) {
      Throw("Invalid port in the host \"" + std::string(text) + "\" for the ACE service.");
    }
  }
  return {std::string(host), CheckedPort(port)};
}

std::string NoAnswerWithin(std::chrono::milliseconds timeout) {
  return "did not answer within " + std::to_string(timeout.count()) + " ms.";
}

std::string ConnectFailure(const CWSocketError& e, const std::string& where, std::chrono::milliseconds timeout) {
  // The step is tested before the error number, so a name that does not resolve is reported as not
  // found whatever that number is.
  if (e.GetStep() == CWSocketError::Step::Resolve) return "The host of the ACE service " + where + " was not found.";
  switch (e.GetErrorNumber()) {
    case ECONNREFUSED: return "No ACE remote-control service is running at " + where + ".";
    case ETIMEDOUT:
      return "The ACE remote-control service at " + where + " " + NoAnswerWithin(timeout);
    default:
      return "Could not connect to the ACE remote-control service at " + where + ": " +
             e.code().message();
  }
}

}  // namespace

// Must not throw: Fail calls it just before throwing its own message, which a close error would
// replace.
void EvalLinkImpl::Disconnect() noexcept {
  try {
    socket_.Close();
  } catch (const CWSocketError&) {
    // The descriptor is released even when close reports a failure, and this session is over either way.
  }
}

void EvalLinkImpl::Connect(std::string_view host, int port) {
  // Comes before the checks, so a call refused for a missing manager or a bad host also leaves no
  // session open.
  Disconnect();
  if (!managerCreated_) Throw("The ACE client manager has not been created.");
  const auto [name, checkedPort] = SplitHostPort(host, port);
  // An IPv6 address gets its brackets back, which keeps its colons apart from the port: "::1" with
  // 2357 reads "[::1]:2357".
  const std::string where = (name.find(':') == std::string::npos ? name : "[" + name + "]") + ":" +
                            std::to_string(checkedPort);
  try {
    socket_ = CWSocket::Connect(name, static_cast<std::uint16_t>(checkedPort), timeout_);
  } catch (const CWSocketError& e) {
    Throw(ConnectFailure(e, where, timeout_));
  }
}

std::string EvalLinkImpl::Request(std::string_view request) {
  if (!socket_.IsOpen()) Throw("Not connected to the ACE remote-control service.");
  // A line break inside the text would make two requests out of one and put the replies out of
  // step. The explicit length 3 keeps the zero character in the search set, since a plain literal
  // would end before it.
  if (request.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    Throw("A text for the ACE service holds a line break or a zero character.");
  }
  // The added 1 is the line feed that Send appends, so a request may have at most kMaxLineBytes -
  // 1 bytes.
  if (request.size() + 1 > kMaxLineBytes) {
    Throw("The request to the ACE service is longer than " + std::to_string(kMaxLineBytes) + " bytes.");
  }
  Send(request);
  const std::string reply = ReceiveLine();
  // Without a blank, find returns npos and the whole reply is the word, so a bare "OK" gives an
  // empty text; "OK 12 34" gives "12 34".
  const std::string_view word = std::string_view(reply).substr(0, reply.find(' '));
  // The text follows the word and one blank.
  const std::string text = reply.size() > word.size() ? reply.substr(word.size() + 1) : "";
  if (word == "OK") return text;
  if (word == "ERR") Throw(text);
  Fail(kNotUnderstood);
}

// After a time-out the answer may still arrive; on an open session the next request would take it
// for its own.
void EvalLinkImpl::Fail(const std::string& message) {
  Disconnect();
  Throw(message);
}

void EvalLinkImpl::Send(std::string_view request) {
  std::string line(request);
  line += '\n';
  switch (socket_.Send(line, timeout_)) {
    case SocketStatus::Done: return;
    case SocketStatus::TimedOut: Fail("Timed out sending a request to the ACE remote-control service.");
    default: Fail("The connection to the ACE remote-control service was lost.");
  }
}

std::string EvalLinkImpl::ReceiveLine() {
  // One deadline covers the whole reply, so bytes that trickle in do not extend the wait: if 400
  // of 1000 ms are gone, the next Receive gets at most 600.
  const Clock::time_point deadline = Clock::now() + timeout_;
  std::string line;
  for (;;) {
    const std::size_t room = kMaxLineBytes - line.size();
    if (room == 0) {
      Fail("The reply of the ACE remote-control service is longer than " + std::to_string(kMaxLineBytes) +
           " bytes.");
    }
    const std::size_t had = line.size();
    // The line grows to full size so that Receive can write behind the bytes already there, then
    // shrinks to what came: 10 held and 5 received leave 15.
    line.resize(kMaxLineBytes);
    std::size_t received = 0;
    // Clamped because the difference turns negative once the deadline has passed.
    const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                               std::chrono::milliseconds(0));
    const SocketStatus status = socket_.Receive(std::span<char>(line.data() + had, room), received, left);
    line.resize(had + received);
    if (status == SocketStatus::TimedOut) {
      Fail("The ACE remote-control service " + NoAnswerWithin(timeout_));
    }
    if (status != SocketStatus::Done) Fail("The ACE remote-control service closed the connection.");
    // Starts at had because the earlier bytes were searched in previous rounds and hold no line
    // feed.
    const std::size_t end = line.find('\n', had);
    if (end == std::string::npos) continue;
    // One reply answers one request: anything behind it would be taken for the next answer.
    if (end + 1 != line.size()) Fail(kNotUnderstood);
    line.resize(end);
    // Accepts replies ended by a carriage return and line feed as well as by a line feed alone.
    if (line.ends_with('\r')) line.pop_back();
    return line;
  }
}
