/*
 * Plays the ACE service on a loopback port: it reads requests as lines of text and answers with a
 * line that starts with "OK" or "ERR". One thread accepts clients and each client gets a thread of
 * its own, which remembers the context path chosen by CONTEXT; parameter and capture requests work
 * in that context, so CONTEXT has to come first. Parameter values are kept as text and shared by
 * all connections. A capture computes its samples while the request is handled, answers, and has
 * its files written later, by a thread or by a ScheduledClock. One mutex guards the shared state,
 * changed_ announces finished captures and stopping, and wake_ breaks off waits on sockets.
 */
#include "AceServiceSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <span>

namespace {

// Waits this long are meant to be ended by wake_. If the time does run out, the accept loop goes
// round again, while a silent client is dropped.
constexpr auto kForever = std::chrono::hours(24);
// Bounds how long a client that does not read can hold its thread, and so how long the destructor
// may wait to join it.
constexpr auto kSendTimeout = std::chrono::milliseconds(200);

std::string Indexed(const char* before, int index, const char* after) {
  return before + std::to_string(index) + after;
}

// A parameter that is missing or has an error set counts as false.
bool IsTrue(const std::optional<std::string>& value) { return value && *value == "True"; }

// The whole text has to be a number. Empty text, "12x", " 12", "+12" and values too large for long
// long all give nullopt.
std::optional<long long> ToNumber(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Follows the same whole-text rule. from_chars ignores the locale, so the decimal sign is a point
// on every machine.
std::optional<double> ToDecimal(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (text->empty() || error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// Writes the shortest text that reads back as the same double, so a rate survives the trip through
// the XML unchanged. That text fits easily in 64 characters.
std::string DecimalText(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// Puts the low byte first whatever the byte order of the host: 0x1234 with width 2 becomes 0x34,
// 0x12.
void AppendLittleEndian(std::string& bytes, std::uint64_t bits, int width) {
  for (int b = 0; b < width; ++b) bytes.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
}

void AppendCode(std::string& bytes, double value) {
  AppendLittleEndian(bytes, static_cast<std::uint16_t>(AceServiceSimulator::ToneCode(value)), 2);
}

void AppendDouble(std::string& bytes, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendLittleEndian(bytes, bits, 8);
}

// The description ACE writes beside a capture, one parameter per line.
std::string Description(double sampleFrequencyHz, int bytesPerSample, int count) {
  const auto line = [](const char* name, const std::string& value) {
    return std::string("    <Parameter Name=\"") + name + "\" Value=\"" + value + "\" />\n";
  };
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CaptureMetadata>\n  <Parameters>\n" +
         line("SampleFrequencyHz", DecimalText(sampleFrequencyHz)) + line("IsComplex", "True") +
         line("BytesPerSample", std::to_string(bytesPerSample)) + line("SampleCount", std::to_string(count)) +
         "  </Parameters>\n</CaptureMetadata>\n";
}

}  // namespace

// Tone n makes n + 1 full turns in 32 samples, whatever the sample rate: tone 0 repeats every 32
// samples and tone 1 every 16. Different tones let a reader that picks the wrong channel be
// noticed.
double AceServiceSimulator::ToneI(int tone, int k) {
  return kToneAmplitude * std::cos(2.0 * std::numbers::pi * (tone + 1) / 32.0 * k);
}

double AceServiceSimulator::ToneQ(int tone, int k) {
  return kToneAmplitude * std::sin(2.0 * std::numbers::pi * (tone + 1) / 32.0 * k);
}

// Maps 1.0 to 32767 and -1.0 to -32767, rounding halves away from zero. The value has to stay
// within -1 to 1 to fit 16 bits.
std::int16_t AceServiceSimulator::ToneCode(double value) {
  return static_cast<std::int16_t>(std::lround(value * 32767.0));
}

AceServiceSimulator::AceServiceSimulator(std::uint16_t port) : AceServiceSimulator(nullptr, port) {}

// The clock has to outlive the simulator, because the destructor still calls it.
AceServiceSimulator::AceServiceSimulator(ScheduledClock& clock, std::uint16_t port)
    : AceServiceSimulator(&clock, port) {}

// Fills the parameter table before any thread exists, which is why Declare can work without the
// lock.
AceServiceSimulator::AceServiceSimulator(ScheduledClock* clock, std::uint16_t port) : clock_(clock) {
  // AD9081: use case 10, complex at 245.76 MHz, channels 0 and 1 enabled, every coarse DDC on.
  // AD9986: use case 12, complex at 491.52 MHz, channels 0 and 1 enabled.
  const struct {
    const char* boardPath;
    const char* path;
    const char* useCaseName;
    const char* useCase;
    const char* sampleFreq;
  } boards[] = {
      {kAD9081BoardPath, kAD9081Path, "virtual-parameter-ez_use_case_ad9081", "10", "245760000"},
      {kAD9986BoardPath, kAD9986Path, "virtual-parameter-ez_use_case_ad9986", "12", "491520000"},
  };
  for (const auto& board : boards) {
    // The use case belongs to the board's own path; the other parameters belong to the path that
    // captures are made in.
    Declare(board.boardPath, board.useCaseName, "INT", board.useCase);
    Declare(board.path, "virtual-parameter-iscomplex", "BOOL", "True");
    Declare(board.path, "virtual-parameter-samplefreq", "DECIMAL", board.sampleFreq);
    for (int c = 0; c < 4; ++c) {
      Declare(board.path, Indexed("virtual-parameter-ch", c, "-isenabled"), "BOOL", c < 2 ? "True" : "False");
      Declare(board.path, Indexed("virtual-parameter-rx_coarse_ddc_", c, "_en"), "BOOL", "True");
      // Each channel gets its own frequency, so mixed-up channels show: channel 2 has 1200000000.
      Declare(board.path, Indexed("virtual-parameter-rx_coarse_nco_", c, ""), "DECIMAL",
              std::to_string(1000000000 + 100000000 * c));
      Declare(board.path, Indexed("virtual-parameter-rx_fine_nco_", c, ""), "DECIMAL", "2500000");
      Declare(board.path, Indexed("virtual-parameter-ch", c, "-samplecount"), "BIGINT", "16384");
    }
  }
  // ADRV9040: receivers 0 and 1 and observation receiver 0 enabled; rates in MHz, a sample time in us.
  for (int c = 0; c < 8; ++c) {
    Declare(kADRV9040Path, Indexed("virtual-parameter-rx", c, "-runtime-enable"), "BOOL", c < 2 ? "True" : "False");
    Declare(kADRV9040Path, Indexed("virtual-parameter-rx", c, "-gain"), "BYTE", std::to_string(255 - c));
  }
  for (int c = 0; c < 2; ++c) {
    Declare(kADRV9040Path, Indexed("virtual-parameter-orx", c, "-runtime-enable"), "BOOL", c == 0 ? "True" : "False");
    Declare(kADRV9040Path, Indexed("virtual-parameter-orx-channel-", c, "-output-sample-frequency"), "DECIMAL",
            "491.52");
    Declare(kADRV9040Path, Indexed("virtual-parameter-orx", c, "-attenuation"), "INT", "6");
  }
  Declare(kADRV9040Path, "virtual-parameter-orx-adc-nco-ftw", "DECIMAL", "100.5");
  Declare(kADRV9040Path, "virtual-parameter-orx-dp-nco-ftw", "DECIMAL", "-20.25");
  Declare(kADRV9040Path, "virtual-parameter-rx-output-sample-rate-profile-0-band-0", "DECIMAL", "245.76");
  Declare(kADRV9040Path, "virtual-parameter-rx-output-signal-bw-profile-0-band-0", "DECIMAL", "200000000");
  Declare(kADRV9040Path, "virtual-parameter-lo0-runtime-frequency", "DECIMAL", "3500000000");
  Declare(kADRV9040Path, "virtual-parameter-sample-time", "DECIMAL", "100");

  listener_ = CWSocket::Listen(port, CWSocket::Scope::Loopback);
  // Read back from the socket because asking for port 0 lets the system choose one.
  port_ = listener_.GetLocalPort();
  // Comes last, since a client may be served as soon as this thread runs.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

AceServiceSimulator::~AceServiceSimulator() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex so that a thread in Pause cannot test the flag and then miss the
    // notification.
    stopping_ = true;
  }
  changed_.notify_all();
  // Comes after stopping_ is set: from then on StartCapture refuses, so no new write is scheduled
  // for this object once the clock has been told to forget it.
  if (clock_ != nullptr) clock_->Forget(this);
  // The accept loop and the client threads wait on this event, so it has to be signalled before
  // they are joined.
  wake_.Signal();
  // Joined before the others because this thread adds to the list. The mutex is not held here,
  // since the threads need it to finish.
  acceptThread_.join();
  // No thread starts once stopping is set, so the list is final.
  for (std::thread& t : threads_) t.join();
}

std::string AceServiceSimulator::Host() const { return "127.0.0.1:" + std::to_string(port_); }

void AceServiceSimulator::Declare(const std::string& contextPath, const std::string& name, const std::string& type,
                                  const std::string& value) {
  parameters_[contextPath][name] = Parameter{type, value, std::nullopt};
}

void AceServiceSimulator::SetMode(Mode mode) {
  const std::lock_guard lock(mutex_);
  mode_ = mode;
}

// A name not declared before is created with an empty type, which GET accepts under every type but
// SETBOOL refuses. Setting a value also ends an error set earlier.
void AceServiceSimulator::SetParameter(const std::string& contextPath, const std::string& name,
                                       const std::string& value) {
  const std::lock_guard lock(mutex_);
  Parameter& parameter = parameters_[contextPath][name];
  parameter.value = value;
  parameter.error.reset();
}

// The value stays underneath, but GET answers with the message and captures treat the parameter as
// absent. An enable flag with an error therefore leaves its channel out.
void AceServiceSimulator::SetParameterError(const std::string& contextPath, const std::string& name,
                                            const std::string& message) {
  const std::lock_guard lock(mutex_);
  parameters_[contextPath][name].error = message;
}

std::optional<std::string> AceServiceSimulator::GetParameter(const std::string& contextPath,
                                                             const std::string& name) const {
  const std::lock_guard lock(mutex_);
  return ValueOf(contextPath, name);
}

// Makes later capture requests fail with this message; an empty message lets them work again.
void AceServiceSimulator::SetCaptureError(const std::string& message) {
  const std::lock_guard lock(mutex_);
  captureError_ = message;
}

void AceServiceSimulator::SetCaptureDelay(std::chrono::milliseconds delay) {
  const std::lock_guard lock(mutex_);
  captureDelay_ = delay;
}

void AceServiceSimulator::SetBinPieces(int pieces, std::chrono::milliseconds pause) {
  const std::lock_guard lock(mutex_);
  // SplitCapture divides by this number, so it must be at least 1.
  binPieces_ = std::max(pieces, 1);
  piecePause_ = pause;
}

// Only 8 selects doubles; other values give 16-bit codes. Raw captures are always written as
// 16-bit codes.
void AceServiceSimulator::SetBytesPerSample(int bytes) {
  const std::lock_guard lock(mutex_);
  bytesPerSample_ = bytes;
}

// The count goes up before a capture is answered, so a caller that has its "OK" cannot see zero
// before the files are dealt with. The time-out is real time even when a ScheduledClock does the
// writing.
bool AceServiceSimulator::WaitForCaptures(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return capturesPending_ == 0; });
}

// Returns copies in the order of arrival; an empty prefix selects every line.
std::vector<std::string> AceServiceSimulator::Lines(const std::string& prefix) const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(lines),
               [&](const std::string& line) { return line.starts_with(prefix); });
  return lines;
}

