// Feeds arbitrary bytes from a remote client through the line reassembly and the command parser, split
// into reads of varying sizes as a network would deliver them; the first byte picks the split. The
// commands drive scripted engine, data-manager and IIO-manager threads that hold a block, a spectrum,
// results and receiver settings. Any crash, sanitizer report, hang, or reply that is neither one text
// line ending in CR LF (whole, however long its number) nor the bytes of the block or the spectrum is
// a finding.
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
#include "core/InstrParamIds.h"
#include "core/ReportError.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/EngineTypes.h"
#include "remote/CJTCPLineAssembler.h"
#include "remote/CWKroTCPParser.h"
#include "remote/CWKroTCPReplyChannel.h"
#include "tests/remote/FakeRemoteThread.h"
#include "tests/support/RecordingWindowPort.h"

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

// The bytes that a binary reply of a scripted array must be.
template <class Array>
std::string_view BytesOf(const Array& array) {
  const auto values = array.GetSpan();
  return {reinterpret_cast<const char*>(values.data()), values.size_bytes()};
}

// The threads that the commands reach, started once for the whole run.
class FuzzRemoteThreads {
 public:
  FuzzRemoteThreads() {
    auto block = std::make_unique<CJCArrayTD>(16);
    for (int n = 0; n < 16; ++n) block->GetData()[n] = CJComplex(0.5F * n, -0.25F * n);
    block->SetSampleRate(1e6);
    block_ = MakeSnapshot(std::move(block));
    auto spectrum = std::make_unique<CJFArrayFD>();
    const float values[] = {-60.0F, -10.0F, -61.0F};
    spectrum->Set(values, 3, -1e5, 1e5);
    spectrum_ = MakeSnapshot(std::move(spectrum));
    CJMeasResultsSet results;
    results.spectrum = std::make_unique<CJSpectrumMeasResults>();
    results.spectrum->valid = true;
    results.record = CJPSKMeasResults{};
    Script(MakeSnapshot(std::move(results)));
    for (FakeRemoteThread* thread : {&engine_, &dataManager_, &iioManager_}) thread->Start(mainWindow_);
  }
  RemoteLinks Links() { return RemoteLinks{&engine_, &dataManager_, &iioManager_}; }
  // Forgets what the last input asked, so that a long run does not grow.
  void ClearRequests() {
    for (FakeRemoteThread* thread : {&engine_, &dataManager_, &iioManager_}) thread->ClearRequests();
  }
  [[nodiscard]] bool IsBinaryReply(std::string_view reply) const {
    return reply == BytesOf(*block_) || reply == BytesOf(*spectrum_);
  }

 private:
  void Script(const CJSnapshot<CJMeasResultsSet>& results) {
    engine_.Put(ENGINE_PARAM_RCVR_TYPE, int{RCVR_TYPE_PSK});
    engine_.Put(ENGINE_PARAM_INPUT_TYPE, int{INPUT_TYPE_FILE});
    engine_.Put(ENGINE_PARAM_REPEAT_TYPE, int{REPEAT_TYPE_SINGLE});
    engine_.Put(ENGINE_PARAM_PSK, CJPSKRcvrMgrSettings());
    engine_.Put(ENGINE_PARAM_DVB, CJDvbRcvrMgrSettings());
    engine_.Put(ENGINE_PARAM_CURRENT_DATA, block_, 1);
    engine_.Put(ENGINE_PARAM_CURRENT_DATA, spectrum_, 2);
    engine_.Put(ENGINE_PARAM_RESULTS, results);
    dataManager_.Put(DATAMGR_PARAM_IQ_FILE_NAME, std::string("/data/Tone.iqbin"));
    for (const int paramId : {IIO_PARAM_MODEL, IIO_PARAM_RATE_CODE, IIO_PARAM_RCVR_CHANNEL, IIO_PARAM_RCVR_NUM_SAMPLES,
                              IIO_PARAM_RCVR_GAIN_DB}) {
      iioManager_.Put(paramId, 1);
    }
    iioManager_.Put(IIO_PARAM_RCVR_CENTER_FREQ, 2.4e9);
    iioManager_.Put(IIO_PARAM_IP_ADDRESS, std::string("192.168.2.1"));
  }

  RecordingWindowPort mainWindow_;
  FakeRemoteThread engine_{"CWKroEngineThread"};
  FakeRemoteThread dataManager_{"CWMultiDataMgrThread"};
  FakeRemoteThread iioManager_{"CWInstrIIOXcvrMgrThread"};
  CJSnapshot<CJCArrayTD> block_;
  CJSnapshot<CJFArrayFD> spectrum_;
};

// Lines longer than this are refused: short enough that inputs of the fuzzer's length reach it.
constexpr std::size_t kMaxLineLength = 1024;

class CheckingChannel : public CWKroTCPReplyChannel {
 public:
  explicit CheckingChannel(const FuzzRemoteThreads& threads) : threads_(threads) {}
  SocketStatus SendBytes(std::span<const char> bytes) override {
    const std::string_view reply(bytes.data(), bytes.size());
    const bool text =
        reply.ends_with("\r\n") && reply.find_first_of("\r\n") == reply.size() - 2;
    if (!text && !threads_.IsBinaryReply(reply)) std::abort();
    return SocketStatus::Done;
  }
  void Close() override {}

 private:
  const FuzzRemoteThreads& threads_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool presenterInstalled = [] {
    SetErrorPresenter(std::make_shared<DroppingPresenter>());
    return true;
  }();
  static_cast<void>(presenterInstalled);
  static FuzzRemoteThreads threads;
  threads.ClearRequests();
  if (size == 0) return 0;
  const unsigned split = data[0];
  const std::span<const char> stream(reinterpret_cast<const char*>(data + 1), size - 1);

  CJTCPLineAssembler assembler(kMaxLineLength);
  CWKroTCPParser parser([] { return threads.Links(); });
  CheckingChannel channel(threads);
  std::string block;
  std::size_t offset = 0;
  for (unsigned read = 0; offset < stream.size(); ++read) {
    const std::size_t length = split == 0 ? stream.size() : 1 + (split * (read + 1)) % 61;
    const std::span<const char> piece = stream.subspan(offset, std::min(length, stream.size() - offset));
    offset += piece.size();
    assembler.Append(piece);
    parser.HandleReceived(assembler, channel);
  }
  if (assembler.TakeTail(block)) parser.HandleMessage(block, channel);
  return 0;
}
