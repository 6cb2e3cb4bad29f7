#pragma once

// Feeds arbitrary bytes to the data manager as one text capture: the first byte picks one of the given
// text-file types, the rest is the file. Information request, then block reads at the edges of the
// file and a whole-file read. Any crash, sanitizer report, block of the wrong length or allocation beyond what the file's
// lines can hold is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>

#include "CaptureFuzz.h"
#include "datafiles/InputFileType.h"

namespace textfuzz {

inline int Run(const std::uint8_t* data, std::size_t size, const char* extension,
               std::initializer_list<int> txtFileTypes) {
  static const std::string name = capturefuzz::TemporaryName(extension);
  static const bool cleanupRegistered = std::atexit([] { std::remove(name.c_str()); }) == 0;
  static_cast<void>(cleanupRegistered);
  if (size == 0) return 0;
  const int type = std::data(txtFileTypes)[data[0] % txtFileTypes.size()];
  capturefuzz::Write(name, data + 1, size - 1);
  CJArrayMath::ResetLargestAllocation();
  CJMultiDataMgr mgr;
  mgr.SetTxtFileType(type, 0);
  mgr.SetTxtSampleRate(1e6, 0);
  mgr.SetIQFileName(name, 0);
  std::int64_t samples = 0;
  try {
    samples = mgr.GetIQFileInfo(0).numSamples;
  } catch (const CJError&) {
  }
  // Whole-file formats answer every read with the whole file; the length check is for the rest.
  const bool blocks =
      type >= INPUT_FILE_TYPE_GENERIC_IQ_TXT && type <= INPUT_FILE_TYPE_GENERIC_TIQ_CSV;
  capturefuzz::Read(mgr, blocks, -3, 8);
  capturefuzz::Read(mgr, blocks, samples - 2, 5);
  capturefuzz::Read(mgr, blocks, samples / 2, 3);
  capturefuzz::Read(mgr, false, 0, 0);
  // A sample takes at least four bytes of text (two digits and two line ends or separators) and
  // eight in memory.
  if (CJArrayMath::GetLargestAllocationBytes() > 2 * size + 4096) std::abort();
  return 0;
}

}  // namespace textfuzz
