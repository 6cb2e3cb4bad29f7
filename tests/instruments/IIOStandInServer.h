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
// buffers deliver a scriptable pattern of 16-bit codes and keep what is pushed to them; every command
// received is logged. Refills, pushes and buffer openings can be made to fail.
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
    std::string scale;       // scan elements: the scale libiio reports with the format; "" for none
  };
  struct Device {
    std::string id;          // "iio:device0"
    std::string name;        // "ad9361-phy"; "" for a device without name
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
  // One WRITEBUF: the device, whether its buffer was opened cyclic, and the bytes pushed.
  struct Push {
    std::string device;
    bool cyclic = false;
    std::string bytes;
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
  // Answers every WRITEBUF with this negative error code, before its samples are sent, so that nothing
  // is pushed; 0 takes pushes again.
  void FailPushes(int negativeCode);
  // Answers every OPEN with this negative error code, so that no buffer is made; 0 opens again.
  void FailOpens(int negativeCode);
  // Value of a device attribute, or of a channel attribute (channelId non-empty, output selects the
  // direction); device by name or id.
  void SetAttr(const std::string& device, const std::string& channelId, bool output, const std::string& attr,
               const std::string& value);
  [[nodiscard]] std::string GetAttr(const std::string& device, const std::string& channelId, bool output,
                                    const std::string& attr) const;

  [[nodiscard]] std::vector<Command> Commands() const;
  // The buffers pushed, in order.
  [[nodiscard]] std::vector<Push> Pushes() const;
  // The attribute writes received, in order, as "<device id> [<qualifier>] <attribute> = <value>".
  [[nodiscard]] std::vector<std::string> Writes() const;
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
  // A field of this server, read under its lock.
  [[nodiscard]] int LockedValue(const int& field) const;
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
  std::vector<Push> pushes_;
  Pattern pattern_;
  int failRefillCode_ = 0;
  int refillLimit_ = -1;
  int failPushCode_ = 0;
  int failOpenCode_ = 0;
  std::vector<int> connectionFds_;
  std::vector<std::thread> connectionThreads_;
  bool stopping_ = false;

  std::thread acceptThread_;
};

// Boards of each family, as the transceiver finds them: every device, channel, attribute and debug
// attribute that its board set-up writes is declared (libiio drops writes to undeclared attributes),
// and the receive scan elements carry their formats and, for the real-valued ADCs, a scale.
// Device ids count from "iio:device0" in the order the devices are listed below.

// An FMCOMMS3-like AD9361 board: "ad9361-phy" with its receive and transmit channels and local
// oscillators, the ADC "cf-ad9361-lpc" with four 12-bit scan elements and the DAC
// "cf-ad9361-dds-core-lpc".
std::vector<IIOStandInServer::Device> MakeAD9361Board();
// "ad9371-phy", "axi-ad9371-rx-hpc", "axi-ad9371-tx-hpc".
std::vector<IIOStandInServer::Device> MakeAD9371Board();
// "adrv9009-phy", "axi-adrv9009-rx-hpc", "axi-adrv9009-tx-hpc".
std::vector<IIOStandInServer::Device> MakeADRV9009Board();
// "adrv9002-phy", the two receive and the two transmit devices; BytePipe numbers its local
// oscillators' attributes ("RX1_LO_frequency"), the ADRV9002 calls each "frequency".
std::vector<IIOStandInServer::Device> MakeADRV9002Board(bool bytePipe);
// "axi-ad9081-rx-hpc" with four I/Q receive channels and the NCO channels of both directions,
// "axi-ad9081-tx-hpc" with four I/Q transmit channels and 16 DDS tones; serves the AD9082 too.
std::vector<IIOStandInServer::Device> MakeAD908xBoard();
// "axi-ad9680-hpc" with two real 14-bit ADC channels of scale 0.030518, "axi-ad9144-hpc".
std::vector<IIOStandInServer::Device> MakeFMCDAQ2Board();
// "cf-ad9467-core-lpc" with one real ADC channel of scale 0.038147.
std::vector<IIOStandInServer::Device> MakeAD9467Board();
// "axi-ad9625-hpc" (one real ADC channel of scale 0.233887), "axi-ad9162-hpc", "hmc1119", "adl5240".
std::vector<IIOStandInServer::Device> MakeFMCOMMS11Board();
// "axi-ad9172-hpc", a DAC with its DDS tones and channel NCO on "voltage6".
std::vector<IIOStandInServer::Device> MakeAD9172Board();
