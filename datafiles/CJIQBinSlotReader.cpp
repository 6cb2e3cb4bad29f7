/*
 * Passes each slot-reader call on to one CJIQBinFile, whose held header links the calls: the name
 * comes first, then GetFileInfo, then reads.
 */
#include "datafiles/CJIQBinSlotReader.h"

#include "datafiles/CJFileDataRequest.h"

void CJIQBinSlotReader::SetFileName(const std::string& fileName) { file_.SetFileName(fileName); }

void CJIQBinSlotReader::GetFileInfo(const CJSlotContext& /*slot*/, CJDataFileInfo& info) {
  file_.GetFileInfo(info);
}

void CJIQBinSlotReader::ReadFileData(const CJSlotContext& /*slot*/, CJFileDataRequest& request) {
  file_.ReadFromFile(request.incremental, request.startSample, request.sampleCount,
                     request.Samples());
  // The read fills just the block; these values come from the header that file_ holds.
  request.samplesInFile = file_.GetNumSamples();
  request.sampleRateHz = file_.GetSampleRate();
  request.centerFreqHz = file_.GetCenterFreq();
}

const CJModFileInfo* CJIQBinSlotReader::GetModFileInfo() const { return file_.GetModFileInfo(); }
