/*
 * Moves the dialog's settings between its controls and two threads: the engine holds the two
 * switches, the user-math thread the library name. Load fills the controls from both, and Apply
 * sends them back, library first. Browse just changes the path text, which goes out with the next
 * Apply. The links are asked again in each call, and a null result skips that thread.
 */
#include "app/forms/CJUserMathForm.h"

#include <optional>
#include <string>
#include <utility>

#include "app/forms/CJFileChooser.h"
#include "app/forms/CJFormBinding.h"
#include "app/forms/EngineDialogRecord.h"
#include "core/CWUIThread.h"
#include "engine/EngineParamKeys.h"
#include "engine/CWKroUserMath.h"
#include "engine/EngineTypes.h"

namespace {

// The engine record's user-math group.
const CJFormBinding<CWKroEngineSettings>& UserMathGroupBinding() {
  using Row = CJFormBinding<CWKroEngineSettings>::Row;
  using R = CWKroEngineSettings;
  // Built once on first use; the same rows serve Load and Apply, so a control cannot be read into
  // one field and shown from another.
  static const CJFormBinding<R> kBinding = {
      Row::Check(CJUserMathForm::kUseUserMath, &R::userMathOn),
      Row::Check(CJUserMathForm::kReturnData, &R::userMathDataOn),
  };
  return kBinding;
}

}  // namespace

CJUserMathForm::CJUserMathForm(CJThreadLink engine, CJThreadLink userMath, CJFileChooser& chooser)
    : CJFormModel("CWKroUserMathDlg"), engine_(std::move(engine)), userMath_(std::move(userMath)), chooser_(chooser) {
  CJFormState& state = State();
  state.AddCheck(kUseUserMath, "Use user-defined DLL math");
  state.AddEdit(kLibraryPath, "User-defined DLL location");
  state.AddCheck(kReturnData, "Request return IQ data from user math");
}

void CJUserMathForm::Load() {
  CWUIThread* const engine = engine_();
  // Without an engine the library name is not read either.
  if (engine == nullptr) return;
  CWKroEngineSettings settings;
  engine->GetParam(kEngineSettings, settings);
  if (settings.userMathValid) {
    UserMathGroupBinding().Load(State(), settings);
  }
  CWUIThread* const userMath = userMath_();
  if (userMath == nullptr) return;
  std::string library;
  userMath->GetParam(library, USERMATH_PARAM_DLL_NAME);
  // An empty name keeps the text already in the field.
  if (!library.empty()) State().SetText(kLibraryPath, library);
}

void CJUserMathForm::Apply() {
  CWKroEngineSettings settings = EngineDialogRecord(engine_());
  settings.userMathValid = true;
  UserMathGroupBinding().Apply(State(), settings);
  if (settings.userMathOn) {
    // Read before either thread is sent anything, so a refused path leaves both as they were. With
    // the box cleared the path is neither read nor checked.
    const std::string& library = State().ReadBoundedText(kLibraryPath, kMaxPathLength);
    // Goes out ahead of the engine record that switches user math on, so the name is sent first.
    if (CWUIThread* const userMath = userMath_()) userMath->SetParam(library, USERMATH_PARAM_DLL_NAME);
  }
  if (CWUIThread* const engine = engine_()) engine->SetParam(kEngineSettings, std::move(settings));
}

void CJUserMathForm::ControlChanged(int id) {
  if (id != kBrowse) return;
  const std::optional<std::string> chosen = chooser_.ChooseFileToOpen(CJFileChooserRequest{{}, kLibraryFilter, {}, 0});
  if (chosen) State().SetText(kLibraryPath, *chosen);
}
