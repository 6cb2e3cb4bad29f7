// Feeds arbitrary bytes to the readers of the reference bit and symbol files: header, then the whole
// read. Any crash or sanitizer report is a finding, and so is an allocation larger than the file
// could fill (libFuzzer's malloc limit catches counts that were not checked against the file size).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJBitBinFile.h"
#include "datafiles/CJSymBinFile.h"

namespace {

const std::string& InputName() {
  static const std::string name =
      std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/pelta-fuzz-" +
      std::to_string(::getpid()) + "-ref.bin";
  return name;
}

void RemoveInput() { std::remove(InputName().c_str()); }

template <class Reader>
void ReadAll(Reader& reader, std::size_t size, std::size_t headerBytes, std::size_t itemBytes,
             std::int64_t (*count)(const Reader&), std::int64_t (*read)(const Reader&)) {
  try {
    reader.SetFileName(InputName());
    reader.ReadFileParams();
    reader.ReadFromFile();
  } catch (const CJError&) {
    return;
  }
  // A read that succeeded delivered exactly what the header announced, all of it from the file.
  if (read(reader) != count(reader)) std::abort();
  if (headerBytes + static_cast<std::size_t>(count(reader)) * itemBytes > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool cleanupRegistered = std::atexit(RemoveInput) == 0;
  static_cast<void>(cleanupRegistered);
  {
    std::ofstream out(InputName(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CJBitBinFile bits;
  ReadAll<CJBitBinFile>(
      bits, size, CJBitBinFile::kHeaderBytes, 1,
      [](const CJBitBinFile& r) { return std::int64_t{r.GetNumBits()}; },
      [](const CJBitBinFile& r) { return std::int64_t{r.GetBits()->GetNumPoints()}; });
  CJSymBinFile symbols;
  ReadAll<CJSymBinFile>(
      symbols, size, CJSymBinFile::kHeaderBytes, CJSymBinFile::kSymbolBytes,
      [](const CJSymBinFile& r) { return std::int64_t{r.GetNumSymbols()}; },
      [](const CJSymBinFile& r) { return std::int64_t{r.GetSymbols()->GetNumPoints()}; });
  return 0;
}
