// The engine's request interface and its part of the settings file.
#include <cmath>
#include <cstdint>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "core/CJRecallRefusals.h"
#include "core/CWGetSetData.h"
#include "core/ThreadMessages.h"
#include "engine/CWKroEngine.h"
#include "platform/CWWindowPort.h"

namespace {

// Changes of times and durations below this are rounding, not a new setting.
constexpr double kTimeToleranceSec = 1e-9;
// A pace is compared far more coarsely than a file time: 1 ms here against 1 ns above.
constexpr float kPaceToleranceSec = 0.001F;

// Stores value and tells whether it differed.
template <typename T>
bool Update(T& member, T value) {
  // The comparison must come before the store; after it the two would be equal and no change would
  // be seen.
  const bool changed = member != value;
  member = value;
  return changed;
}

// The value is stored even when it counts as unchanged, so a later read gives back what was set.
// Going from 0.01 s to 0.0100000005 s with a tolerance of 1e-9 stores the new value and returns
// false.
bool UpdateWithin(double& member, double value, double tolerance) {
  const bool changed = std::fabs(value - member) > tolerance;
  member = value;
  return changed;
}

// Both tests are ranges over the numeric codes, so a new state or step has to lie between the
// named ends to be accepted. The step matters only for the run state.
bool IsValidState(int state, int step) {
  if (state < ENGINE_STATE_SETUP || state > ENGINE_STATE_IDLE) return false;
  // The run state needs a step to run.
  return state != ENGINE_STATE_RUN || (step >= ENGINE_STEP_FILE_INPUT && step <= ENGINE_STEP_END_OF_ITERATION);
}

}  // namespace

// Serves the engine's own parameters first and offers every other id to the receiver that owns it.
// An id that no receiver owns ends in an error.
void CWKroEngine::GetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case ENGINE_PARAM_SETTINGS:
        request.SetValue(GetEngineSettings());
        break;
      case ENGINE_PARAM_INPUT_PROC:
        request.SetValue(sampleRateMgr_.GetSettings());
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
      // A client that has started a measurement must never read the one before: until the new run
      // hands out its own, there is nothing to read.
      case ENGINE_PARAM_CURRENT_DATA: {
        // Asked once, so that the spectrum and block branches judge by the same answer.
        const bool withheld = IsRestartPending();
        // Index 2 asks for the spectrum and index 1 for the served block; any other index gives an
        // empty block snapshot. The two kinds are different types, so the index also decides which
        // type the request receives.
        if (request.GetIndex() == 2) {
          request.SetValue(withheld ? CJSnapshot<CJFArrayFD>{} : spectrum_);
        } else {
          request.SetValue(request.GetIndex() == 1 && !withheld ? servedBlock_ : CJSnapshot<CJCArrayTD>{});
        }
        break;
      }
      case ENGINE_PARAM_RESULTS:
        // Taken from the publisher and not from results_, which the receiver steps replace as they
        // go.
        request.SetValue(IsRestartPending() ? CJSnapshot<CJMeasResultsSet>{} : publisher_.GetResults());
        break;
      default:
        if (CJEngineReceiver* receiver = ReceiverOfParam(request.GetParamId())) {
          receiver->GetSettings(request);
          break;
        }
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
      case ENGINE_PARAM_INPUT_PROC: {
        // A copy of the old settings is compared with what the manager holds afterwards, not with
        // the request, so the run is marked changed only if something really took effect.
        const CJSampleRateMgrSettings before = sampleRateMgr_.GetSettings();
        sampleRateMgr_.SetSettings(request.GetValue<CJSampleRateMgrSettings>());
        MarkRunChanged(!(sampleRateMgr_.GetSettings() == before));
        break;
      }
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
        // Thrown before Enter, so a refused request leaves the current state alone. The step
        // tested is the engine's own: a client can ask for the run state but does not choose its
        // step here.
        if (!IsValidState(state, step_)) throw CJError(kInvalidEngineStateMessage);
        Enter(state);
        break;
      }
      case ENGINE_PARAM_PAUSE:
        pause_ = request.GetValue<bool>();
        break;
      case ENGINE_PARAM_STOP:
        // Only the flag is raised here; the value carried by the request is not read.
        stopRequested_ = true;
        break;
      default:
        // SetSettings must stay on the left of the && below. With the operands swapped, settings
        // sent to a receiver that is not running would be dropped instead of stored.
        if (CJEngineReceiver* receiver = ReceiverOfParam(request.GetParamId())) {
          // Another receiver's settings wait for the run that uses them.
          MarkRunChanged(receiver->SetSettings(request) && receiver == runReceiver_);
          break;
        }
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWKroEngine::SetParam")
}

// Serves only the two selections and refuses every other id, even those SetParam knows. Each
// selection is stored before it is reported.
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

// Without a linked main window nothing is posted, and the selection still holds.
void CWKroEngine::ReportSelection(unsigned message, int code) {
  // The selection is stored for the next set-up; a run goes on with the receiver and input it latched.
  if (links_.mainWindow != nullptr) links_.mainWindow->PostMessage(message, static_cast<std::uintptr_t>(code), 0);
}

