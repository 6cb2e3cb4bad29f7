#pragma once

#include "datafiles/CJADIVSATxtFile.h"
#include "datafiles/CJAgilentVSATxtFile.h"
#include "datafiles/CJSlotReader.h"

// The data manager's reader of VSA text exports: Agilent's layout (INPUT_FILE_TYPE_AGILENT_VSA_TXT)
// and ADI's with XDelta in seconds or microseconds (INPUT_FILE_TYPE_ADRV9009_VSA_TXT, _ADRV9026_).
// Every read returns the whole file, whatever block the request names.
class CJVSATxtSlotReader final : public CJSlotReader {
 public:
  void SetFileName(const std::string& fileName) override;
  void GetFileInfo(const CJSlotContext& slot, CJDataFileInfo& info) override;
  void ReadFileData(const CJSlotContext& slot, CJFileDataRequest& request) override;

 private:
  CJAgilentVSATxtFile agilent_;
  CJADIVSATxtFile adi_;
};
