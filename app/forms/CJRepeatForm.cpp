#include "app/forms/CJRepeatForm.h"

#include <string>
#include <utility>

#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "core/NumberText.h"
#include "engine/EngineParamKeys.h"

CJRepeatForm::CJRepeatForm(CJThreadLink engine) : CJFormModel("CWKroRepeatDlg"), engine_(std::move(engine)) {
  CJFormState& state = State();
  state.AddChoice(kRepeatType, "Repeat Type",
                  {"Single", "Fixed Number", "Timed Fixed Number", "Continuous", "Continuous Paced"}, 0);
  state.AddEdit(kNumRepeats, "Number of Repeats");
  state.AddEdit(kPace, "Pace: Make a measurement every");
  state.AddEdit(kSegmentDuration, "Segment duration", "1.0");
  state.AddEdit(kSegmentInterval, "Segment start to start interval", "1.0");
  state.AddUnits(kDurationUnits, CJUnitsModel::kMsec);
  state.AddUnits(kIntervalUnits, CJUnitsModel::kMsec);
}

void CJRepeatForm::Load() {
  CWUIThread* const engine = engine_();
  if (engine == nullptr) return;
  CWKroEngineSettings settings;
  engine->GetParam(kEngineSettings, settings);
  if (!settings.repeatValid) return;
  CJFormState& state = State();
  const int type = settings.repeatType;
  state.SetIndex(kRepeatType, type >= REPEAT_TYPE_FIXED && type <= REPEAT_TYPE_CONTINUOUS_PACED ? type - 1 : 0);
  state.SetText(kNumRepeats, std::to_string(settings.repeatNumber));
  state.SetText(kPace, FormatFixed(settings.paceSec, 3));
  state.ShowTimeWithUnits(kSegmentDuration, kDurationUnits, settings.segmentDurationSec);
  state.ShowTimeWithUnits(kSegmentInterval, kIntervalUnits, settings.segmentIntervalSec);
}

void CJRepeatForm::Apply() {
  const CJFormState& state = State();
  CWKroEngineSettings settings = EngineDialogRecord();
  const int index = state.GetIndex(kRepeatType);
  settings.repeatType = index >= 0 && index <= 4 ? index + 1 : REPEAT_TYPE_SINGLE;
  if (settings.repeatType == REPEAT_TYPE_FIXED || settings.repeatType == REPEAT_TYPE_TIMED_FIXED) {
    settings.repeatNumber = state.ReadInt(kNumRepeats);
  }
  if (settings.repeatType == REPEAT_TYPE_CONTINUOUS_PACED) {
    settings.paceSec = static_cast<float>(state.ReadDouble(kPace));
  }
  settings.segmentDurationSec = state.ReadWithUnits(kSegmentDuration, kDurationUnits);
  settings.segmentIntervalSec = state.ReadWithUnits(kSegmentInterval, kIntervalUnits);
  settings.repeatValid = true;
  settings.fileValid = false;
  CWUIThread* const engine = engine_();
  if (engine != nullptr) engine->SetParam(kEngineSettings, std::move(settings));
}
