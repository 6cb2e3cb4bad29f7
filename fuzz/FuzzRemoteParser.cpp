// Feeds arbitrary bytes from a remote client through the line reassembly and the command parser, split
// into reads of varying sizes as a network would deliver them; the first byte picks the split. Any
// crash, sanitizer report, hang, or text reply longer than 259 bytes or without its CR LF is a finding.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/CJErrorPresenter.h"
#include "core/CJPendingErrors.h"
#include "core/ReportError.h"
#include "remote/CJTCPLineAssembler.h"
#include "remote/CWKroTCPParser.h"
#include "remote/CWKroTCPReplyChannel.h"

namespace {

// Parse errors are expected here: they are taken and dropped instead of written to standard error.
class DroppingPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override {
    while (PendingErrors().TakeNext()) {
    }
  }
  void ShowMessage(const std::string&, CJMessageKind, CWWindowPort*) override {}
};

class CheckingChannel : public CWKroTCPReplyChannel {
 public:
  SocketStatus SendBytes(std::span<const char> bytes) override {
    const std::string_view reply(bytes.data(), bytes.size());
    if (reply.size() > CWKroTCPParser::kMaxReplyPayload + 2 || !reply.ends_with("\r\n")) std::abort();
    return SocketStatus::Done;
  }
  void Close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool presenterInstalled = [] {
    SetErrorPresenter(std::make_shared<DroppingPresenter>());
    return true;
  }();
  static_cast<void>(presenterInstalled);
  if (size == 0) return 0;
  const unsigned split = data[0];
  const std::span<const char> stream(reinterpret_cast<const char*>(data + 1), size - 1);

  CJTCPLineAssembler assembler;
  CWKroTCPParser parser;
  CheckingChannel channel;
  std::string block;
  std::size_t offset = 0;
  for (unsigned read = 0; offset < stream.size(); ++read) {
    const std::size_t length = split == 0 ? stream.size() : 1 + (split * (read + 1)) % 61;
    const std::span<const char> piece = stream.subspan(offset, std::min(length, stream.size() - offset));
    offset += piece.size();
    assembler.Append(piece);
    while (assembler.TakeBlock(block)) parser.HandleMessage(block, channel);
  }
  if (assembler.TakeTail(block)) parser.HandleMessage(block, channel);
  return 0;
}
