/*
 * Runs the settings dialog of an IIO board, with a layout that says which controls the board has
 * and which channels and configurations it offers. Load fetches the manager's settings, keeps them
 * in shown_ and fills the controls from the parts flagged as changed. Choosing a configuration
 * refreshes the displayed sample rate and span through DisplayFilterConfig. Apply starts from a
 * copy of shown_, overwrites what the controls say, checks it and sends the result in one request,
 * so Load has to run first for the remaining fields to hold the manager's values.
 */
#include "app/forms/CJIIOBoardForm.h"

#include <array>
#include <utility>

#include "app/forms/UnitFormatters.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "instruments/CJInstrIIOXcvr.h"
#include "instruments/CJInstrIIOXcvrSettings.h"

namespace {

// The configuration whose rate is read from a file in the baseband directory instead of being
// looked up by code.
constexpr int kIIOBoardUserDefinedCode = 17;
constexpr int kIIOBoardGHzDecimals = 6;
constexpr int kIIOBoardOtherDecimals = 3;
constexpr double kIIOBoardPluto2R2TMaxRate = 30.72e6;
constexpr std::size_t kIIOBoardRateFileBytes = 4096;
constexpr char kIIOBoardPlutoRateMessage[] =
    "The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.\nPlease choose a lower sample rate configuration.";

std::vector<std::string> IIOBoardTexts(const std::vector<CJIIOBoardChoice>& choices) {
  std::vector<std::string> texts;
  for (const CJIIOBoardChoice& choice : choices) texts.push_back(choice.text);
  return texts;
}

}  // namespace

CJIIOBoardForm::CJIIOBoardForm(const CJIIOBoardLayout& layout) : CJFormModel(layout.className), layout_(layout) {
  CJFormState& state = State();
  state.AddChoice(layout.channelId, layout.channelLabel, IIOBoardTexts(layout.channels), 0);
  // An id of 0 means the dialog lacks the control. Load and Apply must repeat these tests, since
  // CJFormState throws for an id that was not declared.
  if (layout.centerFreqId != 0) {
    state.AddEdit(layout.centerFreqId, "Center frequency", "1.0");
    state.AddUnits(layout.freqUnitsId, CJUnitsModel::kGHz);
  }
  if (layout.gainModeId != 0) state.AddChoice(layout.gainModeId, "Gain mode", {"Manual", "Automatic"}, 0);
  if (layout.gainId != 0) state.AddEdit(layout.gainId, "Manual gain", "10");
  state.AddEdit(layout.numSamplesId, "Number of samples", "10000");
  state.AddChoice(layout.configId, "Configuration", IIOBoardTexts(layout.configs), 0);
  state.AddText(layout.sampleRateId);
  state.AddText(layout.sampleRateUnitId);
  state.AddText(layout.spanId);
  state.AddText(layout.spanUnitId);
}

int CJIIOBoardForm::SelectedCode(int id) const {
  const auto& choices = id == layout_.channelId ? layout_.channels : layout_.configs;
  const int index = State().GetIndex(id);
  // No selection (-1) or an index past the end reads as entry 0, so the layout's lists must not be
  // empty.
  return choices[index >= 0 && index < static_cast<int>(choices.size()) ? static_cast<std::size_t>(index) : 0].code;
}

// A code that is not in the list selects its first entry, as Apply reads no selection.
void CJIIOBoardForm::SelectCode(int id, int code) {
  const auto& choices = id == layout_.channelId ? layout_.channels : layout_.configs;
  int index = 0;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The loop runs to the end, so if two entries carry the same code the later one is selected.
    if (choices[i].code == code) index = static_cast<int>(i);
  }
  State().SetIndex(id, index);
}

// Rereads the settings into a dialog that is already visible. RunLoad drops the shown marks first,
// then reports errors under this handler name.
void CJIIOBoardForm::RefreshSettings() { RunLoad(layout_.className + "::RefreshSettings"); }

void CJIIOBoardForm::Load() {
  if (manager_ == nullptr) return;
  // Fetched until a directory is known, then kept for later shows. It has to precede the rate
  // display below, which may read the user's rate file from it.
  if (layout_.centerFreqId != 0 && basebandDir_.empty()) {
    GetFromManager(*manager_, basebandDir_, IIO_PARAM_BASEBAND_DIR);
  }
  CJInstrIIOXcvrSettings settings;
  GetFromManager(*manager_, settings, IIO_PARAM_SETTINGS);
  shown_ = settings;
  CJFormState& state = State();
  if (settings.model.changed) model_ = settings.model.code;
  if (settings.rcvr.changed) {
    SelectCode(layout_.channelId, settings.rcvr.channel);
    if (layout_.centerFreqId != 0) {
      state.ShowWithUnits(layout_.centerFreqId, layout_.freqUnitsId, settings.rcvr.centerFreqHz, kIIOBoardGHzDecimals);
      // The decimals depend on the unit, which is known only after the first call has picked it.
      // Six decimals in GHz and three in MHz both resolve 1 kHz.
      if (state.Units(layout_.freqUnitsId).GetCode() != CJUnitsModel::kGHz) {
        state.ShowWithUnits(layout_.centerFreqId, layout_.freqUnitsId, settings.rcvr.centerFreqHz,
                            kIIOBoardOtherDecimals);
      }
      // Shown to the kilohertz in "GHz": Apply keeps the manager's frequency unless the user changes it.
      state.MarkShown(layout_.centerFreqId);
      // Marked after the final text is in place. The button is marked too, because the same digits
      // in another unit are another frequency.
      state.MarkShown(layout_.freqUnitsId);
    }
    if (layout_.gainModeId != 0) {
      state.SetIndex(layout_.gainModeId, settings.rcvr.gainControlMode == GAIN_CONTROL_AUTOMATIC ? 1 : 0);
    }
    if (layout_.gainId != 0) state.SetText(layout_.gainId, std::to_string(settings.rcvr.gaindB));
    state.SetText(layout_.numSamplesId, std::to_string(settings.rcvr.numSamples));
  }
  if (settings.rate.changed) {
    SelectCode(layout_.configId, settings.rate.code);
    // Takes the code back from the selection, so that for a code missing from the list the rates
    // belong to the entry actually displayed.
    DisplayFilterConfig(SelectedCode(layout_.configId));
  }
}

