/*
 * Plays an IIO network server inside the test process, on a loopback port, in the text protocol
 * that libiio speaks. One thread accepts connections, and each connection has its own thread,
 * which reads a command line, hands it to Handle and sends the answer. The device list stays as
 * constructed and is read without a lock; attribute values, the command log, the pushes and the
 * failure settings are shared with the test's thread under one mutex. What a client has opened
 * belongs to its connection alone. Tests steer the answers through the setters and afterwards look
 * at what the clients sent.
 */
#include "IIOStandInServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

// A client may write at most this much to an attribute, and read or push at most this much of a
// buffer: larger sizes are refused.
constexpr std::size_t kMaxWriteBytes = 1 << 20;
// 64 MiB, as a long long so that it compares directly with the count from ToNumber.
constexpr long long kMaxBufferBytes = 1 << 26;
constexpr std::size_t kMaxLineBytes = 4096;

// Works character by character, so the ampersand of an entity it has just written is not escaped
// again. Apostrophes can stay, since Xml puts values in double quotes.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Splits at any white space, so a blank line gives an empty list, which Handle skips.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Accepts the text only if all of it is a decimal number that is not negative. "12x" stops after 2
// of 3 characters and is refused; an empty or overflowing text makes std::stoll throw and ends up
// as nullopt too.
std::optional<long long> ToNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used, 10);
    if (used == text.size() && value >= 0) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// True when bit `channel` is set in a mask text of 8-digit hexadecimal words, the last word first.
bool IsMask(const std::string& text) {
  // Checks the form alone: one or more groups of 8 hexadecimal digits. MaskHas depends on it,
  // because it cuts the text into words of 8 and std::stoul throws on a word without a digit.
  return !text.empty() && text.size() % 8 == 0 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The channel is a position in the device's list, not a scan index. In "0000000100000003" channel
// 1 is found in the last word, 00000003, and channel 32 is bit 0 of the word before it; channel 64
// lies beyond both words and counts as not set.
bool MaskHas(const std::string& mask, std::size_t channel) {
  const std::size_t words = mask.size() / 8;
  const std::size_t word = channel / 32;
  if (word >= words) return false;
  const auto bits = static_cast<std::uint32_t>(std::stoul(mask.substr((words - 1 - word) * 8, 8), nullptr, 16));
  return (bits >> (channel % 32)) & 1U;
}

// Bytes a scan element takes in a sample: the storage size of its format ("le:S12/16>>0" takes 2).
std::size_t StorageBytes(const IIOStandInServer::Channel& channel) {
  // std::stoul stops at the first character that is no digit, so "16>>0" reads as 16 bits, 2
  // bytes. A format without a slash counts as 2 bytes.
  const std::size_t slash = channel.format.find('/');
  return slash == std::string::npos ? 2 : std::stoul(channel.format.substr(slash + 1)) / 8;
}

}  // namespace

// One client connection: line and byte reads over the socket, and the buffer it has opened.
class IIOStandInServer::Connection {
 public:
  // Borrows the descriptor: Serve shuts it down and the server's destructor closes it.
  explicit Connection(int fd) : fd_(fd) {}

