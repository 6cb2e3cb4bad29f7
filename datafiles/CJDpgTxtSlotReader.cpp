/*
 * Answers the data manager's calls for DPG text files through one CJADIDpgTxtFile. Both calls hand
 * it the slot's present settings before using it, since the slot and not this class holds them.
 */
#include "datafiles/CJDpgTxtSlotReader.h"

#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/InputFileType.h"

void CJDpgTxtSlotReader::Configure(const CJSlotContext& slot) {
  file_.SetFileSampleRate(slot.txtSampleRateHz);
  file_.SetFileCenterFreq(slot.txtCenterFreqHz);
  file_.SetLayout(slot.fileType == INPUT_FILE_TYPE_DPG_BLOCK_TXT ? DpgLayout::Blocked
                                                                 : DpgLayout::Alternating);
  file_.SetValueScale(1.0f);
}

void CJDpgTxtSlotReader::GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) {
  Configure(slot);
  file_.GetFileInfo(info);
  // Written after file_ has filled info, so the slot's values are the ones that stand.
  info.sampleRateHz = slot.txtSampleRateHz;
  info.centerFreqHz = slot.txtCenterFreqHz;
}

void CJDpgTxtSlotReader::ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) {
  Configure(slot);
  file_.ReadData(request.Samples());
  request.samplesInFile = file_.GetNumSamples();
}