// A missing key or an unknown code keeps the selection as it was. The members are set directly, so
// no selection message is posted from here.
void CWKroEngine::RecallSelections(CJAppSettings& store) {
  const CJAppSettings::ScopedSection section(store, "MainWindow:");
  int code = 0;
  if (store.GetValue(kMainWindowInputTypeKey, code) && IsKnownInputType(code)) inputType_ = code;
  if (store.GetValue(kMainWindowRcvrTypeKey, code) && IsKnownRcvrType(code)) rcvrType_ = code;
}

void CWKroEngine::SetRepeatType(int repeatType) {
  CheckRepeatType(repeatType);
  SetChanged(Update(repeatType_, repeatType));
}

// Kept apart from SetRepeatType so that SetEngineSettings can test a record before taking any of
// it; the error names SetRepeatType in both cases. The range relies on single having the lowest
// code and continuous paced the highest.
void CWKroEngine::CheckRepeatType(int repeatType) {
  if (repeatType < REPEAT_TYPE_SINGLE || repeatType > REPEAT_TYPE_CONTINUOUS_PACED) {
    throw CJError(kInvalidRepeatTypeMessage, "CWKroEngine::SetRepeatType");
  }
}

// Applies the groups whose valid flag is set and leaves the members of the others untouched; a
// null record does nothing. The repeat group is the only one that can be refused, and it comes
// first, so the refusal also protects the groups after it.
void CWKroEngine::SetEngineSettings(const CWKroEngineSettings* record) {
  if (record == nullptr) return;
  const CWKroEngineSettings& r = *record;
  if (r.repeatValid) {
    // Refused before anything is taken: a record with a bad repeat type changes nothing of the run.
    CheckRepeatType(r.repeatType);
    SetChanged(Update(repeatNumber_, r.repeatNumber));
    SetRepeatType(r.repeatType);
    // The change must be judged before the new pace is stored. From 1.0 s, a pace of 1.0005 s is
    // stored without counting as a change, while 1.002 s counts.
    SetChanged(std::fabs(r.paceSec - paceSec_) > kPaceToleranceSec);
    paceSec_ = r.paceSec;
    SetChanged(UpdateWithin(segmentDurationSec_, r.segmentDurationSec, kTimeToleranceSec));
    SetChanged(UpdateWithin(segmentIntervalSec_, r.segmentIntervalSec, kTimeToleranceSec));
  }
  if (r.fileValid) {
    SetChanged(Update(useFileStartTime_, r.useFileStartTime));
    // The member has just been taken from the record, so this tests the new switch. A record that
    // turns the start time off does not overwrite the stored one: with 0.2 s held, a record with
    // the switch off and 0.5 s leaves 0.2 s for when it is turned on again.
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
    // Stored without being reported as a change, unlike the switch above it.
    userMathDataOn_ = r.userMathDataOn;
  }
}

// Fills one member record anew on each call and returns a reference to it, so a caller that needs
// the values beyond the next call must copy them. All four valid flags are set, so the record can
// be given back to SetEngineSettings as a whole.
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

// Entries of receivers_ may be null and are skipped. The engine's record is refilled just before
// it is saved, so the file gets the current values and not those of the last request.
void CWKroEngine::SaveSettings(CJAppSettings& store) {
  try {
    sampleRateMgr_.GetSettings().SaveSettings(store);
    for (const std::unique_ptr<CJEngineReceiver>& receiver : receivers_) {
      if (receiver) receiver->SaveSettings(store);
    }
    GetEngineSettings().SaveSettings(store);
  }
  CJ_RETHROW_WITH("CWKroEngine::SaveSettings")
}

void CWKroEngine::RecallSettings(CJAppSettings& store) {
  try {
    RecallSelections(store);
    // A stored rate that the chain cannot run, or a stored value that a receiver cannot measure with,
    // keeps its setting as it was; every other value is recalled, and the refusals are reported
    // together at the end.
    CJSampleRateMgrSettings inputProcessing = CJSampleRateMgrSettings::RecallDefaults();
    // The current settings are passed in as the values to keep where a stored one is refused; the
    // check sees a candidate and refuses it by throwing.
    CJRecallRefusals refused = inputProcessing.RecallCheckedSettings(
        store, sampleRateMgr_.GetSettings(),
        [](const CJSampleRateMgrSettings& candidate, const CJSampleRateMgrSettings&) { candidate.CheckRates(); });
    sampleRateMgr_.SetSettings(inputProcessing);
    for (const std::unique_ptr<CJEngineReceiver>& receiver : receivers_) {
      if (receiver) refused.Add(receiver->RecallSettings(store));
    }
    CWKroEngineSettings record = CWKroEngineSettings::RecallDefaults();
    // The defaults leave the four valid flags off. The recall turns them on, and without that
    // SetEngineSettings would take nothing from the record.
    record.RecallSettings(store);
    SetEngineSettings(&record);
    // Comes last because it throws: any earlier, one refused value would keep the rest from being
    // recalled.
    refused.ThrowIfAny();
  }
  CJ_RETHROW_WITH("CWKroEngine::RecallSettings")
}