  // The next line without "\r\n"; nullopt at the end of the connection.
  std::optional<std::string> ReadLine() {
    // Looks into the bytes at hand before receiving more, since one read from the socket may bring
    // several lines, part of a line, or a line with its payload. What follows the newline stays
    // for the next call.
    for (;;) {
      const auto end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      // A client that sends no newline is treated as gone once more than this is pending. The
      // check comes before the receive, so the pending text can exceed the limit by one chunk.
      if (pending_.size() > kMaxLineBytes || !Fill()) return std::nullopt;
    }
  }
  std::optional<std::string> ReadBytes(std::size_t n) {
    // The payload's first bytes may have arrived with the command line, so they are taken from the
    // same store as the lines. For n = 0 this returns an empty string without touching the socket.
    while (pending_.size() < n) {
      if (!Fill()) return std::nullopt;
    }
    std::string bytes = pending_.substr(0, n);
    pending_.erase(0, n);
    return bytes;
  }
  bool Send(const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished client
      // into an error return; otherwise SIGPIPE could end the whole test process.
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool SendInt(long long value) const { return Send(std::to_string(value) + "\n"); }

  std::string openDevice;  // id of the device whose buffer this connection opened
  std::string openMask;
  bool openCyclic = false;
  // Buffer reads answered since the last OPEN; the pattern gets this number, starting at 0.
  int refills = 0;
  // Set by Handle to make Serve stop after the current command.
  bool closed = false;

 private:
  bool Fill() {
    char chunk[65536];
    // Blocks until bytes arrive. An orderly end (0) and an error (-1) both count as the end, and
    // the shutdown in the server's destructor wakes a thread waiting here.
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  int fd_;
  std::string pending_;
};

IIOStandInServer::IIOStandInServer(std::vector<Device> devices, std::string description)
    : devices_(std::move(devices)), description_(std::move(description)) {
  // Values live in a map of their own, under keys such as "iio:device0|OUTPUT
  // altvoltage0|frequency" or "iio:device0|DEBUG|loopback", so a write never alters the device
  // list. Handle builds the same keys from a command's words, so the two forms must stay alike.
  for (const Device& d : devices_) {
    for (const Attr& a : d.attrs) attrValues_[AttrKey(d.id, "", a.name)] = a.value;
    for (const Attr& a : d.debugAttrs) attrValues_[AttrKey(d.id, "DEBUG", a.name)] = a.value;
    for (const Channel& c : d.channels) {
      const std::string qualifier = (c.output ? "OUTPUT " : "INPUT ") + c.id;
      for (const Attr& a : c.attrs) attrValues_[AttrKey(d.id, qualifier, a.name)] = a.value;
    }
  }
  // By default an even scan index delivers the sample number and an odd one its negative: sample 3
  // reads 3 on index 0 and -3 on index 1. A swapped or shifted element therefore shows in the
  // data.
  pattern_ = [](int, int sample, int scanIndex) {
    return static_cast<std::int16_t>(scanIndex % 2 == 0 ? sample : -sample);
  };

  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so servers running side by side do not clash;
  // getsockname below finds out which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  // The steps depend on each other and run from left to right. The first failure skips the rest,
  // so errno still describes it in the exception.
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wakeFds_, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("stand-in IIO server: ") + std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  // Started last, because the loop uses the listening socket and the wake pipe at once.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

IIOStandInServer::~IIOStandInServer() {
  {
    // Flag and shutdown happen under one lock. AcceptLoop checks the flag under the same lock, so
    // a connection is either in the list and shut down here, or refused there.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const int fd : connectionFds_) ::shutdown(fd, SHUT_RDWR);
  }
  // A byte in the pipe ends the poll in AcceptLoop, which would otherwise wait for a client
  // without limit.
  const char wake = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeFds_[1], &wake, 1);
  // The accept thread must be gone before the loop below, since it appends to connectionThreads_.
  // The descriptors are closed after all threads have ended, so none of them can work on a number
  // that was closed and given out again.
  acceptThread_.join();
  for (std::thread& t : connectionThreads_) t.join();
  for (const int fd : connectionFds_) ::close(fd);
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

std::string IIOStandInServer::Address() const { return "127.0.0.1:" + std::to_string(port_); }
std::string IIOStandInServer::Uri() const { return "ip:" + Address(); }

void IIOStandInServer::AcceptLoop() {
  for (;;) {
    // Waits for a client and the wake pipe together, as a blocking accept alone could not be ended
    // by the destructor. The array is rebuilt with revents at 0 each round, so an interrupted poll
    // passes both checks below and starts over.
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    // The pipe is looked at first, so stopping wins over a client that is waiting at the same
    // moment.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Answers go out in several writes; without this each would wait for the client's delayed ACK.
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // From here the connection is entered as a whole or not at all. If the destructor already
    // holds its list, the new socket would miss the shutdown, so it is closed at once.
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    // Neither list shrinks before the destructor runs: a finished connection keeps its descriptor
    // open, so its number is not reused and the later shutdown cannot hit a foreign socket.
    connectionFds_.push_back(fd);
    connectionThreads_.emplace_back([this, fd] { Serve(fd); });
  }
}

void IIOStandInServer::Serve(int fd) {
  Connection connection(fd);
  // Commands of one connection are handled strictly one after another; the loop ends when the
  // client leaves or Handle marks the connection closed.
  while (!connection.closed) {
    const std::optional<std::string> line = connection.ReadLine();
    if (!line) break;
    Handle(connection, *line);
  }
  // The peer is done: a shutdown lets it see the end at once; the descriptor is closed by the destructor.
  ::shutdown(fd, SHUT_RDWR);
}

std::string IIOStandInServer::AttrKey(const std::string& device, const std::string& qualifier,
                                      const std::string& attr) const {
  // Callers may name a device by id or by name and get the same key. An unknown device keeps its
  // text as given. SetAttr and GetAttr call this with the mutex held, so it must not lock.
  const Device* d = FindDevice(device);
  return (d != nullptr ? d->id : device) + "|" + qualifier + "|" + attr;
}

const IIOStandInServer::Device* IIOStandInServer::FindDevice(const std::string& idOrName) const {
  // The first match wins, by id or by name. The pointer leads into devices_ and stays valid
  // because the list does not change.
  for (const Device& d : devices_) {
    if (d.id == idOrName || d.name == idOrName) return &d;
  }
  return nullptr;
}

// Each branch logs its command, answers it and returns. Commands that need no device come first;
// behind the lookup, every branch can rely on a valid device. A blank line is neither logged nor
// answered.
void IIOStandInServer::Handle(Connection& connection, const std::string& line) {
  Command command{line, ""};
  const std::vector<std::string> words = Split(line);
  if (words.empty()) return;
  const std::string& op = words[0];
  // Captures the command by reference, so a branch that fills in command.value before calling it
  // has that value in the log.
  const auto log = [&] {
    const std::lock_guard lock(mutex_);
    commands_.push_back(command);
  };

  if (op == "EXIT") {
    log();
    connection.closed = true;
    return;
  }
  if (op == "PRINT") {
    log();
    const std::string xml = Xml();
    // The length goes ahead on its own line and does not count the newline at the end.
    connection.Send(std::to_string(xml.size()) + "\n" + xml + "\n");
    return;
  }
  if (op == "VERSION") {
    log();
    // The same version and tag as in the context element that Xml writes.
    connection.Send("0.24.0000000\n");
    return;
  }
  if (op == "TIMEOUT" || op == "SETTRIG") {
    log();
    connection.SendInt(0);
    return;
  }
  // The size is checked before the second word is touched. A missing device word and an unknown
  // device get the same -ENODEV.
  const Device* device = words.size() >= 2 ? FindDevice(words[1]) : nullptr;
  if (device == nullptr) {
    log();
    connection.SendInt(-ENODEV);
    return;
  }
  if (op == "GETTRIG") {
    log();
    connection.SendInt(0);
    return;
  }
  // Takes "OPEN", the device, a third word that is not looked at, the mask and an optional
  // "CYCLIC". A text that is no mask falls through to the -EINVAL at the end.
  if (op == "OPEN" && words.size() >= 4 && IsMask(words[3])) {
    log();
    // A refused open leaves the connection's former buffer state as it was.
    if (const int failCode = LockedValue(failOpenCode_)) {
      connection.SendInt(failCode);
      return;
    }
    connection.openDevice = device->id;
    connection.openMask = words[3];
    connection.openCyclic = words.size() >= 5 && words[4] == "CYCLIC";
    connection.refills = 0;
    connection.SendInt(0);
    return;
  }
  if (op == "CLOSE") {
    log();
    // With no open device, the next READBUF on this connection gets -EBADF.
    connection.openDevice.clear();
    connection.SendInt(0);
    return;
  }
  if (op == "READBUF" && words.size() == 3) {
    log();
    const std::optional<long long> bytes = ToNumber(words[2]);
    int failCode = 0;
    int limit = -1;
    // The settings are copied under the lock and used after it is released, so building a long
    // answer does not hold up the test, and the pattern may call the server's own methods without
    // locking twice.
    Pattern pattern;
    {
      const std::lock_guard lock(mutex_);
      failCode = failRefillCode_;
      limit = refillLimit_;
      pattern = pattern_;
    }
    if (connection.openDevice != device->id || !bytes || *bytes > kMaxBufferBytes) {
      connection.SendInt(-EBADF);
      return;
    }
    if (failCode != 0) {
      connection.SendInt(failCode);
      return;
    }
    // Adds up the sizes of the elements that are both scan elements and set in the mask, the same
    // choice that Samples makes.
    std::size_t sampleBytes = 0;
    for (std::size_t i = 0; i < device->channels.size(); ++i) {
      if (device->channels[i].scanIndex >= 0 && MaskHas(connection.openMask, i)) {
        sampleBytes += StorageBytes(device->channels[i]);
      }
    }
    // With two elements of 2 bytes a sample takes 4, so a request for 4000 bytes gives 1000
    // samples. An empty selection gives none, which avoids dividing by zero. A remainder too short
    // for a whole sample is not delivered.
    int samples = sampleBytes == 0 ? 0 : static_cast<int>(static_cast<std::size_t>(*bytes) / sampleBytes);
    // The default of -1 means no limit, while 0 gives an empty delivery.
    if (limit >= 0) samples = std::min(samples, limit);
    // The count goes up after it is passed on, and refused reads do not reach this line, so the
    // pattern sees 0, 1, 2 without gaps.
    const std::string data = Samples(*device, connection.openMask, pattern, connection.refills++, samples);
    connection.Send(std::to_string(data.size()) + "\n" + connection.openMask + "\n");
    connection.Send(data);
    // A short delivery ends with an empty chunk: libiio reads chunks until it has all it asked for.
    if (data.size() < static_cast<std::size_t>(*bytes)) connection.SendInt(0);
    return;
  }
  if (op == "WRITEBUF" && words.size() == 3) {
    const std::optional<long long> bytes = ToNumber(words[2]);
    if (!bytes || *bytes > kMaxBufferBytes) {
      log();
      connection.SendInt(-EINVAL);
      connection.closed = true;
      return;
    }
    // The client sends the samples only after a count that is not an error.
    if (const int failCode = LockedValue(failPushCode_)) {
      log();
      connection.SendInt(failCode);
      return;
    }
    // One push gets two answers: this count invites the samples, and the same count at the end
    // confirms them.
    connection.SendInt(*bytes);
    std::optional<std::string> data = connection.ReadBytes(static_cast<std::size_t>(*bytes));
    if (!data) {
      connection.closed = true;
      return;
    }
    // The log gets only the size; the bytes themselves go to pushes_.
    command.value = std::to_string(data->size()) + " bytes";
    {
      // Log and push are entered together and before the confirmation, so a client that has its
      // answer can count on finding both.
      const std::lock_guard lock(mutex_);
      commands_.push_back(command);
      pushes_.push_back({device->id, connection.openCyclic, std::move(*data)});
    }
    connection.SendInt(*bytes);
    return;
  }
  if ((op == "READ" && words.size() >= 3) || (op == "WRITE" && words.size() >= 4)) {
    // READ <dev> [INPUT|OUTPUT <channel>|DEBUG|BUFFER] <attr>; WRITE adds the byte count.
    const bool write = op == "WRITE";
    // "WRITE iio:device0 OUTPUT altvoltage0 frequency 10" has 6 words, which leaves 2 for the
    // qualifier. "READ iio:device0 ensm_mode" leaves 0 and addresses an attribute of the device
    // itself.
    const std::size_t rest = words.size() - (write ? 4 : 3);  // words between the device and the attribute
    std::string qualifier;
    if (rest == 2 && (words[2] == "INPUT" || words[2] == "OUTPUT")) {
      qualifier = words[2] + " " + words[3];
    } else if (rest == 1 && (words[2] == "DEBUG" || words[2] == "BUFFER")) {
      qualifier = words[2];
    } else if (rest != 0) {
      log();
      connection.SendInt(-EINVAL);
      return;
    }
    const std::string& attr = words[write ? words.size() - 2 : words.size() - 1];
    // Uses the id even if the client gave the device's name, so both forms reach the same value.
    const std::string key = device->id + "|" + qualifier + "|" + attr;
    if (!write) {
      log();
      // Copied out under the lock so that the socket is written without holding it.
      std::optional<std::string> value;
      {
        const std::lock_guard lock(mutex_);
        const auto it = attrValues_.find(key);
        if (it != attrValues_.end()) value = it->second;
      }
      // An unknown attribute is an error, whereas a known one with an empty value is answered with
      // length 0.
      if (!value) {
        connection.SendInt(-ENOENT);
        return;
      }
      connection.Send(std::to_string(value->size()) + "\n" + *value + "\n");
      return;
    }
    const std::optional<long long> bytes = ToNumber(words.back());
    // The value follows its command line without waiting for an answer. Without a usable count its
    // bytes could not be told from the next command, so the connection is ended.
    if (!bytes || static_cast<std::size_t>(*bytes) > kMaxWriteBytes) {
      log();
      connection.SendInt(-EINVAL);
      connection.closed = true;
      return;
    }
    const std::optional<std::string> data = connection.ReadBytes(static_cast<std::size_t>(*bytes));
    if (!data) {
      connection.closed = true;
      return;
    }
    // Zero bytes at the end are dropped, so the log and later reads hold the bare text. The answer
    // still counts everything received: "fdd" with its terminator is stored as 3 characters and
    // answered with 4.
    std::string value = *data;
    while (!value.empty() && value.back() == '\0') value.pop_back();
    command.value = value;
    bool known = false;
    {
      const std::lock_guard lock(mutex_);
      const auto it = attrValues_.find(key);
      // A write changes attributes that exist but creates none. The refused command is logged all
      // the same.
      known = it != attrValues_.end();
      if (known) it->second = value;
      commands_.push_back(command);
    }
    connection.SendInt(known ? *bytes : -ENOENT);
    return;
  }
  // Reached when the device is known but the command is not, or has the wrong words.
  log();
  connection.SendInt(-EINVAL);
}

// Lays the samples out one after another, each with its selected elements in the order of the
// channel list. With the default pattern, sample 5 of the indices 0 and 1 in 16-bit storage
// becomes 05 00 FB FF.
std::string IIOStandInServer::Samples(const Device& device, const std::string& mask, const Pattern& pattern,
                                      int refill, int samples) {
  struct Element {
    int scanIndex;
    std::size_t bytes;
  };
  std::vector<Element> elements;
  std::size_t sampleBytes = 0;
  for (std::size_t i = 0; i < device.channels.size(); ++i) {
    const Channel& c = device.channels[i];
    if (c.scanIndex < 0 || !MaskHas(mask, i)) continue;
    elements.push_back({c.scanIndex, StorageBytes(c)});
    sampleBytes += StorageBytes(c);
  }
  // Sized once for all samples, so the pointer below runs through it exactly to the end. No
  // samples or no elements give an empty string.
  std::string data(static_cast<std::size_t>(samples) * sampleBytes, '\0');
  char* out = data.data();
  for (int s = 0; s < samples; ++s) {
    for (const Element& e : elements) {
      // Little-endian, sign-extended to the element's storage size.
      auto code = static_cast<std::uint64_t>(static_cast<std::int64_t>(pattern(refill, s, e.scanIndex)));
      // The widening to 64 bits has filled the upper bits with the sign, so a wider element stays
      // correct: -5 in 4 bytes is FB FF FF FF.
      for (std::size_t byte = 0; byte < e.bytes; ++byte, code >>= 8) *out++ = static_cast<char>(code & 0xFF);
    }
  }
  return data;
}

// Describes the structure without any values, so clients fetch those with READ and see what was
// written last. It reads only the fixed device list and needs no lock.
std::string IIOStandInServer::Xml() const {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<!DOCTYPE context ["
         "<!ELEMENT context (device | context-attribute)*>"
         "<!ELEMENT context-attribute EMPTY>"
         "<!ELEMENT device (channel | attribute | debug-attribute | buffer-attribute)*>"
         "<!ELEMENT channel (scan-element?, attribute*)>"
         "<!ELEMENT attribute EMPTY>"
         "<!ELEMENT scan-element EMPTY>"
         "<!ELEMENT debug-attribute EMPTY>"
         "<!ELEMENT buffer-attribute EMPTY>"
         "<!ATTLIST context name CDATA #REQUIRED version-major CDATA #REQUIRED "
         "version-minor CDATA #REQUIRED version-git CDATA #REQUIRED description CDATA #IMPLIED>"
         "<!ATTLIST context-attribute name CDATA #REQUIRED value CDATA #REQUIRED>"
         "<!ATTLIST device id CDATA #REQUIRED name CDATA #IMPLIED label CDATA #IMPLIED>"
         "<!ATTLIST channel id CDATA #REQUIRED type (input|output) #REQUIRED name CDATA #IMPLIED>"
         "<!ATTLIST scan-element index CDATA #REQUIRED format CDATA #REQUIRED scale CDATA #IMPLIED>"
         "<!ATTLIST attribute name CDATA #REQUIRED filename CDATA #IMPLIED value CDATA #IMPLIED>"
         "<!ATTLIST debug-attribute name CDATA #REQUIRED value CDATA #IMPLIED>"
         "<!ATTLIST buffer-attribute name CDATA #REQUIRED value CDATA #IMPLIED>"
         "]>";
  xml << "<context name=\"network\" version-major=\"0\" version-minor=\"24\" version-git=\"0000000\" "
         "description=\""
      << Escape(description_) << "\">";
  for (const Device& d : devices_) {
    xml << "<device id=\"" << Escape(d.id) << "\"";
    // An empty name is left out altogether, so the client sees a device without a name and not one
    // with an empty name.
    if (!d.name.empty()) xml << " name=\"" << Escape(d.name) << "\"";
    xml << ">";
    for (const Channel& c : d.channels) {
      xml << "<channel id=\"" << Escape(c.id) << "\"";
      if (!c.name.empty()) xml << " name=\"" << Escape(c.name) << "\"";
      xml << " type=\"" << (c.output ? "output" : "input") << "\">";
      // The scan element has to come before the attributes, as the document type above demands for
      // a channel.
      if (c.scanIndex >= 0) {
        xml << "<scan-element index=\"" << c.scanIndex << "\" format=\"" << Escape(c.format) << "\"";
        if (!c.scale.empty()) xml << " scale=\"" << Escape(c.scale) << "\"";
        xml << " />";
      }
      for (const Attr& a : c.attrs) xml << "<attribute name=\"" << Escape(a.name) << "\" />";
      xml << "</channel>";
    }
    for (const Attr& a : d.attrs) xml << "<attribute name=\"" << Escape(a.name) << "\" />";
    for (const Attr& a : d.debugAttrs) xml << "<debug-attribute name=\"" << Escape(a.name) << "\" />";
    xml << "</device>";
  }
  xml << "</context>";
  return xml.str();
}

// Applies from the next READBUF on. The pattern runs on a connection's thread, so whatever it
// captures must stay alive and bear use from there.
void IIOStandInServer::SetPattern(Pattern pattern) {
  const std::lock_guard lock(mutex_);
  pattern_ = std::move(pattern);
}

// The code goes to the client unchanged, so it must be negative to be taken for an error. It stays
// in force until it is set to 0.
void IIOStandInServer::FailRefills(int negativeCode) {
  const std::lock_guard lock(mutex_);
  failRefillCode_ = negativeCode;
}

// Counts samples, not bytes; a negative number lifts the limit.
void IIOStandInServer::LimitRefills(int samples) {
  const std::lock_guard lock(mutex_);
  refillLimit_ = samples;
}

// The push is refused before the client sends its samples, so nothing is added to the pushes.
void IIOStandInServer::FailPushes(int negativeCode) {
  const std::lock_guard lock(mutex_);
  failPushCode_ = negativeCode;
}

void IIOStandInServer::FailOpens(int negativeCode) {
  const std::lock_guard lock(mutex_);
  failOpenCode_ = negativeCode;
}

// Takes the field by reference so that it is read under the lock and not at the call. The caller
// must not hold the mutex already.
int IIOStandInServer::LockedValue(const int& field) const {
  const std::lock_guard lock(mutex_);
  return field;
}

void IIOStandInServer::SetAttr(const std::string& device, const std::string& channelId, bool output,
                               const std::string& attr, const std::string& value) {
  // An empty channel id means an attribute of the device itself, and output is then ignored.
  const std::string qualifier = channelId.empty() ? "" : (output ? "OUTPUT " : "INPUT ") + channelId;
  const std::lock_guard lock(mutex_);
  // Unlike a client's WRITE, this also creates an attribute that did not exist.
  attrValues_[AttrKey(device, qualifier, attr)] = value;
}

std::string IIOStandInServer::GetAttr(const std::string& device, const std::string& channelId, bool output,
                                      const std::string& attr) const {
  const std::string qualifier = channelId.empty() ? "" : (output ? "OUTPUT " : "INPUT ") + channelId;
  const std::lock_guard lock(mutex_);
  const auto it = attrValues_.find(AttrKey(device, qualifier, attr));
  // An unknown attribute and one with an empty value both come back as an empty string.
  return it == attrValues_.end() ? std::string() : it->second;
}

std::vector<IIOStandInServer::Command> IIOStandInServer::Commands() const {
  // Returns a copy, so a test can walk through it while connections go on logging.
  const std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::string> IIOStandInServer::Writes() const {
  std::vector<std::string> writes;
  for (const Command& c : Commands()) {
    // The blank in the prefix keeps WRITEBUF out.
    if (c.line.rfind("WRITE ", 0) != 0) continue;
    // Cuts off the command word and the byte count at the end: "WRITE iio:device0 ensm_mode 4"
    // with the value "fdd" becomes "iio:device0 ensm_mode = fdd".
    const std::string target = c.line.substr(6, c.line.rfind(' ') - 6);
    writes.push_back(target + " = " + c.value);
  }
  return writes;
}

std::vector<std::string> IIOStandInServer::Lines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const Command& c : Commands()) {
    // An empty prefix matches every line.
    if (c.line.compare(0, prefix.size(), prefix) == 0) lines.push_back(c.line);
  }
  return lines;
}

std::vector<IIOStandInServer::Push> IIOStandInServer::Pushes() const {
  const std::lock_guard lock(mutex_);
  return pushes_;
}

void IIOStandInServer::ClearCommands() {
  // Forgets what clients have sent, while attribute values and failure settings stay as they are.
  const std::lock_guard lock(mutex_);
  commands_.clear();
  pushes_.clear();
}
