/*
 * Moves the repeat group of the engine's settings between the dialog's controls and the engine
 * thread, with one static table of rows serving both directions. Two rows replace their reading
 * step with one that depends on the repeat type, so the type's row stands ahead of them. Apply
 * reads the rows into a local record and sends it afterwards, so a refused text leaves the
 * engine's settings untouched.
 */
#include "app/forms/CJRepeatForm.h"

#include <optional>
#include <type_traits>
#include <utility>

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJFormBinding.h"
#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

const CJChoiceCodes& RepeatTypes() {
  // Built on first use and then shared by the constructor's choice list and the binding, so the
  // items shown and the codes stored cannot drift apart.
  static const CJChoiceCodes kTypes = {{"Single", REPEAT_TYPE_SINGLE},
                                       {"Fixed Number", REPEAT_TYPE_FIXED},
                                       {"Timed Fixed Number", REPEAT_TYPE_TIMED_FIXED},
                                       {"Continuous", REPEAT_TYPE_CONTINUOUS},
                                       {"Continuous Paced", REPEAT_TYPE_CONTINUOUS_PACED}};
  return kTypes;
}

// Looks at the record, not at the control, so during Apply the answer depends on the type row
// having been read already.
bool RepeatTypeCounts(const CWKroEngineSettings& settings) {
  return settings.repeatType == REPEAT_TYPE_FIXED || settings.repeatType == REPEAT_TYPE_TIMED_FIXED;
}

bool RepeatTypePaces(const CWKroEngineSettings& settings) {
  return settings.repeatType == REPEAT_TYPE_CONTINUOUS_PACED;
}

// A field that only some repeat types use: under those a text that is no number is refused; under the
// others a number typed there is kept all the same, so the dialog shows it next time, and any other text
// keeps what the record held.
template <typename Value>
CJFormBinding<CWKroEngineSettings>::Reader ReadWhereUsedOrTyped(int editId, Value CWKroEngineSettings::*field,
                                                                bool (*used)(const CWKroEngineSettings&)) {
  // Captures by value because the reader is kept in the static binding and runs long after this
  // call has returned.
  return [=](const CJFormState& state, CWKroEngineSettings& settings) {
    if constexpr (std::is_integral_v<Value>) {
      // With "Single" chosen, a typed 5 is stored and "abc" leaves the count as it was; with
      // "Fixed Number", "abc" is refused.
      const std::optional<int> typed = used(settings) ? state.ReadInt(editId) : state.TryReadInt(editId);
      if (typed) settings.*field = *typed;
    } else {
      const std::optional<double> typed = used(settings) ? state.ReadDouble(editId) : state.TryReadDouble(editId);
      if (typed) settings.*field = static_cast<Value>(*typed);
    }
  };
}

// The engine record's repeat group; a type without an item shows "Single".
const CJFormBinding<CWKroEngineSettings>& RepeatGroupBinding() {
  using Binding = CJFormBinding<CWKroEngineSettings>;
  using Row = Binding::Row;
  using R = CWKroEngineSettings;
  using F = CJRepeatForm;
  static const Binding kBinding = {
      Row::Choice(F::kRepeatType, &R::repeatType, RepeatTypes(), CJChoiceCodes::Missing::SelectFirst,
                  REPEAT_TYPE_SINGLE),
      Row::Whole(F::kNumRepeats, &R::repeatNumber)
          .ReadBy(ReadWhereUsedOrTyped(F::kNumRepeats, &R::repeatNumber, RepeatTypeCounts)),
      Row::Number(F::kPace, &R::paceSec, 3).ReadBy(ReadWhereUsedOrTyped(F::kPace, &R::paceSec, RepeatTypePaces)),
      Row::WithUnits(F::kSegmentDuration, F::kDurationUnits, &R::segmentDurationSec, CJFormDecimals::OfTime()),
      Row::WithUnits(F::kSegmentInterval, F::kIntervalUnits, &R::segmentIntervalSec, CJFormDecimals::OfTime()),
  };
  return kBinding;
}

}  // namespace

CJRepeatForm::CJRepeatForm(CJThreadLink engine) : CJFormModel("CWKroRepeatDlg"), engine_(std::move(engine)) {
  CJFormState& state = State();
  // The initial texts and units set here stay on screen when Load returns early, either without an
  // engine or with a repeat group that is not valid.
  RepeatTypes().AddChoice(state, kRepeatType, "Repeat Type");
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
  RepeatGroupBinding().Load(State(), settings);
}

void CJRepeatForm::Apply() {
  CWUIThread* const engine = engine_();
  CWKroEngineSettings settings = EngineDialogRecord(engine);
  RepeatGroupBinding().Apply(State(), settings);
  settings.repeatValid = true;
  // The dialog does not edit the file group, so its flag is cleared to keep the file values in
  // this record from counting as new ones.
  settings.fileValid = false;
  // The engine is tested this late so that the controls are read, and a bad number refused, even
  // when there is nothing to send to.
  if (engine != nullptr) engine->SetParam(kEngineSettings, std::move(settings));
}