void AceServiceSimulator::ClearLines() {
  const std::lock_guard lock(mutex_);
  lines_.clear();
}

void AceServiceSimulator::AcceptLoop() {
  for (;;) {
    std::optional<CWSocket> client = listener_.Accept(kForever, &wake_);
    // Testing stopping_ and adding the thread happen under one lock, so the destructor never finds
    // the list growing while it joins.
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (!client) continue;
    if (mode_ == Mode::Refuse) continue;  // the client socket closes as it goes
    // The lambda is mutable because the socket can only be moved on into Serve, not copied.
    threads_.emplace_back([this, socket = std::move(*client)]() mutable { Serve(std::move(socket)); });
  }
}

void AceServiceSimulator::Serve(CWSocket socket) {
  Connection connection;
  std::string pending;
  char chunk[4096];
  for (;;) {
    if (socket.WaitReadable(kForever, &wake_) != SocketStatus::DataWaiting) return;
    std::size_t received = 0;
    if (socket.Receive(chunk, received, std::chrono::milliseconds(0)) != SocketStatus::Done) return;
    // TCP keeps no message borders, so a chunk may end inside a request or hold several. Text
    // after the last line feed stays in pending until the rest arrives.
    pending.append(chunk, received);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      Mode mode = Mode::Answer;
      {
        const std::lock_guard lock(mutex_);
        // Recorded before the mode is looked at, so Lines also shows requests that got no answer.
        lines_.push_back(line);
        // Copied so that the mutex is free during Handle, which locks it again, and during the
        // send.
        mode = mode_;
      }
      if (mode == Mode::Silent) continue;
      if (mode == Mode::EndlessReply) return SendEndlessLine(socket);
      const std::string reply = Handle(connection, line) + "\n";
      if (socket.Send(reply, kSendTimeout) != SocketStatus::Done) return;
    }
    // Complete lines have been taken out by now, so the limit applies to an unfinished line and
    // keeps pending from growing without end.
    if (pending.size() >= kMaxLineBytes) {
      static_cast<void>(socket.Send(std::string_view("ERR The request is too long.\n"), kSendTimeout));
      return;
    }
  }
}