void CJIIOBoardForm::DisplayFilterConfig(int rateCode) {
  try {
    CJFormState& state = State();
    double rate = 0.0;
    double span = 0.0;
    if (rateCode == kIIOBoardUserDefinedCode) {
      std::array<char, kIIOBoardRateFileBytes> buffer{};
      const std::size_t size = CJInstrIIOXcvr::ReadRateFile(rateCode, basebandDir_, buffer);
      // A user file supplies one figure, the receiver sample rate, which is displayed as the span
      // as well.
      rate = span =
          CJInstrIIOXcvr::ParseUserRateFile(std::string_view(buffer.data(), size), basebandDir_).rcvrSampleRateHz;
    } else if (layout_.receiverRates) {
      rate = CJInstrADI::GetRcvrSampleRate(rateCode);
      span = CJInstrADI::GetRcvrSpan(rateCode);
    } else {
      rate = CJInstrADI::GetSampleRate(rateCode);
      span = CJInstrADI::GetSpan(rateCode);
    }
    state.ShowValueWithUnit(layout_.sampleRateId, layout_.sampleRateUnitId, FormatSampleRateWithUnits(rate));
    state.ShowValueWithUnit(layout_.spanId, layout_.spanUnitId, FormatFrequencyWithUnits(span));
  }
  CJ_RETHROW_WITH(layout_.className + "::DisplayFilterConfig")
}

void CJIIOBoardForm::ControlChanged(int id) {
  if (id != layout_.configId) return;
  try {
    DisplayFilterConfig(SelectedCode(layout_.configId));
  }
  // OnControlChanged passes no handler name, so the trail has to be added here.
  CJ_RETHROW_WITH(layout_.className + "::OnFilterConfigChange")
}

void CJIIOBoardForm::Apply() {
  const CJFormState& state = State();
  // The parts are sent whole: what this board's dialog does not show (the gain adjustment, the port,
  // the fields of controls it lacks) keeps the manager's value.
  CJInstrIIOXcvrSettings settings = shown_;
  settings.rcvr.channel = SelectedCode(layout_.channelId);
  if (layout_.centerFreqId != 0 &&
      !(state.IsAsShown(layout_.centerFreqId) && state.IsAsShown(layout_.freqUnitsId))) {
    // Reached when the user changed the digits or the unit. Otherwise 2400000400 Hz, shown as
    // "2.400000" in GHz, would be read back as 2400000000.
    settings.rcvr.centerFreqHz = state.ReadWithUnits(layout_.centerFreqId, layout_.freqUnitsId);
  }
  if (layout_.gainModeId != 0) {
    settings.rcvr.gainControlMode =
        state.GetIndex(layout_.gainModeId) == 1 ? GAIN_CONTROL_AUTOMATIC : GAIN_CONTROL_MANUAL;
  }
  // An invalid number throws here, before anything is sent; only the local copy has been altered,
  // so shown_ still holds the manager's values.
  settings.rcvr.numSamples = state.ReadInt(layout_.numSamplesId);
  if (layout_.gainId != 0) settings.rcvr.gaindB = state.ReadInt(layout_.gainId);
  settings.rate.code = SelectedCode(layout_.configId);
  // Only the AD936x dialog serves the Pluto 2Rx 2Tx, whose two channel pairs share 30.72 Msps.
  if (layout_.gainModeId != 0 && model_ == INSTR_PLUTO_2R2T &&
      CJInstrADI::GetRcvrSampleRate(settings.rate.code) > kIIOBoardPluto2R2TMaxRate + 1.0) {
    // The margin of 1 in the test lets a computed rate of 30.72e6 pass despite floating-point
    // rounding, while 61.44e6 is refused.
    throw CJError(kIIOBoardPlutoRateMessage);
  }
  // Clears the flags that came with the manager's reply, so it must come before the lines that
  // flag the parts to send.
  settings.SetAllChanged(false);
  settings.rcvr.changed = true;
  settings.rate.changed = true;
  settings.xmtr.changed = layout_.receiveOnly;
  if (layout_.receiveOnly) settings.xmtr.channel = 0;
  // Without a manager the entries are still checked, but nothing is sent and Apply ends normally.
  if (manager_ != nullptr) SendToManager(*manager_, std::move(settings), IIO_PARAM_SETTINGS);
}
