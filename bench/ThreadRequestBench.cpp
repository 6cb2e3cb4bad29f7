// Round-trip cost of get and set requests between two threads, the price every block, setting and
// window update pays on its way between the engine, the data manager and the windows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "platform/CWWindowPort.h"

namespace {

class SilentWindow : public CWWindowPort {
 public:
  void PostMessage(unsigned, std::uintptr_t, std::intptr_t) override {}
};

// Serves parameter 1 (an int) and parameter 2 (a block of floats, kept by moving it out).
class EchoThread : public CWUIThread {
 public:
  EchoThread() : CWUIThread("CWEchoThread") {}
  ~EchoThread() override { Shutdown(); }

 protected:
  void OnMsgGetParam(CWGetSetData& request) override { request.SetValue(value_); }
  void OnMsgSetParam(CWGetSetData& request) override {
    if (request.GetParamId() == 1) {
      value_ = request.GetValue<int>();
    } else {
      block_ = request.TakeValue<std::vector<float>>();
    }
  }

 private:
  int value_ = 0;
  std::vector<float> block_;
};

void BM_GetIntRoundTrip(benchmark::State& state) {
  SilentWindow window;
  EchoThread server;
  server.Start(window);
  int value = 0;
  for (auto _ : state) {
    server.GetParam(value, 1);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetIntRoundTrip);

void BM_SetBlock(benchmark::State& state) {
  SilentWindow window;
  EchoThread server;
  server.Start(window);
  const std::vector<float> block(static_cast<std::size_t>(state.range(0)), 1.0f);
  for (auto _ : state) server.SetParam(block, 2);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(sizeof(float)));
}
BENCHMARK(BM_SetBlock)->Arg(1 << 10)->Arg(1 << 17);

}  // namespace
