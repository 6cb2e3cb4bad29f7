#pragma once

#include "datafiles/CJADIDpgTxtFile.h"
#include "datafiles/CJSlotReader.h"

// The data manager's reader of ADI DPG text files (INPUT_FILE_TYPE_DPG_ALT_TXT and _DPG_BLOCK_TXT):
// the slot's type picks the layout, and the slot's text sample rate (which must be above 0) and text
// centre frequency stand in for what the file does not carry. Every read returns the whole file.
class CJDpgTxtSlotReader final : public CJSlotReader {
 public:
  void SetFileName(const std::string& fileName) override { file_.SetFileName(fileName); }
  void GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) override;
  void ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) override;

 private:
  // Hands the reader the slot's settings.
  void Configure(const CJSlotContext& slot);

  CJADIDpgTxtFile file_;
};
