#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the network server of an IIO board: it speaks the text protocol of libiio 0.24's iiod
// (PRINT, VERSION, TIMEOUT, GETTRIG, READ and WRITE of device, channel, debug and buffer attributes,
// OPEN, READBUF, WRITEBUF, CLOSE, EXIT) on 127.0.0.1 and an ephemeral port, one thread per connection,
// so that the real libiio and its tools can talk to it. Attributes hold the values last written;
// buffers deliver a scriptable pattern of 16-bit codes; every command received is logged.
class IIOStandInServer {
 public:
  struct Attr {
    std::string name;
    std::string value;
  };
  struct Channel {
    std::string id;          // "voltage0"
    std::string name;        // "" or a label such as "RX_LO"
    bool output = false;
    int scanIndex = -1;      // index in the sample of a buffer; -1: not a scan element
    std::string format;      // scan elements: libiio's format text, e.g. "le:S12/16>>0"
    std::vector<Attr> attrs;
  };
  struct Device {
    std::string id;          // "iio:device0"
    std::string name;        // "ad9361-phy"
    std::vector<Channel> channels;  // scan elements first, in the order of their index
    std::vector<Attr> attrs;
    std::vector<Attr> debugAttrs;
  };
  // One command as received: its line without the line end, and for writes the bytes written
  // (trailing zero bytes dropped).
  struct Command {
    std::string line;
    std::string value;
  };
  // The 16-bit code of one scan element at one sample of one refill (refills count from 0 per buffer).
  using Pattern = std::function<std::int16_t(int refill, int sample, int scanIndex)>;

  // Listens on 127.0.0.1 and an ephemeral port at once.
  IIOStandInServer(std::vector<Device> devices, std::string description);
  // Closes every connection and joins every thread.
  ~IIOStandInServer();
  IIOStandInServer(const IIOStandInServer&) = delete;
  IIOStandInServer& operator=(const IIOStandInServer&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  // "127.0.0.1:<port>", the host text of libiio's network backend.
  [[nodiscard]] std::string Address() const;
  // "ip:127.0.0.1:<port>", the libiio context URI.
  [[nodiscard]] std::string Uri() const;
  // The context description as libiio receives it with PRINT.
  [[nodiscard]] std::string Xml() const;

  void SetPattern(Pattern pattern);
  // Answers every READBUF with this negative error code.
  void FailRefills(int negativeCode);
  // Delivers at most this many samples for each READBUF.
  void LimitRefills(int samples);
  // Value of a device attribute, or of a channel attribute (channelId non-empty, output selects the
  // direction); device by name or id.
  void SetAttr(const std::string& device, const std::string& channelId, bool output, const std::string& attr,
               const std::string& value);
  [[nodiscard]] std::string GetAttr(const std::string& device, const std::string& channelId, bool output,
                                    const std::string& attr) const;

  [[nodiscard]] std::vector<Command> Commands() const;
  // Lines of the commands received that start with prefix, in order.
  [[nodiscard]] std::vector<std::string> Lines(const std::string& prefix) const;
  void ClearCommands();

 private:
  class Connection;

  void AcceptLoop();
  void Serve(int fd);
  // The answer to one command line; may read further bytes (WRITE, WRITEBUF) through connection.
  void Handle(Connection& connection, const std::string& line);
  [[nodiscard]] const Device* FindDevice(const std::string& idOrName) const;
  [[nodiscard]] std::string AttrKey(const std::string& device, const std::string& qualifier,
                                    const std::string& attr) const;
  // The little-endian codes of the scan elements that mask enables, sample after sample.
  static std::string Samples(const Device& device, const std::string& mask, const Pattern& pattern, int refill,
                             int samples);

  const std::vector<Device> devices_;
  const std::string description_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};  // written once to stop the accept loop
  int port_ = 0;

  mutable std::mutex mutex_;  // guards everything below and the connection list
  std::map<std::string, std::string> attrValues_;  // "<device id>|<qualifier>|<attr>"
  std::vector<Command> commands_;
  Pattern pattern_;
  int failRefillCode_ = 0;
  int refillLimit_ = -1;
  std::vector<int> connectionFds_;
  std::vector<std::thread> connectionThreads_;
  bool stopping_ = false;

  std::thread acceptThread_;
};

// An FMCOMMS3-like AD9361 board: "ad9361-phy" with its receive and transmit channels and local
// oscillators, the ADC "cf-ad9361-lpc" with four 12-bit scan elements and the DAC
// "cf-ad9361-dds-core-lpc"; every attribute the board set-up writes is declared.
std::vector<IIOStandInServer::Device> MakeAD9361Board();
