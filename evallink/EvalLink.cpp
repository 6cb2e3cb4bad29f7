/*
 * Turns the exceptions of EvalLinkImpl into false and a stored error text. Each operation builds a
 * request line and runs it through Guarded; the typed reads share GetParameter, which also parses
 * the reply. Create has to succeed before Connect, and Connect before a request, because the
 * implementation throws otherwise. The two string getters bypass Guarded and only copy text into
 * the caller's buffer.
 */
#include "evallink/EvalLink.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "evallink/EvalLinkImpl.h"
#include "evallink/EvalLinkValues.h"
#include "platform/TextConversion.h"

namespace {

// The version of ACE's remote-control client interface whose operations this bridge offers.
constexpr std::wstring_view kACEVersion = L"1.27.3250.1427";
// A parameter's text quoted in an error keeps at most this many bytes.
constexpr std::size_t kMaxQuotedBytes = 64;
constexpr char kOutOfMemory[] = "Out of memory.";

// Copies text into a buffer of length > 0 characters, cut to fit with its terminator.
bool CopyText(std::wstring_view text, wchar_t* buffer, int length) {
  // One character is kept for the terminator: 10 characters into a length of 4 give a count of 3,
  // and buffer[3] takes the zero. A length of 0 would wrap around to a huge count, so both callers
  // refuse it first.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(length) - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = L'\0';
  return true;
}

// Used while a request is being put together inside a guarded call, so a null pointer ends as an
// error text before anything is sent.
template <typename Text>
const Text* Required(const Text* text, const char* what) {
  if (text == nullptr) throw std::runtime_error(std::string("Null pointer to ") + what + ".");
  return text;
}

std::string ValueFailure(const std::string& text, const char* name, const char* kind) {
  // The dots appear only after a cut: 64 bytes are quoted whole, 65 give the first 64 and "...".
  std::string quoted = text.substr(0, kMaxQuotedBytes);
  if (quoted.size() < text.size()) quoted += "...";
  return "The value \"" + quoted + "\" of the ACE parameter \"" + name + "\" is not " + kind + ".";
}

}  // namespace

EvalLink::EvalLink(int timeoutMs) {
  try {
    impl_ = std::make_unique<EvalLinkImpl>(std::chrono::milliseconds(timeoutMs));
  } catch (const std::bad_alloc&) {
    // impl_ stays null here, and Guarded checks for that before each call.
    SetErrorText(kOutOfMemory);
  }
}

// Defined here because unique_ptr needs the complete EvalLinkImpl to delete it, and the header
// only declares that class.
EvalLink::~EvalLink() = default;

template <typename Call>
bool EvalLink::Guarded(Call&& call) {
  try {
    // Thrown inside the try, so a missing implementation takes the same path to the error text as
    // a failing call.
    if (!impl_) throw std::runtime_error("The ACE client could not be set up.");
    call();
    return true;
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler must stand first to give this
    // fixed message.
    SetErrorText(kOutOfMemory);
  } catch (const std::exception& e) {
    SetErrorText(e.what());
  }
  return false;
}

void EvalLink::SetErrorText(const std::string& message) { errorText_ = MultiByteToWide(message); }

bool EvalLink::Create() {
  return Guarded([&] { impl_->CreateManager(); });
}

bool EvalLink::Connect(int port) {
  connected_ = false;
  return Guarded([&] {
    impl_->Connect("127.0.0.1", port);
    connected_ = true;
  });
}

bool EvalLink::Connect(int port, const char* host) {
  connected_ = false;
  if (host == nullptr || *host == '\0') {
    // The session is ended here because impl_->Connect, which otherwise closes the old one, is not
    // reached without a host.
    if (impl_) impl_->Disconnect();
    return false;
  }
  return Guarded([&] {
    impl_->Connect(host, port);
    connected_ = true;
  });
}

bool EvalLink::SetContextPath(const char* path) {
  return Guarded([&] { impl_->Request(std::string("CONTEXT ") + Required(path, "context path")); });
}

// parse returns an empty optional for a text it refuses, and value then keeps what it held. A byte
// parameter X sends "GET BYTE X"; the reply "300" fails as not "a whole number from 0 to 255".
template <typename T, typename Parse>
bool EvalLink::GetParameter(const char* type, const char* kind, const char* name, T& value, Parse&& parse) {
  return Guarded([&] {
    const std::string text = impl_->Request(std::string("GET ") + type + " " + Required(name, "parameter name"));
    const std::optional<T> parsed = parse(text);
    if (!parsed) throw std::runtime_error(ValueFailure(text, name, kind));
    value = *parsed;
  });
}

bool EvalLink::GetBoolParameter(const char* name, bool& value) {
  return GetParameter("BOOL", "true or false", name, value, EvalLinkValues::ParseBool);
}

bool EvalLink::GetByteParameter(const char* name, std::uint8_t& value) {
  return GetParameter("BYTE", "a whole number from 0 to 255", name, value, EvalLinkValues::ParseByte);
}

bool EvalLink::GetIntParameter(const char* name, int& value) {
  return GetParameter("INT", "a 32-bit whole number", name, value, EvalLinkValues::ParseInt32);
}

// Differs from GetIntParameter only in the type word sent; a number beyond 32 bits is an error
// here too.
bool EvalLink::GetBigIntParameter(const char* name, std::int32_t& value) {
  return GetParameter("BIGINT", "a 32-bit whole number", name, value, EvalLinkValues::ParseInt32);
}

bool EvalLink::GetDecimalParameter(const char* name, double& value) {
  return GetParameter("DECIMAL", "a finite decimal number", name, value, EvalLinkValues::ParseDecimal);
}

void EvalLink::SetBoolParameter(const char* name, bool value) {
  Guarded([&] { impl_->Request(std::string("SETBOOL ") + Required(name, "parameter name") + (value ? " 1" : " 0")); });
}

bool EvalLink::AsyncRawCaptureToFile(const wchar_t* path) {
  return Guarded([&] { impl_->Request("RAWCAPTURE " + WideToMultiByte(Required(path, "file name"))); });
}

bool EvalLink::DataCaptureToFile(const wchar_t* path, int count, int timeoutMs) {
  return Guarded([&] {
    // A count of 4096, a time-out of 5000 and the path /tmp/a give "DATACAPTURE 4096 5000 /tmp/a
    // 1". timeoutMs only travels in the request and does not change how long this side waits for
    // the reply.
    impl_->Request("DATACAPTURE " + std::to_string(count) + " " + std::to_string(timeoutMs) + " " +
                   WideToMultiByte(Required(path, "file name")) + " 1");
  });
}

bool EvalLink::GetErrorString(wchar_t* buffer, int length) const {
  if (buffer == nullptr || length <= 0) return false;
  buffer[0] = L'\0';
  if (errorText_.empty()) return false;
  return CopyText(errorText_, buffer, length);
}

bool EvalLink::GetACEVersionString(wchar_t* buffer, int length) {
  if (buffer == nullptr || length <= 0) return false;
  return CopyText(kACEVersion, buffer, length);
}
