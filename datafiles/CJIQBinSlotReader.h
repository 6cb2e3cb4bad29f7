#pragma once

#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJSlotReader.h"

// The data manager's reader of ".iqbin" files (INPUT_FILE_TYPE_IQBIN).
class CJIQBinSlotReader final : public CJSlotReader {
 public:
  void SetFileName(const std::string& fileName) override;
  void GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) override;
  // Reads straight into the request's block, which keeps its buffer from one block to the next.
  void ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) override;
  [[nodiscard]] const CJModFileInfo* GetModFileInfo() const override;

 private:
  CJIQBinFile file_;
};
