#pragma once

#include "datafiles/CJGenericTxtIQInputFile.h"
#include "datafiles/CJSlotReader.h"

// The data manager's reader of generic number-column text and CSV files (INPUT_FILE_TYPE_GENERIC_IQ_TXT,
// _TIQ_TXT and _TIQ_CSV): the slot's type picks the line layout, and the slot's text centre frequency
// (and, without a time column, its text sample rate) stand in for what the file does not carry.
class CJGenericTxtSlotReader final : public CJSlotReader {
 public:
  void SetFileName(const std::string& fileName) override;
  void GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) override;
  void ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) override;

 private:
  CJGenericTxtIQInputFile file_;
};
