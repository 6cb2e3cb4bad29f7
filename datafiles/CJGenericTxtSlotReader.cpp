/*
 * Serves generic text captures through one CJGenericTxtIQInputFile. Both calls set the line format
 * before using the file, because whichever comes first after a new name triggers the scan that
 * depends on it.
 */
#include "datafiles/CJGenericTxtSlotReader.h"

#include "core/CJCArrayTD.h"
#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/InputFileType.h"

namespace {
bool HasTimeColumn(const CJSlotContext& slot) {
  return slot.fileType != INPUT_FILE_TYPE_GENERIC_IQ_TXT;
}
}  // namespace

void CJGenericTxtSlotReader::SetFileName(const std::string& fileName) {
  file_.SetFileName(fileName);
}

void CJGenericTxtSlotReader::GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) {
  const bool timeColumn = HasTimeColumn(slot);
  file_.SetLineFormat(timeColumn ? GENERIC_TXT_FORMAT_TIQ : GENERIC_TXT_FORMAT_IQ);
  file_.GetFileInfo(info);
  // A file with a time column keeps the rate found from its times.
  if (!timeColumn) info.sampleRateHz = slot.txtSampleRateHz;
  info.centerFreqHz = slot.txtCenterFreqHz;
}

void CJGenericTxtSlotReader::ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) {
  const bool timeColumn = HasTimeColumn(slot);
  file_.SetLineFormat(timeColumn ? GENERIC_TXT_FORMAT_TIQ : GENERIC_TXT_FORMAT_IQ);
  file_.ReadData(request.incremental, request.startSample, request.sampleCount,
                 slot.txtSampleRateHz, slot.txtCenterFreqHz, request.Samples());
  request.samplesInFile = file_.GetNumSamples();
  // Read back from the filled block, which carries the rate that ReadData chose: found or given.
  request.sampleRateHz = request.Samples().GetSampleRate();
  request.centerFreqHz = slot.txtCenterFreqHz;
}
