#include "app/forms/CJCorrRcvrForm.h"

#include <optional>
#include <utility>

#include "app/forms/CJFileChooser.h"
#include "app/forms/CJFormBinding.h"
#include "app/forms/UnitFormatters.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "datafiles/InputFileType.h"
#include "engine/CJCorrRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// The files whose header the dialog describes: R&S ".wv" files and text files are not offered.
constexpr int kCorrReferenceFileTypes[] = {INPUT_FILE_TYPE_SIQ, INPUT_FILE_TYPE_RS_WVDH, INPUT_FILE_TYPE_IQBIN,
                                           INPUT_FILE_TYPE_IQTXT};

// The three frequencies share one unit button, which Load picks before it shows them.
const CJFormBinding<CJCorrRcvrMgrSettings>& CorrRecordBinding() {
  using Row = CJFormBinding<CJCorrRcvrMgrSettings>::Row;
  using R = CJCorrRcvrMgrSettings;
  using F = CJCorrRcvrForm;
  static const CJFormBinding<R> kBinding = {
      Row::Check(F::kUseStepping, &R::jtfOn),
      Row::InUnits(F::kStartFreq, F::kFreqUnits, &R::jtfStartFreqHz, F::SteppingDecimals),
      Row::InUnits(F::kStopFreq, F::kFreqUnits, &R::jtfStopFreqHz, F::SteppingDecimals),
      Row::InUnits(F::kStepFreq, F::kFreqUnits, &R::jtfDeltaFreqHz, F::SteppingDecimals),
  };
  return kBinding;
}

}  // namespace

int CJCorrRcvrForm::SteppingDecimals(int unitCode) {
  switch (unitCode) {
    case CJUnitsModel::kKHz:
      return 3;
    case CJUnitsModel::kMHz:
      return 6;
    case CJUnitsModel::kGHz:
      return 9;
    default:
      return 1;
  }
}

CJCorrRcvrForm::CJCorrRcvrForm(CJThreadLink engine, CJThreadLink dataManager, CJFileChooser& chooser)
    : CJRcvrForm("CWKroCorrRcvrDlg", std::move(engine)),
      dataManager_(std::move(dataManager)),
      chooser_(chooser) {
  CJFormState& state = State();
  state.AddEdit(kFileName, "File Name");
  state.AddText(kTotalTime);
  state.AddText(kTotalTimeUnits);
  state.AddText(kNumSamples);
  state.AddText(kSampleRate);
  state.AddText(kSampleRateUnits);
  state.AddCheck(kUseStepping, "Use frequency stepping");
  state.AddEdit(kStartFreq, "Start frequency");
  state.AddEdit(kStopFreq, "Stop frequency");
  state.AddEdit(kStepFreq, "Step frequency");
  state.AddUnits(kFreqUnits, CJUnitsModel::kKHz);
}

void CJCorrRcvrForm::Load() {
  CWUIThread* const dataManager = dataManager_();
  if (dataManager == nullptr) return;
  CJFormState& state = State();
  std::string fileName;
  dataManager->GetParam(fileName, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrReferenceSlot);
  if (!fileName.empty()) {
    state.SetText(kFileName, fileName);
    ShowFileParameters(fileName, false);
  }
  CWUIThread* const engine = Engine();
  if (engine == nullptr) return;
  CJCorrRcvrMgrSettings corr;
  engine->GetParam(kEngineCorr, corr);
  // The step picks the unit: the start and stop of a fine grid stay readable to the step.
  state.Units(kFreqUnits).SetUnitsForValue(corr.jtfDeltaFreqHz);
  CorrRecordBinding().Load(state, corr);
}

void CJCorrRcvrForm::Apply() {
  CWUIThread* const dataManager = dataManager_();
  if (dataManager == nullptr) return;
  const CJFormState& state = State();
  const std::string& fileName = state.ReadBoundedText(kFileName, kMaxPathLength);
  CWUIThread* const engine = Engine();
  // The interpolation, which the dialog does not offer, keeps what the engine holds.
  CJCorrRcvrMgrSettings corr;
  if (engine != nullptr) engine->GetParam(kEngineCorr, corr);
  CorrRecordBinding().Apply(state, corr);
  dataManager->SetParam(fileName, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrReferenceSlot);
  if (engine == nullptr) return;
  engine->SetParam(kEngineCorr, std::move(corr));
  SelectReceiver(RCVR_TYPE_CORR);
}

void CJCorrRcvrForm::ControlChanged(int id) {
  if (id != kBrowse) return;
  CJFormState& state = State();
  const std::optional<std::string> chosen =
      chooser_.ChooseFileToOpen(CJFileChooserRequest{{}, kReferenceFileFilter, state.GetText(kFileName), 0});
  if (!chosen) return;
  state.SetText(kFileName, *chosen);
  ShowFileParameters(*chosen, true);
}

void CJCorrRcvrForm::ShowFileParameters(const std::string& fileName, bool reportErrors) {
  CJFormState& state = State();
  summary_ = CJFileHeaderSummary();
  state.ShowValueWithUnit(kTotalTime, kTotalTimeUnits, FormatTimeWithUnits(0.0));
  state.SetText(kNumSamples, "0");
  // The rate of the reference described before may not stay beside the new name.
  state.SetText(kSampleRate, {});
  state.SetText(kSampleRateUnits, {});
  try {
    summary_ = CJFileHeaderSummary::ReadOfTypes(fileName, kCorrReferenceFileTypes);
  } catch (CJError& error) {
    if (!reportErrors) return;
    error.AddToCallStack("CWKroCorrRcvrDlg::ShowFileParameters");
    throw;
  }
  state.ShowValueWithUnit(kTotalTime, kTotalTimeUnits, FormatTimeWithUnits(summary_.DurationSec()));
  state.SetText(kNumSamples, summary_.SampleCountText());
  state.ShowValueWithUnit(kSampleRate, kSampleRateUnits, FormatSampleRateWithUnits(summary_.Info().sampleRateHz));
}