void AceServiceSimulator::SendEndlessLine(CWSocket& socket) {
  const std::string chunk(4096, 'x');
  for (;;) {
    {
      // Looked at before each chunk, so that a client that keeps reading cannot hold up the
      // destructor.
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (socket.Send(chunk, kSendTimeout) != SocketStatus::Done) return;
  }
}

// The command ends at the first blank and the rest is its argument, blanks included. Without a
// blank the whole line is the command.
std::string AceServiceSimulator::Handle(Connection& connection, const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string arguments = space == std::string::npos ? "" : line.substr(space + 1);
  if (command == "CONTEXT") {
    // Locked in this branch only: the handlers below take the mutex themselves, and it cannot be
    // locked twice by one thread.
    const std::lock_guard lock(mutex_);
    // An unknown path leaves the connection in the context it had.
    if (!parameters_.contains(arguments)) return "ERR Unknown context path \"" + arguments + "\".";
    connection.contextPath = arguments;
    return "OK";
  }
  if (command == "GET") return HandleGet(connection, arguments);
  if (command == "SETBOOL") return HandleSetBool(connection, arguments);
  if (command == "RAWCAPTURE") return HandleRawCapture(connection, arguments);
  if (command == "DATACAPTURE") return HandleDataCapture(connection, arguments);
  return "ERR Unknown command \"" + command + "\".";
}

// The caller must hold the mutex, and may use the pointer only as long as it does.
const AceServiceSimulator::Parameter* AceServiceSimulator::Find(const std::string& contextPath,
                                                               const std::string& name) const {
  const auto context = parameters_.find(contextPath);
  if (context == parameters_.end()) return nullptr;
  const auto parameter = context->second.find(name);
  return parameter == context->second.end() ? nullptr : &parameter->second;
}

// Needs the mutex held too; it does not lock, so the capture handlers can call it inside their own
// lock.
std::optional<std::string> AceServiceSimulator::ValueOf(const std::string& contextPath,
                                                        const std::string& name) const {
  const Parameter* parameter = Find(contextPath, name);
  if (parameter == nullptr || parameter->error) return std::nullopt;
  return parameter->value;
}

// "INT virtual-parameter-ez_use_case_ad9081" in the AD9081 board's context gives "OK 10". An error
// set on the parameter is reported before a wrong type.
std::string AceServiceSimulator::HandleGet(const Connection& connection, const std::string& arguments) {
  const std::size_t space = arguments.find(' ');
  const std::string type = arguments.substr(0, space);
  const std::string name = space == std::string::npos ? "" : arguments.substr(space + 1);
  if (type != "BOOL" && type != "BYTE" && type != "INT" && type != "BIGINT" && type != "DECIMAL") {
    return "ERR Unknown parameter type \"" + type + "\".";
  }
  const std::lock_guard lock(mutex_);
  const Parameter* parameter = Find(connection.contextPath, name);
  if (parameter == nullptr) return "ERR Unknown parameter \"" + name + "\".";
  if (parameter->error) return "ERR " + *parameter->error;
  if (!parameter->type.empty() && parameter->type != type) {
    return "ERR The parameter \"" + name + "\" is of type " + parameter->type + ".";
  }
  return "OK " + parameter->value;
}

std::string AceServiceSimulator::HandleSetBool(const Connection& connection, const std::string& arguments) {
  // Splits at the last blank, since the value is the final word.
  const std::size_t space = arguments.rfind(' ');
  const std::string name = space == std::string::npos ? "" : arguments.substr(0, space);
  const std::string value = space == std::string::npos ? "" : arguments.substr(space + 1);
  if (value != "0" && value != "1") return "ERR Invalid boolean value \"" + value + "\".";
  const std::lock_guard lock(mutex_);
  auto& context = parameters_[connection.contextPath];
  const auto parameter = context.find(name);
  if (parameter == context.end()) return "ERR Unknown parameter \"" + name + "\".";
  if (parameter->second.type != "BOOL") return "ERR The parameter \"" + name + "\" is not a boolean.";
  // Stored in the words that GET returns and IsTrue compares with, not as the 0 or 1 received.
  parameter->second.value = value == "1" ? "True" : "False";
  return "OK";
}

std::string AceServiceSimulator::HandleRawCapture(const Connection& connection, const std::string& path) {
  std::vector<CaptureFile> files;
  {
    // The block ends before StartCapture, which locks the same mutex.
    const std::lock_guard lock(mutex_);
    if (!captureError_.empty()) return "ERR " + captureError_;
    const std::string& context = connection.contextPath;
    if (context != kAD9081Path && context != kAD9986Path) return "ERR Raw captures need an AD9081 or AD9986 context.";
    if (path.empty()) return "ERR No capture path.";
    const bool isComplex = IsTrue(ValueOf(context, "virtual-parameter-iscomplex"));
    std::vector<int> enabled;
    for (int c = 0; c < 4; ++c) {
      if (IsTrue(ValueOf(context, Indexed("virtual-parameter-ch", c, "-isenabled")))) enabled.push_back(c);
    }
    if (enabled.empty()) return "ERR No channel is enabled.";
    // The first enabled channel's sample count holds for all, because the channels share the
    // frames of one file.
    const std::optional<std::string> countText =
        ValueOf(context, Indexed("virtual-parameter-ch", enabled.front(), "-samplecount"));
    const std::optional<long long> count = countText ? ToNumber(*countText) : std::nullopt;
    if (!count || *count < 1 || *count > kMaxCaptureSamples) return "ERR Invalid sample count.";
    std::string bytes;
    // Samples are interleaved by frame: with channels 0 and 1 enabled and complex data the order
    // is I0, Q0, I1, Q1.
    for (int k = 0; k < *count; ++k) {
      for (const int c : enabled) {
        AppendCode(bytes, ToneI(c, k));
        if (isComplex) AppendCode(bytes, ToneQ(c, k));
      }
    }
    files.push_back({path + ".bin", std::move(bytes)});
  }
  return StartCapture(std::move(files));
}

std::string AceServiceSimulator::HandleDataCapture(const Connection& connection, const std::string& arguments) {
  // <count> <timeout> <prefix> <flag>: the prefix may hold blanks.
  const std::size_t first = arguments.find(' ');
  // In "3000 5000 my dir/i16_ 1" the first two blanks end the numbers and the last one starts the
  // flag, leaving "my dir/i16_" as the prefix. With only three words the second blank is also the
  // last, and the request is refused.
  const std::size_t second = first == std::string::npos ? first : arguments.find(' ', first + 1);
  const std::size_t last = arguments.rfind(' ');
  if (second == std::string::npos || last <= second) return "ERR Invalid capture request.";
  const std::optional<long long> count = ToNumber(arguments.substr(0, first));
  const std::optional<long long> timeout = ToNumber(arguments.substr(first + 1, second - first - 1));
  const std::string prefix = arguments.substr(second + 1, last - second - 1);
  if (!count || *count < 1 || *count > kMaxCaptureSamples) return "ERR Invalid sample count.";
  if (!timeout || *timeout < 0) return "ERR Invalid time-out.";
  if (prefix.empty()) return "ERR No capture path.";
  std::vector<CaptureFile> files;
  {
    const std::lock_guard lock(mutex_);
    if (!captureError_.empty()) return "ERR " + captureError_;
    if (connection.contextPath != kADRV9040Path) return "ERR Data captures need the ADRV9040 context.";
    const int bytesPerSample = bytesPerSample_;
    // Queues the description ahead of the samples; files are written in this order, so a reader
    // finds the XML first. Each channel gets its own pair of files.
    const auto add = [&](const std::string& name, int tone, const std::optional<std::string>& rateMHz) {
      const std::optional<double> rate = ToDecimal(rateMHz);
      std::string bytes;
      for (int k = 0; k < *count; ++k) {
        if (bytesPerSample == 8) {
          AppendDouble(bytes, ToneI(tone, k));
          AppendDouble(bytes, ToneQ(tone, k));
        } else {
          AppendCode(bytes, ToneI(tone, k));
          AppendCode(bytes, ToneQ(tone, k));
        }
      }
      // The parameter is in MHz and the description in Hz: 245.76 becomes 245760000. A rate that
      // is missing or unreadable is written as 0.
      files.push_back({prefix + name + "_meta.xml",
                       Description(rate.value_or(0.0) * 1e6, bytesPerSample, static_cast<int>(*count))});
      files.push_back({prefix + name + ".bin", std::move(bytes)});
    };
    for (int c = 0; c < 8; ++c) {
      if (IsTrue(ValueOf(kADRV9040Path, Indexed("virtual-parameter-rx", c, "-runtime-enable")))) {
        add(Indexed("Rx", c, "_(Band_0)"), c,
            ValueOf(kADRV9040Path, "virtual-parameter-rx-output-sample-rate-profile-0-band-0"));
      }
    }
    for (int c = 0; c < 2; ++c) {
      if (IsTrue(ValueOf(kADRV9040Path, Indexed("virtual-parameter-orx", c, "-runtime-enable")))) {
        // Observation receivers use tones 8 and 9, clear of the receivers' tones 0 to 7.
        add(Indexed("ObsRx", c, ""), 8 + c,
            ValueOf(kADRV9040Path, Indexed("virtual-parameter-orx-channel-", c, "-output-sample-frequency")));
      }
    }
    if (files.empty()) return "ERR No channel is enabled.";
  }
  return StartCapture(std::move(files));
}

// Answers at once and leaves the writing for later. The list must not be empty: on the clock path
// the last write is what ends the capture, so with none the pending count would never fall.
std::string AceServiceSimulator::StartCapture(std::vector<CaptureFile> files) {
  const std::lock_guard lock(mutex_);
  if (stopping_) return "ERR The service is stopping.";
  ++capturesPending_;
  std::vector<PieceWrite> writes = SplitCapture(files, captureDelay_, binPieces_, piecePause_);
  if (clock_ != nullptr) {
    const CWPauseClock::TimePoint answered = clock_->Now();
    for (std::size_t w = 0; w < writes.size(); ++w) {
      // Times count from the answer, and only the last write ends the capture. The mutex is held
      // here, so the clock must not run the write inside this call: EndCapture would lock it
      // again.
      clock_->At(answered + writes[w].after, this, [this, write = std::move(writes[w]), last = w + 1 == writes.size()] {
        WritePiece(write);
        if (last) EndCapture();
      });
    }
    return "OK";
  }
  threads_.emplace_back([this, writes = std::move(writes)] {
    std::chrono::milliseconds done{0};
    for (const PieceWrite& write : writes) {
      // The times count from the start, so each wait is the difference from the previous one:
      // writes due at 100, 100 and 150 ms wait 100, 0 and 50. Stopping drops the remaining writes,
      // yet the capture is still ended below.
      if (!Pause(write.after - done)) break;
      done = write.after;
      WritePiece(write);
    }
    EndCapture();
  });
  return "OK";
}

std::vector<AceServiceSimulator::PieceWrite> AceServiceSimulator::SplitCapture(const std::vector<CaptureFile>& files,
                                                                               std::chrono::milliseconds delay,
                                                                               int pieces,
                                                                               std::chrono::milliseconds pause) {
  std::vector<PieceWrite> writes;
  std::chrono::milliseconds after = delay;
  for (const CaptureFile& file : files) {
    const bool isSamples = file.path.ends_with(".bin");
    // Rounded up so that no bytes are left over: 4000 bytes in 3 pieces give 1334, 1334 and 1332.
    // Descriptions are written whole.
    const std::size_t pieceBytes = isSamples ? (file.bytes.size() + pieces - 1) / pieces : file.bytes.size();
    // An empty file is made all the same.
    std::size_t at = 0;
    do {
      // The pause falls between pieces of one file. The next file starts at the time of the last
      // piece, without a pause of its own.
      if (at > 0) after += pause;
      writes.push_back({after, file.path, file.bytes.substr(at, pieceBytes), at == 0});
      at += std::max<std::size_t>(pieceBytes, 1);
    } while (at < file.bytes.size());
  }
  return writes;
}

void AceServiceSimulator::WritePiece(const PieceWrite& write) {
  // The first piece replaces an older file of the same name and later ones append. The stream
  // closes on return, so a reader can see each piece before the next is due.
  std::ofstream out(write.path, std::ios::binary | (write.first ? std::ios::trunc : std::ios::app));
  out.write(write.bytes.data(), static_cast<std::streamsize>(write.bytes.size()));
}

void AceServiceSimulator::EndCapture() {
  {
    const std::lock_guard done(mutex_);
    // Lowered after the last write, so a count of zero means that no write is outstanding.
    --capturesPending_;
  }
  changed_.notify_all();
}

// True when the full time has passed, false as soon as the simulator stops. Finished captures
// signal changed_ too, and the condition sends the thread back to waiting after those.
bool AceServiceSimulator::Pause(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, time, [this] { return stopping_; });
}
