// The R&S waveform (".wv") reader behind the data manager, over arbitrary file bytes (see
// CaptureFuzz.h).
#include "CaptureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return capturefuzz::RunSingleFile(data, size, ".wv");
}
