#pragma once

#include <cstdint>
#include <memory>
#include <string>

#define EVALLINK_API __attribute__((visibility("default")))

class EvalLinkImpl;

// The receiver's bridge to the ACE evaluation software: a small native class in front of ACE's
// remote-control service, reached over TCP with a text line protocol. Every operation reports a
// failure as false and keeps its message as the error text, which GetErrorString hands out; a later
// success leaves that text in place. Narrow texts are UTF-8, wide texts one wchar_t per character.
// One object serves one thread; only the static version query may be called from anywhere.
class EVALLINK_API EvalLink {
 public:
  // The port of ACE's remote-control service.
  static constexpr int kDefaultPort = 2357;
  // Time-out of the connection and of every send and receive.
  static constexpr int kTimeoutMs = 1000;

  // Not connected, no error text, no client manager; a failure to set up leaves an error text and
  // makes every later call fail. timeoutMs replaces kTimeoutMs (tests against a service on a loaded
  // machine lengthen it).
  explicit EvalLink(int timeoutMs = kTimeoutMs);
  // Ends the session, if any.
  ~EvalLink();
  EvalLink(const EvalLink&) = delete;
  EvalLink& operator=(const EvalLink&) = delete;

  // Creates the client manager that Connect needs.
  bool Create();
  // Connects to the service on this computer on the port. The connected flag is cleared first and set
  // only by success; a session of an earlier Connect ends either way.
  bool Connect(int port);
  // Connects to the service on host (a name or an address, optionally "host:port", whose port then
  // replaces the argument). A null or empty host fails without an error text.
  bool Connect(int port, const char* host);
  // The flag of the last Connect; it does not tell whether the link still works.
  [[nodiscard]] bool IsConnected() const { return connected_; }

  // Selects the board whose parameters the following reads address, such as
  // "\System\Subsystem_1\AD9081-FMCA-EBZ\AD9081".
  bool SetContextPath(const char* path);
  // Typed parameter reads: value is written only when the service's text parses completely. Booleans
  // are "true" or "false" in any case, numbers are decimal in the C locale; white space around a value
  // is allowed. A byte is 0 to 255, an int and a big int 32-bit signed, a decimal finite.
  bool GetBoolParameter(const char* name, bool& value);
  bool GetByteParameter(const char* name, std::uint8_t& value);
  bool GetIntParameter(const char* name, int& value);
  bool GetBigIntParameter(const char* name, std::int32_t& value);
  bool GetDecimalParameter(const char* name, double& value);
  // Writes a boolean parameter; a failure is seen only through GetErrorString.
  void SetBoolParameter(const char* name, bool value);

  // Asks for a raw capture into path (the service adds ".bin") and returns without waiting for it.
  bool AsyncRawCaptureToFile(const wchar_t* path);
  // Asks for a capture of count samples per enabled channel into files whose names start with path,
  // allowing the service timeoutMs for it.
  bool DataCaptureToFile(const wchar_t* path, int count, int timeoutMs);

  // Copies the error text with its terminator into buffer, cut to length - 1 characters when longer.
  // False (and an empty buffer) when there is no error text; false for a null buffer or length <= 0.
  bool GetErrorString(wchar_t* buffer, int length) const;
  // Copies the version of the ACE client interface this bridge speaks, cut like the error text.
  static bool GetACEVersionString(wchar_t* buffer, int length);

 private:
  // Runs call, which returns its result or throws; any failure becomes the error text and false.
  template <typename Call>
  bool Guarded(Call&& call);
  void SetErrorText(const std::string& message);
  // Reads a parameter's text and keeps it in value when parse accepts it.
  // type is the protocol's word for it, kind what a valid text holds, for the error text.
  template <typename T, typename Parse>
  bool GetParameter(const char* type, const char* kind, const char* name, T& value, Parse&& parse);

  bool connected_ = false;
  // The client manager and the session with the service; absent only when the constructor failed.
  std::unique_ptr<EvalLinkImpl> impl_;
  std::wstring errorText_;
};
