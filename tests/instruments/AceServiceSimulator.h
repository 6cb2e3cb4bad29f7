#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScheduledClock.h"
#include "platform/CWSocket.h"
#include "platform/CWWakeEvent.h"

// A simulator of ACE's remote-control service for tests (in-process, or as the program
// ace_service_simulator): it speaks the bridge's line protocol (one
// request line, one reply line "OK [text]" or "ERR <message>") on 127.0.0.1 and an ephemeral port, one
// thread per connection, and logs every request line. It answers parameter reads and writes of the
// three ACE boards under their context paths, and writes captures in ACE's formats:
// - RAWCAPTURE <p> (AD9081, AD9986): <p>.bin, 16-bit little-endian codes of the enabled channels
//   interleaved in channel order, I then Q (I only for real data), samplecount samples of the first
//   enabled channel;
// - DATACAPTURE <count> <timeout> <prefix> <flag> (ADRV9040): for each enabled receiver channel c
//   "<prefix>Rx<c>_(Band_0).bin" with "..._meta.xml", for each enabled observation channel
//   "<prefix>ObsRx<c>.bin" with "..._meta.xml"; complex, count samples, 2 or 8 bytes per value.
// Every channel carries the tone of Tone(). Captures are answered at once and written afterwards (the
// description first, then the samples), after the capture delay: on a thread of their own in real time,
// or, on a test clock, by the pause of that clock that reaches each write's time.
class AceServiceSimulator {
 public:
  static constexpr char kAD9081BoardPath[] = "\\System\\Subsystem_1\\AD9081-FMCA-EBZ";
  static constexpr char kAD9081Path[] = "\\System\\Subsystem_1\\AD9081-FMCA-EBZ\\AD9081";
  static constexpr char kAD9986BoardPath[] = "\\System\\Subsystem_1\\AD9986-FMCB-EBZ";
  static constexpr char kAD9986Path[] = "\\System\\Subsystem_1\\AD9986-FMCB-EBZ\\AD9986";
  static constexpr char kADRV9040Path[] = "\\System\\Subsystem_1\\ADRV9040 Board\\ADRV9040";
  // The longest request line with its LF; a longer one is answered with ERR and ends the connection.
  static constexpr std::size_t kMaxLineBytes = 65536;
  // Most samples per channel that one capture writes.
  static constexpr int kMaxCaptureSamples = 1 << 22;
  // Peak of every tone, as a fraction of full scale.
  static constexpr double kToneAmplitude = 0.5;
  // The bridge time-out of the tests' links to the simulator: its thread answers at once, but a loaded
  // machine may keep it from running for longer than the bridge's own second.
  static constexpr int kPatientLinkTimeoutMs = 30000;

  // How connections are served.
  enum class Mode {
    Answer,        // one reply per request
    Refuse,        // every connection is closed as soon as it is accepted
    Silent,        // requests are read and logged, never answered
    EndlessReply,  // a request is answered with a line that never ends
  };

  // Listens at once on the port (0: a free one), with the three boards' parameters (see the .cpp for
  // their values).
  explicit AceServiceSimulator(std::uint16_t port = 0);
  // As above; captures are written on clock's time, which must outlive the simulator.
  explicit AceServiceSimulator(ScheduledClock& clock, std::uint16_t port = 0);
  // Closes every connection and joins every thread; captures still waiting are dropped.
  ~AceServiceSimulator();
  AceServiceSimulator(const AceServiceSimulator&) = delete;
  AceServiceSimulator& operator=(const AceServiceSimulator&) = delete;

  [[nodiscard]] int Port() const { return port_; }
  // "127.0.0.1:<port>", a host text that carries the port.
  [[nodiscard]] std::string Host() const;

