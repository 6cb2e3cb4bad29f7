// The VSA and DPG text readers behind the data manager, over arbitrary text read as Agilent's and
// ADI's VSA layouts and as both DPG layouts (see TextFuzz.h).
#include "TextFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return textfuzz::Run(data, size, ".txt",
                       {INPUT_FILE_TYPE_AGILENT_VSA_TXT, INPUT_FILE_TYPE_ADRV9009_VSA_TXT,
                        INPUT_FILE_TYPE_ADRV9026_VSA_TXT, INPUT_FILE_TYPE_DPG_ALT_TXT,
                        INPUT_FILE_TYPE_DPG_BLOCK_TXT});
}
