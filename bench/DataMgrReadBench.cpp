// Reading a 256 MiB ".iqbin" file from the page cache in blocks of 4M samples through the file data
// manager, beside plain read() of the same file in the same block size into one reused buffer: the
// manager should reach at least 80 % of read()'s throughput. The program ends with read()'s time
// over the manager's, from the fastest pass of each so that other load on the machine weighs
// little.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AnchorComparison.h"
#include "EngineBench.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJMultiDataMgr.h"

namespace {

constexpr std::int64_t kFileSamples = std::int64_t{32} << 20;  // 256 MiB of samples
constexpr std::int32_t kBlockSamples = 4 << 20;
constexpr std::size_t kSampleBytes = 8;
constexpr std::size_t kDataOffset = 32 + 1024;
constexpr double kFileBytes = static_cast<double>(kFileSamples) * kSampleBytes;

// Runs pass once per benchmark iteration and keeps the fastest pass for the comparison.
template <typename Pass>
void TimePasses(benchmark::State& state, Pass&& pass) {
  anchor::KeepFastestPass(state, pass);
  state.SetBytesProcessed(static_cast<std::int64_t>(kFileBytes) * state.iterations());
}

// The benchmark's file, written once and removed at exit.
const BenchCaptureFile& File() {
  static const BenchCaptureFile file("bench", kFileSamples, 30.72e6);
  return file;
}

// One pass over the file with read() in blocks of the manager's size; returns the bytes read.
std::size_t PlainPass(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t total = 0;
  if (::lseek(fd, static_cast<off_t>(kDataOffset), SEEK_SET) >= 0) {
    for (;;) {
      const ssize_t got = ::read(fd, buffer.data(), buffer.size());
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
    }
  }
  ::close(fd);
  return total;
}

void BM_PlainRead(benchmark::State& state) {
  std::vector<char> buffer(static_cast<std::size_t>(kBlockSamples) * kSampleBytes);
  const std::string& path = File().Path();
  // Into the page cache, and the buffer touched.
  if (PlainPass(path, buffer) != static_cast<std::size_t>(kFileBytes)) {
    state.SkipWithError("short read");
    return;
  }
  TimePasses(state, [&] {
    benchmark::DoNotOptimize(PlainPass(path, buffer));
    benchmark::DoNotOptimize(buffer.data());
  });
}

void BM_ManagerRead(benchmark::State& state) {
  CJMultiDataMgr mgr;
  CJFileDataRequest request;
  request.sampleCount = kBlockSamples;
  const auto pass = [&] {
    for (std::int64_t first = 0; first < kFileSamples; first += kBlockSamples) {
      request.startSample = first;
      mgr.ReadFileData(request, 0);
    }
  };
  try {
    mgr.SetIQFileName(File().Path(), 0);
    (void)mgr.GetIQFileInfo(0);
    pass();
  } catch (const CJError& e) {
    state.SkipWithError(e.GetMessage().c_str());
    return;
  }
  TimePasses(state, [&] {
    pass();
    benchmark::DoNotOptimize(request.Samples().GetData());
  });
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ManagerRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
  return anchor::RunWithComparisons(
      argc, argv,
      {{"file data manager / plain read()", "256 MiB", "BM_ManagerRead", "BM_PlainRead"}});
}
