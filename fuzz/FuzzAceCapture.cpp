// The ACE capture-file readers over arbitrary bytes: the first byte chooses the bin file's layout
// (data format 0 to 3, complex or real, 0 to 5 channels, position -1 to 6), the rest is both the
// capture description and the sample file. Any crash, sanitizer report, result of another length
// than the counted frames or allocation beyond the file's size is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "instruments/CJReadAceBinFile.h"
#include "instruments/CJReadAceXmlFile.h"

namespace {

std::string TemporaryName(const char* extension) {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/pelta-fuzz-" + std::to_string(::getpid()) + "-ace" +
         extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t layout = data[0];
  const std::string name = TemporaryName(".bin");
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }

  CJReadAceXmlFile xml;
  xml.SetFileName(name);
  try {
    xml.ReadFile();
  } catch (const CJError&) {
  }

  CJReadAceBinFile bin;
  bin.SetFileName(name);
  bin.SetDataFormat(layout & 3);
  bin.SetIsComplex((layout & 4) != 0);
  bin.SetNumChannels((layout >> 3) % 6);
  bin.SetChannel(static_cast<int>(layout >> 5) - 1);
  CJArrayMath::ResetLargestAllocation();
  try {
    bin.ReadNumDataPoints();
    bin.ReadData();
    if (bin.GetData()->GetNumPoints() != bin.GetNumDataPoints()) std::abort();
  } catch (const CJError&) {
  }
  // Two buffers at most, each no larger than the file rounded up to the alignment (a complex point of
  // 8 bytes may stand for one 16-bit value).
  if (CJArrayMath::GetLargestAllocationBytes() > 4 * size + CJArrayMath::kAlignmentBytes) std::abort();
  std::remove(name.c_str());
  return 0;
}