  void SetMode(Mode mode);
  // The text a read of name under contextPath answers; a new name is readable as any type.
  void SetParameter(const std::string& contextPath, const std::string& name, const std::string& value);
  // A read of name under contextPath answers "ERR <message>".
  void SetParameterError(const std::string& contextPath, const std::string& name, const std::string& message);
  // The value of a parameter (as SETBOOL left it); none for an unknown name.
  [[nodiscard]] std::optional<std::string> GetParameter(const std::string& contextPath, const std::string& name) const;
  // Non-empty: every capture request is answered "ERR <message>" and writes nothing.
  void SetCaptureError(const std::string& message);
  // Time between a capture's answer and its first file.
  void SetCaptureDelay(std::chrono::milliseconds delay);
  // The sample file is written in this many pieces with the pause between them.
  void SetBinPieces(int pieces, std::chrono::milliseconds pause);
  // Bytes per value of DATACAPTURE files: 2 (16-bit codes) or 8 (doubles of full scale 1).
  void SetBytesPerSample(int bytes);
  // Waits until every capture asked for so far is written; false after the time-out.
  [[nodiscard]] bool WaitForCaptures(std::chrono::milliseconds timeout);

  // Request lines received, in order, and those that start with prefix.
  [[nodiscard]] std::vector<std::string> Lines(const std::string& prefix = "") const;
  void ClearLines();

  // Sample k of the tone of a channel: frequency (tone + 1) / 32 cycles per sample, phase 0, peak
  // kToneAmplitude. Receiver channel c and the AD9081/AD9986 channel c carry tone c, observation
  // channel c tone 8 + c.
  [[nodiscard]] static double ToneI(int tone, int k);
  [[nodiscard]] static double ToneQ(int tone, int k);
  // A tone value as the 16-bit code that stands for it (full scale 32767).
  [[nodiscard]] static std::int16_t ToneCode(double value);

 private:
  struct Parameter {
    std::string type;  // BOOL, BYTE, INT, BIGINT or DECIMAL; empty: any
    std::string value;
    std::optional<std::string> error;
  };
  struct Connection {
    std::string contextPath;
  };
  // One file of a capture, complete.
  struct CaptureFile {
    std::string path;
    std::string bytes;
  };
  // One write of a capture: the next piece of a file, this long after the capture's answer.
  struct PieceWrite {
    std::chrono::milliseconds after;
    std::string path;
    std::string bytes;
    bool first = false;  // the file's first piece, which makes the file anew
  };

  AceServiceSimulator(ScheduledClock* clock, std::uint16_t port);

  void Declare(const std::string& contextPath, const std::string& name, const std::string& type,
               const std::string& value);
  void AcceptLoop();
  void Serve(CWSocket socket);
  // The reply line (without LF) to one request.
  std::string Handle(Connection& connection, const std::string& line);
  std::string HandleGet(const Connection& connection, const std::string& arguments);
  std::string HandleSetBool(const Connection& connection, const std::string& arguments);
  std::string HandleRawCapture(const Connection& connection, const std::string& path);
  std::string HandleDataCapture(const Connection& connection, const std::string& arguments);
  // The parameter under the connection's context, or null; the caller holds the lock.
  [[nodiscard]] const Parameter* Find(const std::string& contextPath, const std::string& name) const;
  // The value of a parameter the capture needs, or none; the caller holds the lock.
  [[nodiscard]] std::optional<std::string> ValueOf(const std::string& contextPath, const std::string& name) const;
  // Answers "OK" and writes files after the delay, on a thread of its own or on the clock's time.
  std::string StartCapture(std::vector<CaptureFile> files);
  // The writes of a capture's files: the first after delay, the samples in pieces with pause between.
  static std::vector<PieceWrite> SplitCapture(const std::vector<CaptureFile>& files, std::chrono::milliseconds delay,
                                              int pieces, std::chrono::milliseconds pause);
  static void WritePiece(const PieceWrite& write);
  void EndCapture();
  // Waits for the time unless the simulator stops first; false when it stops.
  bool Pause(std::chrono::milliseconds time);
  void SendEndlessLine(CWSocket& socket);

  ScheduledClock* const clock_;  // null: real time
  CWSocket listener_;
  CWWakeEvent wake_;
  int port_ = 0;

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  std::map<std::string, std::map<std::string, Parameter>> parameters_;  // by context path, then name
  std::vector<std::string> lines_;
  Mode mode_ = Mode::Answer;
  std::string captureError_;
  std::chrono::milliseconds captureDelay_{0};
  int binPieces_ = 1;
  std::chrono::milliseconds piecePause_{0};
  int bytesPerSample_ = 2;
  int capturesPending_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;

  std::thread acceptThread_;
};
