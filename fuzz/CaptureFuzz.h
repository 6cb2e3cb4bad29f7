#pragma once

// Feeds arbitrary bytes to the data manager as one 16-bit capture: as a pair, the bytes before the
// first zero byte are the header file and the rest the data file; a single file takes all the bytes.
// Header and information request, then block reads at the edges of the file with the data file held
// open. Any crash, sanitizer report,
// block of the wrong length or allocation beyond what the blocks need is a finding.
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
#include "datafiles/CJMultiDataMgr.h"

namespace capturefuzz {

// In memory where possible: every input is written and read several times.
inline std::string TemporaryName(const char* extension) {
  const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/pelta-fuzz-" + std::to_string(::getpid()) +
         "-capture" + extension;
}

inline void Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::remove(name.c_str());
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Read(CJMultiDataMgr& mgr, bool incremental, std::int64_t start, int count) {
  CJFileDataRequest request;
  request.incremental = incremental;
  request.startSample = start;
  request.sampleCount = count;
  try {
    mgr.ReadFileData(request, 0);
  } catch (const CJError&) {
    return;
  }
  if (incremental && request.Samples().GetNumPoints() != count) std::abort();
}

// Opens name in the data manager, asks for its information, reads blocks at the edges of the file
// with the data file held open, and checks that no allocation went beyond what the blocks and the
// fileBytes of input need.
inline int ReadThroughManager(const std::string& name, std::size_t fileBytes) {
  CJArrayMath::ResetLargestAllocation();
  CJMultiDataMgr mgr;
  mgr.SetIQFileName(name, 0);
  std::int64_t samples = 0;
  try {
    samples = mgr.GetIQFileInfo(0).numSamples;
    mgr.OpenDataFile(0);
  } catch (const CJError&) {
  }
  Read(mgr, false, 0, 0);
  Read(mgr, true, -3, 8);
  Read(mgr, true, samples - 2, 5);
  Read(mgr, true, samples / 2, 3);
  Read(mgr, true, 0, 64);
  try {
    mgr.CloseDataFile(0);
  } catch (const CJError&) {
  }
  // Blocks are at most 64 points, whatever the header claims; a whole-file read holds the file.
  if (CJArrayMath::GetLargestAllocationBytes() > 2 * fileBytes + 4096) std::abort();
  return 0;
}

// headerExtension and dataExtension name the pair, such as ".siqh" and ".siqd".
inline int Run(const std::uint8_t* data, std::size_t size, const char* headerExtension,
               const char* dataExtension) {
  static const std::string headerName = TemporaryName(headerExtension);
  static const std::string dataName = TemporaryName(dataExtension);
  static const bool cleanupRegistered = std::atexit([] {
    std::remove(headerName.c_str());
    std::remove(dataName.c_str());
  }) == 0;
  static_cast<void>(cleanupRegistered);
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t headerSize = zero != nullptr ? static_cast<std::size_t>(zero - data) : size;
  Write(headerName, data, headerSize);
  const std::size_t dataStart = zero != nullptr ? headerSize + 1 : size;
  Write(dataName, data + dataStart, size - dataStart);
  return ReadThroughManager(dataName, size);
}

// One file that holds header and samples, named with extension (such as ".wv").
inline int RunSingleFile(const std::uint8_t* data, std::size_t size, const char* extension) {
  static const std::string name = TemporaryName(extension);
  static const bool cleanupRegistered = std::atexit([] { std::remove(name.c_str()); }) == 0;
  static_cast<void>(cleanupRegistered);
  Write(name, data, size);
  return ReadThroughManager(name, size);
}

}  // namespace capturefuzz
