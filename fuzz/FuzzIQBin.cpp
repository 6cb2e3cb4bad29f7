// Feeds arbitrary bytes to the data manager as an ".iqbin" file: header and information request,
// modulation record, whole-file and block reads at the edges of the file, and a write and read-back
// of what was read. Any crash, sanitizer report or allocation beyond what the file itself can hold
// is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJMultiDataMgr.h"

namespace {

// In memory where possible: every input is written and read several times.
std::string TemporaryName(const char* what) {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/pelta-fuzz-" + std::to_string(::getpid()) +
         "-" + what + ".iqbin";
}

const std::string& InputName() {
  static const std::string name = TemporaryName("in");
  return name;
}

const std::string& OutputName() {
  static const std::string name = TemporaryName("out");
  return name;
}

void RemoveFiles() {
  std::remove(InputName().c_str());
  std::remove(OutputName().c_str());
}

// Reads a block and, when it holds samples, checks that writing and reading it again gives it back.
void ReadAndRoundTrip(CJMultiDataMgr& mgr, bool incremental, std::int64_t start, int count) {
  CJFileDataRequest request;
  request.incremental = incremental;
  request.startSample = start;
  request.sampleCount = count;
  try {
    mgr.ReadFileData(request, 0);
  } catch (const CJError&) {
    return;
  }
  const CJCArrayTD& block = request.Samples();
  if (incremental && block.GetNumPoints() != count) std::abort();
  if (block.GetNumPoints() == 0 || !(block.GetSampleRate() > 0.0)) return;
  // A fresh name each time: replacing a file makes some file systems flush it first.
  std::remove(OutputName().c_str());
  CJIQBinFile writer;
  writer.SetFileName(OutputName());
  writer.WriteToFile(block);
  CJIQBinFile reader;
  reader.SetFileName(OutputName());
  CJDataFileInfo info;
  reader.GetFileInfo(info);
  CJCArrayTD again;
  reader.ReadFromFile(false, 0, 0, again);
  if (again.GetNumPoints() != block.GetNumPoints()) std::abort();
  for (int i = 0; i < block.GetNumPoints(); ++i) {
    const CJComplex a = block.GetData()[i];
    const CJComplex b = again.GetData()[i];
    // Bit patterns survive, NaN included.
    if (std::memcmp(&a, &b, sizeof a) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool cleanupRegistered = std::atexit(RemoveFiles) == 0;
  static_cast<void>(cleanupRegistered);
  std::remove(InputName().c_str());
  {
    std::ofstream out(InputName(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CJArrayMath::ResetLargestAllocation();

  CJMultiDataMgr mgr;
  mgr.SetIQFileName(InputName(), 0);
  std::int64_t samples = 0;
  try {
    samples = mgr.GetIQFileInfo(0).numSamples;
    (void)mgr.GetModFileInfo(0).GetSymbolType();
  } catch (const CJError&) {
  }
  ReadAndRoundTrip(mgr, false, 0, 0);
  ReadAndRoundTrip(mgr, true, -3, 8);
  ReadAndRoundTrip(mgr, true, samples - 2, 5);
  ReadAndRoundTrip(mgr, true, samples / 2, 3);

  // Every allocation is sized by the block counts above or by samples the file really holds.
  if (CJArrayMath::GetLargestAllocationBytes() > size + 4096) std::abort();
  return 0;
}
