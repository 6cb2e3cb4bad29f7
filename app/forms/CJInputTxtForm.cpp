#include "app/forms/CJInputTxtForm.h"

#include <string>
#include <utility>

#include "core/CWUIThread.h"
#include "datafiles/CWMultiDataMgrThread.h"

namespace {

constexpr int kInputTxtDecimals = 6;

}  // namespace

CJInputTxtForm::CJInputTxtForm(CJThreadLink dataManager, Asked asked, std::string fileName)
    : CJFormModel("CWKroInputTxtDlg"),
      dataManager_(std::move(dataManager)),
      asked_(asked),
      fileName_(std::move(fileName)) {
  CJFormState& state = State();
  state.AddEdit(kSampleRate, "Sample rate");
  state.AddUnits(kSampleRateUnits, CJUnitsModel::kMsps);
  state.AddEdit(kCenterFreq, "Center frequency");
  state.AddUnits(kCenterFreqUnits, CJUnitsModel::kMHz);
  state.AddCheck(kNormalize, "Rescale ADI txt data to +/- 1.0");
}

void CJInputTxtForm::Load() {
  CWUIThread* const dataManager = dataManager_();
  if (dataManager == nullptr) return;
  CJFormState& state = State();
  std::string heldFileName;
  dataManager->GetParam(heldFileName, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
  if (heldFileName == fileName_) {
    double sampleRateHz = 0.0;
    dataManager->GetParam(sampleRateHz, DATAMGR_PARAM_TXT_SAMPLE_RATE, kDataMgrInputSlot);
    state.ShowWithUnits(kSampleRate, kSampleRateUnits, sampleRateHz, kInputTxtDecimals);
    double centerFreqHz = 0.0;
    dataManager->GetParam(centerFreqHz, DATAMGR_PARAM_TXT_CENTER_FREQ, kDataMgrInputSlot);
    state.ShowWithUnits(kCenterFreq, kCenterFreqUnits, centerFreqHz, kInputTxtDecimals);
  } else {
    state.SetText(kSampleRate, {});
    state.SetText(kCenterFreq, {});
  }
  bool normalize = false;
  dataManager->GetParam(normalize, DATAMGR_PARAM_NORMALIZE, kDataMgrInputSlot);
  state.SetChecked(kNormalize, normalize);
}

void CJInputTxtForm::Apply() {
  const CJFormState& state = State();
  const bool all = asked_ == Asked::kAllParameters;
  const double sampleRateHz = all ? state.ReadWithUnits(kSampleRate, kSampleRateUnits) : 0.0;
  const double centerFreqHz = state.ReadWithUnits(kCenterFreq, kCenterFreqUnits);
  CWUIThread* const dataManager = dataManager_();
  if (dataManager == nullptr) return;
  // The fields that were not asked were not shown: what the user did not see is not sent.
  if (all) dataManager->SetParam(sampleRateHz, DATAMGR_PARAM_TXT_SAMPLE_RATE, kDataMgrInputSlot);
  dataManager->SetParam(centerFreqHz, DATAMGR_PARAM_TXT_CENTER_FREQ, kDataMgrInputSlot);
  if (all) dataManager->SetParam(state.IsChecked(kNormalize), DATAMGR_PARAM_NORMALIZE, kDataMgrInputSlot);
}

void CJInputTxtForm::ControlChanged(int id) {
  if (id == kSampleRate) State().HandleUnitLetter(kSampleRate, kSampleRateUnits);
  if (id == kCenterFreq) State().HandleUnitLetter(kCenterFreq, kCenterFreqUnits);
}
