/*
 * Picks one of two file readers by the slot's type on each call and copies the results into the
 * manager's request. Both readers get each new name, because the type only arrives with the later
 * calls.
 */
#include "datafiles/CJVSATxtSlotReader.h"

#include "datafiles/CJFileDataRequest.h"
#include "datafiles/InputFileType.h"

namespace {

template <typename Reader>
void ReadWhole(Reader& reader, CJFileDataRequest& request) {
  reader.ReadData(request.Samples());
  request.samplesInFile = reader.Header().numSamples;
  request.sampleRateHz = reader.Header().sampleRateHz;
  request.centerFreqHz = reader.Header().centerFreqHz;
}

// Types other than ADRV9026 get seconds; the Agilent type has branched off before this is called.
double TimeUnitOf(const CJSlotContext& slot) {
  return slot.fileType == INPUT_FILE_TYPE_ADRV9026_VSA_TXT ? CJADIVSATxtFile::kMicrosecondsUnit
                                                           : CJADIVSATxtFile::kSecondsUnit;
}

}  // namespace

void CJVSATxtSlotReader::SetFileName(const std::string& fileName) {
  agilent_.SetFileName(fileName);
  adi_.SetFileName(fileName);
}

void CJVSATxtSlotReader::GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) {
  if (slot.fileType == INPUT_FILE_TYPE_AGILENT_VSA_TXT) {
    agilent_.GetFileInfo(info);
    return;
  }
  adi_.SetTimeUnitMultiplier(TimeUnitOf(slot));
  adi_.GetFileInfo(info);
}

void CJVSATxtSlotReader::ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) {
  if (slot.fileType == INPUT_FILE_TYPE_AGILENT_VSA_TXT) {
    ReadWhole(agilent_, request);
    return;
  }
  // One adi_ object serves both ADI types, so the unit is set before each use, not remembered from
  // GetFileInfo.
  adi_.SetTimeUnitMultiplier(TimeUnitOf(slot));
  ReadWhole(adi_, request);
}
