// The R&S ".wvh"/".wvd" pair reader behind the data manager, over arbitrary header and data bytes
// (see CaptureFuzz.h).
#include "CaptureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return capturefuzz::Run(data, size, ".wvh", ".wvd");
}
