// The generic number-column text reader behind the data manager, over arbitrary text read as I and Q
// columns and as time, I and Q columns (see TextFuzz.h).
#include "TextFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return textfuzz::Run(data, size, ".txt",
                       {INPUT_FILE_TYPE_GENERIC_IQ_TXT, INPUT_FILE_TYPE_GENERIC_TIQ_TXT});
}
