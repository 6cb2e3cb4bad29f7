/*
 * Builds the table that ties file type codes to factories for the adapters that read them. Each
 * call returns a fresh vector of rows, and no reader exists until a row's make function is called,
 * so each slot can have adapters of its own. Formats that fit the common pattern wrap their file
 * class in CJCaptureSlotReader, while IQBin and the text formats have adapters written for them.
 */
#include "datafiles/CJAgilentBinFile.h"
#include "datafiles/CJCaptureSlotReader.h"
#include "datafiles/CJDpgTxtSlotReader.h"
#include "datafiles/CJGenericTxtSlotReader.h"
#include "datafiles/CJIQBinSlotReader.h"
#include "datafiles/CJRSWvdhFile.h"
#include "datafiles/CJReadRSWvFile.h"
#include "datafiles/CJReadXdatFile.h"
#include "datafiles/CJSIQFile.h"
#include "datafiles/CJSlotReader.h"
#include "datafiles/CJVSATxtSlotReader.h"
#include "datafiles/InputFileType.h"

// A format whose reader is not listed here is still recognised by name; the manager refuses its
// header and block reads with "Unsupported input file type.".
std::vector<CJSlotReaderKind> StandardSlotReaderKinds() {
  // No type code stands in two rows, so a code leads to one adapter. The three text rows repeat
  // one name because they need different adapters but share a dialog filter. The lambdas capture
  // nothing and can be called repeatedly.
  return {
      {"IQBin Files", {INPUT_FILE_TYPE_IQBIN}, [] { return std::make_unique<CJIQBinSlotReader>(); }},
      {"Xdat Files", {INPUT_FILE_TYPE_XDAT},
       [] { return std::make_unique<CJCaptureSlotReader<CJReadXdatFile>>(); }},
      {"Siqd Files", {INPUT_FILE_TYPE_SIQ}, [] { return std::make_unique<CJCaptureSlotReader<CJSIQFile>>(); }},
      {"Agilent bin Files", {INPUT_FILE_TYPE_AGILENT_BIN},
       [] { return std::make_unique<CJCaptureSlotReader<CJAgilentBinFile>>(); }},
      {"R&S wvd File", {INPUT_FILE_TYPE_RS_WVDH},
       [] { return std::make_unique<CJCaptureSlotReader<CJRSWvdhFile>>(); }},
      {"R&S wv File", {INPUT_FILE_TYPE_RS_WV},
       [] { return std::make_unique<CJCaptureSlotReader<CJReadRSWvFile>>(); }},
      {"Various txt Files",
       {INPUT_FILE_TYPE_GENERIC_IQ_TXT, INPUT_FILE_TYPE_GENERIC_TIQ_TXT, INPUT_FILE_TYPE_GENERIC_TIQ_CSV},
       [] { return std::make_unique<CJGenericTxtSlotReader>(); }},
      {"Various txt Files",
       {INPUT_FILE_TYPE_AGILENT_VSA_TXT, INPUT_FILE_TYPE_ADRV9009_VSA_TXT, INPUT_FILE_TYPE_ADRV9026_VSA_TXT},
       [] { return std::make_unique<CJVSATxtSlotReader>(); }},
      {"Various txt Files", {INPUT_FILE_TYPE_DPG_ALT_TXT, INPUT_FILE_TYPE_DPG_BLOCK_TXT},
       [] { return std::make_unique<CJDpgTxtSlotReader>(); }},
  };
}
