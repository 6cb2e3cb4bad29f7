// The engine's request interface and its part of the settings file.
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/CWGetSetData.h"
#include "core/ThreadMessages.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CWKroEngine.h"
#include "platform/CWWindowPort.h"

namespace {

// Changes of times and durations below this are rounding, not a new setting.
constexpr double kTimeToleranceSec = 1e-9;
constexpr float kPaceToleranceSec = 0.001F;

// Stores value and tells whether it differed.
template <typename T>
bool Update(T& member, T value) {
  const bool changed = member != value;
  member = value;
  return changed;
}

bool UpdateWithin(double& member, double value, double tolerance) {
  const bool changed = std::fabs(value - member) > tolerance;
  member = value;
  return changed;
}

bool IsValidState(int state, int step) {
  if (state < ENGINE_STATE_SETUP || state > ENGINE_STATE_IDLE) return false;
  // The run state needs a step to run.
  return state != ENGINE_STATE_RUN || (step >= ENGINE_STEP_FILE_INPUT && step <= ENGINE_STEP_END_OF_ITERATION);
}

}  // namespace

void CWKroEngine::GetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case ENGINE_PARAM_SETTINGS:
        request.SetValue(GetEngineSettings());
        break;
      case ENGINE_PARAM_INPUT_PROC:
        request.SetValue(sampleRateMgr_.GetSettings());
        break;
      case ENGINE_PARAM_WLAN:
        request.SetValue(wlanRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_LTE:
        request.SetValue(lteRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_NR:
        request.SetValue(nrRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_PSK:
        request.SetValue(pskRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_DVB:
        request.SetValue(dvbRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_DOCSIS:
        request.SetValue(docsisRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_BT:
        request.SetValue(btRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_FSK:
        request.SetValue(fskRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_GSM:
        request.SetValue(gsmRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_CORR:
        request.SetValue(corrRcvrMgr_.GetSettings());
        break;
      case ENGINE_PARAM_STEP_SA:
        request.SetValue(stepSpecAnMgr_.GetSettings());
        break;
      case ENGINE_PARAM_RCVR_TYPE:
        request.SetValue(rcvrType_);
        break;
      case ENGINE_PARAM_INPUT_TYPE:
        request.SetValue(inputType_);
        break;
      case ENGINE_PARAM_REPEAT_TYPE:
        request.SetValue(repeatType_);
        break;
      case ENGINE_PARAM_USE_FILE_START:
        request.SetValue(useFileStartTime_);
        break;
      case ENGINE_PARAM_USE_FILE_STOP:
        request.SetValue(useFileStopTime_);
        break;
      case ENGINE_PARAM_FILE_START_TIME:
        request.SetValue(fileStartTimeSec_);
        break;
      case ENGINE_PARAM_FILE_STOP_TIME:
        request.SetValue(fileStopTimeSec_);
        break;
      case ENGINE_PARAM_STATE:
        request.SetValue(state_);
        break;
      case ENGINE_PARAM_PAUSE:
        request.SetValue(pause_);
        break;
      case ENGINE_PARAM_CURRENT_DATA:
        if (request.GetIndex() == 2) {
          request.SetValue(spectrum_);
        } else {
          request.SetValue(request.GetIndex() == 1 ? block_ : CJSnapshot<CJCArrayTD>{});
        }
        break;
      case ENGINE_PARAM_RESULTS:
        request.SetValue(results_);
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWKroEngine::GetParam")
}

void CWKroEngine::SetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case ENGINE_PARAM_SETTINGS:
        SetEngineSettings(&request.GetValue<CWKroEngineSettings>());
        break;
      case ENGINE_PARAM_INPUT_PROC:
        sampleRateMgr_.SetSettings(request.GetValue<CJSampleRateMgrSettings>());
        break;
      case ENGINE_PARAM_WLAN:
        wlanRcvrMgr_.SetSettings(request.GetValue<CJWLANaRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_LTE:
        lteRcvrMgr_.SetSettings(request.GetValue<CJLTERcvrMgrSettings>());
        break;
      case ENGINE_PARAM_NR:
        nrRcvrMgr_.SetSettings(request.GetValue<CJNRRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_PSK:
        pskRcvrMgr_.SetSettings(request.GetValue<CJPSKRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_DVB:
        dvbRcvrMgr_.SetSettings(request.GetValue<CJDvbRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_DOCSIS:
        docsisRcvrMgr_.SetSettings(request.GetValue<CJDocsisRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_BT:
        // The Bluetooth receiver has nothing to set.
        break;
      case ENGINE_PARAM_FSK:
        fskRcvrMgr_.SetSettings(request.GetValue<CJFSKRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_GSM:
        gsmRcvrMgr_.SetSettings(request.GetValue<CJGSMRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_CORR:
        corrRcvrMgr_.SetSettings(request.GetValue<CJCorrRcvrMgrSettings>());
        break;
      case ENGINE_PARAM_STEP_SA:
        stepSpecAnMgr_.SetSettings(request.GetValue<CJStepSpecAnMgrSettings>());
        break;
      case ENGINE_PARAM_REPEAT_TYPE:
        SetRepeatType(request.GetValue<int>());
        break;
      case ENGINE_PARAM_USE_FILE_START:
        SetChanged(Update(useFileStartTime_, request.GetValue<bool>()));
        break;
      case ENGINE_PARAM_USE_FILE_STOP:
        SetChanged(Update(useFileStopTime_, request.GetValue<bool>()));
        break;
      case ENGINE_PARAM_FILE_START_TIME:
        SetChanged(UpdateWithin(fileStartTimeSec_, request.GetValue<double>(), kTimeToleranceSec));
        break;
      case ENGINE_PARAM_FILE_STOP_TIME:
        SetChanged(UpdateWithin(fileStopTimeSec_, request.GetValue<double>(), kTimeToleranceSec));
        break;
      case ENGINE_PARAM_STATE: {
        // Any other value would leave the engine in a state that no step serves.
        const int state = request.GetValue<int>();
        if (!IsValidState(state, step_)) throw CJError(kInvalidEngineStateMessage);
        Enter(state);
        break;
      }
      case ENGINE_PARAM_PAUSE:
        pause_ = request.GetValue<bool>();
        break;
      case ENGINE_PARAM_STOP:
        stopRequested_ = true;
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWKroEngine::SetParam")
}

void CWKroEngine::SetParamNoWait(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case ENGINE_PARAM_RCVR_TYPE:
        rcvrType_ = request.GetValue<int>();
        ReportSelection(WM_SET_RCVR_TYPE, rcvrType_);
        break;
      case ENGINE_PARAM_INPUT_TYPE:
        inputType_ = request.GetValue<int>();
        ReportSelection(WM_SET_INPUT_TYPE, inputType_);
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWKroEngine::SetParamNoWait")
}

void CWKroEngine::ReportSelection(unsigned message, int code) {
  // The selection is stored for the next set-up; a run goes on with the receiver and input it latched.
  if (links_.mainWindow != nullptr) links_.mainWindow->PostMessage(message, static_cast<std::uintptr_t>(code), 0);
}

void CWKroEngine::RecallSelections(CJAppSettings& store) {
  const CJAppSettings::ScopedSection section(store, "MainWindow:");
  int code = 0;
  if (store.GetValue(kMainWindowInputTypeKey, code) && IsKnownInputType(code)) inputType_ = code;
  if (store.GetValue(kMainWindowRcvrTypeKey, code) && IsKnownRcvrType(code)) rcvrType_ = code;
}

void CWKroEngine::SetRepeatType(int repeatType) {
  if (repeatType < REPEAT_TYPE_SINGLE || repeatType > REPEAT_TYPE_CONTINUOUS_PACED) {
    throw CJError(kInvalidRepeatTypeMessage, "CWKroEngine::SetRepeatType");
  }
  SetChanged(Update(repeatType_, repeatType));
}

void CWKroEngine::SetEngineSettings(const CWKroEngineSettings* record) {
  if (record == nullptr) return;
  const CWKroEngineSettings& r = *record;
  if (r.repeatValid) {
    SetChanged(Update(repeatNumber_, r.repeatNumber));
    SetRepeatType(r.repeatType);
    SetChanged(std::fabs(r.paceSec - paceSec_) > kPaceToleranceSec);
    paceSec_ = r.paceSec;
    SetChanged(UpdateWithin(segmentDurationSec_, r.segmentDurationSec, kTimeToleranceSec));
    SetChanged(UpdateWithin(segmentIntervalSec_, r.segmentIntervalSec, kTimeToleranceSec));
  }
  if (r.fileValid) {
    SetChanged(Update(useFileStartTime_, r.useFileStartTime));
    if (useFileStartTime_) {
      SetChanged(UpdateWithin(fileStartTimeSec_, r.fileStartTimeSec, kTimeToleranceSec));
    }
    SetChanged(Update(useFileStopTime_, r.useFileStopTime));
    if (useFileStopTime_) {
      SetChanged(UpdateWithin(fileStopTimeSec_, r.fileStopTimeSec, kTimeToleranceSec));
    }
    useFileModInfo_ = r.useFileModInfo;
  }
  if (r.berValid) SetChanged(Update(berOn_, r.berOn));
  if (r.userMathValid) {
    SetChanged(Update(userMathOn_, r.userMathOn));
    userMathDataOn_ = r.userMathDataOn;
  }
}

const CWKroEngineSettings& CWKroEngine::GetEngineSettings() {
  CWKroEngineSettings& r = settingsRecord_;
  r.repeatValid = r.fileValid = r.berValid = r.userMathValid = true;
  r.repeatNumber = repeatNumber_;
  r.repeatType = repeatType_;
  r.paceSec = paceSec_;
  r.segmentDurationSec = segmentDurationSec_;
  r.segmentIntervalSec = segmentIntervalSec_;
  r.useFileStartTime = useFileStartTime_;
  r.useFileStopTime = useFileStopTime_;
  r.fileStartTimeSec = fileStartTimeSec_;
  r.fileStopTimeSec = fileStopTimeSec_;
  r.useFileModInfo = useFileModInfo_;
  r.berOn = berOn_;
  r.userMathOn = userMathOn_;
  r.userMathDataOn = userMathDataOn_;
  return r;
}

void CWKroEngine::SaveSettings(CJAppSettings& store) {
  try {
    sampleRateMgr_.GetSettings().SaveSettings(store);
    wlanRcvrMgr_.GetSettings().SaveSettings(store);
    lteRcvrMgr_.GetSettings().SaveSettings(store);
    nrRcvrMgr_.GetSettings().SaveSettings(store);
    pskRcvrMgr_.GetSettings().SaveSettings(store);
    dvbRcvrMgr_.GetSettings().SaveSettings(store);
    docsisRcvrMgr_.GetSettings().SaveSettings(store);
    // Bluetooth has nothing to save, and the GSM timeslot count is not kept.
    fskRcvrMgr_.GetSettings().SaveSettings(store);
    stepSpecAnMgr_.GetSettings().SaveSettings(store);
    corrRcvrMgr_.GetSettings().SaveSettings(store);
    GetEngineSettings().SaveSettings(store);
  }
  CJ_RETHROW_WITH("CWKroEngine::SaveSettings")
}

void CWKroEngine::RecallSettings(CJAppSettings& store) {
  try {
    RecallSelections(store);
    CJSampleRateMgrSettings inputProcessing = CJSampleRateMgrSettings::RecallDefaults();
    inputProcessing.RecallSettings(store);
    // A stored rate that the chain cannot run keeps the input processing as it was; the other
    // records are still recalled before the refusal is reported.
    std::optional<CJError> refused;
    try {
      sampleRateMgr_.SetSettings(inputProcessing);
    } catch (const CJError& error) {
      refused = error;
    }
    CJWLANaRcvrMgrSettings wlan;
    wlan.RecallSettings(store);
    wlanRcvrMgr_.SetSettings(wlan);
    CJLTERcvrMgrSettings lte;
    lte.RecallSettings(store);
    lteRcvrMgr_.SetSettings(lte);
    CJNRRcvrMgrSettings nr;
    nr.RecallSettings(store);
    nrRcvrMgr_.SetSettings(nr);
    CJPSKRcvrMgrSettings psk;
    psk.RecallSettings(store);
    pskRcvrMgr_.SetSettings(psk);
    CJDvbRcvrMgrSettings dvb;
    dvb.RecallSettings(store);
    dvbRcvrMgr_.SetSettings(dvb);
    CJDocsisRcvrMgrSettings docsis;
    docsis.RecallSettings(store);
    docsisRcvrMgr_.SetSettings(docsis);
    CJFSKRcvrMgrSettings fsk;
    fsk.RecallSettings(store);
    fskRcvrMgr_.SetSettings(fsk);
    CJStepSpecAnMgrSettings stepSpecAn;
    stepSpecAn.RecallSettings(store);
    stepSpecAnMgr_.SetSettings(stepSpecAn);
    CJCorrRcvrMgrSettings corr;
    corr.RecallSettings(store);
    corrRcvrMgr_.SetSettings(corr);
    CWKroEngineSettings record = CWKroEngineSettings::RecallDefaults();
    record.RecallSettings(store);
    SetEngineSettings(&record);
    if (refused) throw *refused;
  }
  CJ_RETHROW_WITH("CWKroEngine::RecallSettings")
}
