#pragma once

#include "datafiles/CJDataFileInfo.h"
#include "datafiles/CJFileDataRequest.h"
#include "datafiles/CJSlotReader.h"

// The data manager's reader of one 16-bit capture format (CJReadXdatFile, CJSIQFile,
// CJAgilentBinFile, CJRSWvdhFile, CJReadRSWvFile): blocks go straight into the request's block.
template <typename Reader>
class CJCaptureSlotReader final : public CJSlotReader {
 public:
  void SetFileName(const std::string& fileName) override { reader_.SetFileName(fileName); }
  void GetFileInfo(const CJSlotContext& /*slot*/, CJDataFileInfo& info) override {
    reader_.GetFileInfo(info);
  }
  void ReadFileData(const CJSlotContext& /*slot*/, CJFileDataRequest& request) override {
    reader_.ReadData(request.incremental, request.startSample, request.sampleCount,
                     request.Samples());
    request.samplesInFile = reader_.Header().numSamples;
    request.sampleRateHz = reader_.Header().sampleRateHz;
    request.centerFreqHz = reader_.Header().centerFreqHz;
    request.dateTime = reader_.Header().dateTime;
  }
  void OpenDataFile(const CJSlotContext& /*slot*/) override { reader_.OpenDataFile(); }
  void CloseDataFile() override { reader_.CloseDataFile(); }

 private:
  Reader reader_;
};
