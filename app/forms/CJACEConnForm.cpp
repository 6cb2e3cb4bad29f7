/*
 * Edits the model, connection and folder of the ACE manager's settings record. Load keeps the
 * whole record in shown_ and fills the controls from it; Apply changes a copy of shown_ and sends
 * that back with three parts flagged. Browse alters only the form's state, so the manager learns
 * of a new folder on Apply.
 */
#include "app/forms/CJACEConnForm.h"

#include <array>
#include <utility>

#include "app/forms/CJFileChooser.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "evallink/EvalLink.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "platform/TextConversion.h"

namespace {

constexpr int kACEConnVersionChars = 128;

std::string ACEConnVersionText() {
  std::array<wchar_t, kACEConnVersionChars> buffer{};
  if (!EvalLink::GetACEVersionString(buffer.data(), static_cast<int>(buffer.size()))) return {};
  return WideToMultiByte(buffer.data());
}

}  // namespace

CJACEConnForm::CJACEConnForm(CJFileChooser& chooser) : CJFormModel("CWUIInstrACELocalConnDlg"), chooser_(chooser) {
  CJFormState& state = State();
  // The order of the names is the encoding: Load and Apply both translate positions 0, 1 and 2 to
  // the board codes.
  state.AddChoice(kModel, "Instrument", {"AD9081", "AD9986", "ADRV9040"}, 0);
  state.AddEdit(kDirectory, "ACE data exchange directory");
  // The version is asked for once, at construction, and is empty text if that call fails.
  state.AddText(kACEVersion, ACEConnVersionText());
}

void CJACEConnForm::Load() {
  if (manager_ == nullptr) return;
  CWInstrACEXcvrSettings settings;
  GetFromManager(*manager_, settings, IIO_PARAM_SETTINGS);
  shown_ = settings;
  CJFormState& state = State();
  if (settings.model.changed) {
    const int model = settings.model.code;
    // A code other than these two shows as position 0, and an Apply then sends INSTR_AD9081.
    state.SetIndex(kModel, model == INSTR_AD9986 ? 1 : model == INSTR_ADRV9040 ? 2 : 0);
  }
  if (settings.directories.changed && !settings.directories.aceDirectory.empty()) {
    state.SetText(kDirectory, settings.directories.peltaDirectory);
  }
}

void CJACEConnForm::Apply() {
  const CJFormState& state = State();
  // Cut, the folder would be another one: a longer one is refused before anything is sent.
  const std::string& directory = state.ReadBoundedText(kDirectory, kMaxDirectoryChars - 1);
  // The parts are sent whole: the address and host name of the other connection types keep the
  // manager's values for when the connection is set to one of them again.
  CWInstrACEXcvrSettings settings = shown_;
  const int index = state.GetIndex(kModel);
  settings.model.code = index == 1 ? INSTR_AD9986 : index == 2 ? INSTR_ADRV9040 : INSTR_AD9081;
  settings.connection.type = CONNECT_ACE_LOCAL;
  settings.directories.aceDirectory = directory;
  settings.directories.peltaDirectory = settings.directories.aceDirectory;
  // The copy still carries the flags read from the manager, so they are cleared first; otherwise a
  // receiver part flagged there would go out as changed too.
  settings.SetAllChanged(false);
  settings.model.changed = true;
  settings.connection.changed = true;
  settings.directories.changed = true;
  if (manager_ != nullptr) SendToManager(*manager_, std::move(settings), IIO_PARAM_SETTINGS);
}

void CJACEConnForm::ControlChanged(int id) {
  if (id != kBrowse) return;
  if (const auto folder = chooser_.ChooseFolder({"Select Folder", "", State().GetText(kDirectory)})) {
    State().SetText(kDirectory, *folder);
  }
}
