#include "app/forms/CJInputForm.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/forms/CJFileChooser.h"
#include "app/forms/CJFormBinding.h"
#include "app/forms/CJReceiverPreset.h"
#include "app/forms/EngineDialogRecord.h"
#include "app/forms/UnitFormatters.h"
#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/ReportError.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CJSlotReader.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "datafiles/InputFileType.h"
#include "engine/EngineParamKeys.h"

namespace {

// The layouts of list kTxtFormat, by index.
constexpr int kInputTxtFileTypes[] = {INPUT_FILE_TYPE_ADRV9009_VSA_TXT, INPUT_FILE_TYPE_ADRV9026_VSA_TXT,
                                      INPUT_FILE_TYPE_DPG_ALT_TXT,      INPUT_FILE_TYPE_DPG_BLOCK_TXT,
                                      INPUT_FILE_TYPE_AGILENT_VSA_TXT,  INPUT_FILE_TYPE_GENERIC_TIQ_TXT,
                                      INPUT_FILE_TYPE_GENERIC_TIQ_CSV};

constexpr char kAllSupportedFiles[] = "All Supported Files";

void AddOnce(std::vector<std::string>& patterns, std::string pattern) {
  if (std::ranges::find(patterns, pattern) == patterns.end()) patterns.push_back(std::move(pattern));
}

// The dialog's pattern of a name marker: ".BIN.TXT" gives "*.bin.txt".
std::string PatternOf(std::string_view marker) {
  std::string pattern = "*";
  for (const char c : marker) pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return pattern;
}

// Runs a step whose error is reported with its own trail and does not end the caller.
template <class F>
void RunReportedInputStep(F step, const char* trail) {
  try {
    step();
  } catch (CJError& error) {
    ReportErrorWith(error, trail);
  }
}

// The engine record's file group: a time whose box is off is not read and keeps the engine's value.
const CJFormBinding<CWKroEngineSettings>& InputFileGroupBinding() {
  using Binding = CJFormBinding<CWKroEngineSettings>;
  using Row = Binding::Row;
  using R = CWKroEngineSettings;
  using F = CJInputForm;
  static const Binding kBinding = {
      Row::Check(F::kUseStartTime, &R::useFileStartTime),
      Row::WithUnits(F::kStartTime, F::kStartUnits, &R::fileStartTimeSec, CJFormDecimals::OfTime())
          .OnlyWhen(&R::useFileStartTime, true),
      Row::Check(F::kUseStopTime, &R::useFileStopTime),
      Row::WithUnits(F::kStopTime, F::kStopUnits, &R::fileStopTimeSec, CJFormDecimals::OfTime())
          .OnlyWhen(&R::useFileStopTime, true),
      Row::Check(F::kUseSignalInfo, &R::useFileModInfo),
  };
  return kBinding;
}

}  // namespace

CJInputForm::CJInputForm(Links links, CJFileChooser& chooser)
    : CJFormModel("CWKroInputDlg"), links_(std::move(links)), chooser_(chooser) {
  CJFormState& state = State();
  state.AddEdit(kFileName, "File Name");
  state.AddChoice(kTxtFormat, ".txt file format",
                  {"ADRV9009 VSA", "ADRV9026 VSA", "ADI IQIQIQ...", "ADI III...QQQ...", "Agilent VSA",
                   "Generic: Time I Q", "Generic csv: Time,I,Q"},
                  0);
  state.AddCheck(kUseSignalInfo,
                 "If the input file contains signal information, use it to set the appropriate controls");
  state.AddText(kTotalTime);
  state.AddText(kTotalTimeUnits);
  state.AddText(kNumPoints);
  state.AddText(kTimeOrigin);
  state.AddText(kSampleRate);
  state.AddText(kSampleRateUnits);
  state.AddText(kCenterFreq);
  state.AddText(kCenterFreqUnits);
  state.AddList(kModulation, "Modulation Information");
  state.AddCheck(kUseStartTime, "Set start time");
  state.AddEdit(kStartTime, "Start time");
  state.AddUnits(kStartUnits, CJUnitsModel::kSec);
  state.AddCheck(kUseStopTime, "Set stop time");
  state.AddEdit(kStopTime, "Stop time");
  state.AddUnits(kStopUnits, CJUnitsModel::kSec);
  state.Units(kStartUnits).SetUnitsForValue(0.0);
  state.SetText(kStartTime, "0.0");
  state.Units(kStopUnits).SetUnitsForValue(1.0);
  state.SetText(kStopTime, "1.0");
}

std::string CJInputForm::MakeInputFileFilter() {
  std::vector<CJFileFilter> filters{{kAllSupportedFiles, {}}};
  for (const CJSlotReaderKind& kind : StandardSlotReaderKinds()) {
    auto format = std::ranges::find(filters, kind.formatName, &CJFileFilter::name);
    if (format == filters.end()) format = filters.insert(filters.end(), CJFileFilter{kind.formatName, {}});
    for (const CJMultiDataMgr::NameMarker& marker : CJMultiDataMgr::GetNameMarkers()) {
      const bool read = marker.readByReader && std::ranges::any_of(marker.fileTypes, [&](int type) {
        return std::ranges::find(kind.fileTypes, type) != kind.fileTypes.end();
      });
      if (!read) continue;
      AddOnce(format->patterns, PatternOf(marker.text));
      AddOnce(filters.front().patterns, PatternOf(marker.text));
    }
  }
  return MakeFileFilter(filters);
}

int CJInputForm::TxtFileTypeOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kInputTxtFileTypes))) return INPUT_FILE_TYPE_ADRV9009_VSA_TXT;
  return kInputTxtFileTypes[index];
}

int CJInputForm::IndexOfTxtFileType(int txtFileType) {
  for (int index = 0; index < static_cast<int>(std::size(kInputTxtFileTypes)); ++index) {
    if (kInputTxtFileTypes[index] == txtFileType) return index;
  }
  return 0;
}

std::optional<CJInputTxtForm::Asked> CJInputForm::TxtParametersAskedFor(int fileType) {
  switch (fileType) {
    case INPUT_FILE_TYPE_DPG_ALT_TXT:
    case INPUT_FILE_TYPE_DPG_BLOCK_TXT:
      return CJInputTxtForm::Asked::kAllParameters;
    case INPUT_FILE_TYPE_GENERIC_TIQ_TXT:
    case INPUT_FILE_TYPE_GENERIC_TIQ_CSV:
      return CJInputTxtForm::Asked::kCenterFreqOnly;
    default:
      return std::nullopt;
  }
}

void CJInputForm::RefuseCsvUnderAnotherLayout(const std::string& fileName, int txtFileType) const {
  constexpr int kCsvType = INPUT_FILE_TYPE_GENERIC_TIQ_CSV;
  if (CJMultiDataMgr::GetFileTypeFromName(fileName, txtFileType) != INPUT_FILE_TYPE_NONE ||
      CJMultiDataMgr::GetFileTypeFromName(fileName, kCsvType) != kCsvType) {
    return;
  }
  const CJFormState& state = State();
  const std::vector<std::string>& layouts = state.GetItems(kTxtFormat);
  throw CJError("The field \"" + state.GetLabel(kTxtFormat) + "\" holds \"" +
                layouts.at(static_cast<std::size_t>(IndexOfTxtFileType(txtFileType))) + "\"; a .csv file takes \"" +
                layouts.at(static_cast<std::size_t>(IndexOfTxtFileType(kCsvType))) + "\".");
}

void CJInputForm::Load() {
  CWUIThread* const dataManager = links_.dataManager();
  if (dataManager == nullptr) return;
  CJFormState& state = State();
  int txtFileType = 0;
  dataManager->GetParam(txtFileType, DATAMGR_PARAM_TXT_FILE_TYPE, kDataMgrInputSlot);
  state.SetIndex(kTxtFormat, IndexOfTxtFileType(txtFileType));
  std::string fileName;
  dataManager->GetParam(fileName, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
  state.SetText(kFileName, fileName);
  // The boxes show the engine's record below; without one, the file's whole range.
  state.SetChecked(kUseStartTime, false);
  state.SetChecked(kUseStopTime, false);
  if (!fileName.empty()) ShowChosenFile(false);
  CWUIThread* const engine = links_.engine();
  if (engine == nullptr) return;
  CWKroEngineSettings settings;
  engine->GetParam(kEngineSettings, settings);
  if (!settings.fileValid) return;
  InputFileGroupBinding().Load(state, settings);
}

void CJInputForm::Apply() {
  CWUIThread* const dataManager = links_.dataManager();
  if (dataManager == nullptr) return;
  const CJFormState& state = State();
  // The name and both times are checked before anything is sent, so a typing error sends nothing.
  const std::string fileName = state.ReadBoundedText(kFileName, kMaxPathLength);
  if (fileName != describedName_) ShowChosenFile(false);
  CWKroEngineSettings settings = EngineDialogRecord(links_.engine());
  InputFileGroupBinding().Apply(state, settings);
  settings.fileValid = true;
  const int txtFileType = TxtFileTypeOfIndex(state.GetIndex(kTxtFormat));
  RefuseCsvUnderAnotherLayout(fileName, txtFileType);
  // A text file's missing numbers are asked before anything is sent, so that its Cancel leaves the
  // input as it was.
  const std::optional<CJInputTxtForm::Asked> asked =
      TxtParametersAskedFor(CJMultiDataMgr::GetFileTypeFromName(fileName, txtFileType));
  if (asked && links_.runTxtFileDialog && !links_.runTxtFileDialog(*asked, fileName)) {
    StayOpenAfterApply();
    return;
  }
  dataManager->SetParam(txtFileType, DATAMGR_PARAM_TXT_FILE_TYPE, kDataMgrInputSlot);
  dataManager->SetParam(fileName, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);

  CWUIThread* const engine = links_.engine();
  if (engine != nullptr) engine->SetParam(kEngineSettings, std::move(settings));

  if (state.IsChecked(kUseSignalInfo)) {
    if (links_.selectFileInput) links_.selectFileInput();
    CJFileHeaderSummary described;
    if (CJMultiDataMgr::GetFileTypeFromName(fileName, txtFileType) == INPUT_FILE_TYPE_IQBIN) {
      RunReportedInputStep([&] { described = CJFileHeaderSummary::Read(fileName); },
                           "CWKroInputDlg::ReadModulationParameters");
    }
    RunReportedInputStep([&] { CJReceiverPreset::Apply(described.ModInfo(), engine); },
                         "CWKroInputDlg::SetModulationParameters");
  }
}

void CJInputForm::ControlChanged(int id) {
  CJFormState& state = State();
  switch (id) {
    case kBrowse: {
      const std::optional<std::string> chosen =
          chooser_.ChooseFileToOpen(CJFileChooserRequest{{}, MakeInputFileFilter(), state.GetText(kFileName), 0});
      if (!chosen) return;
      state.SetText(kFileName, *chosen);
      ShowChosenFile(true);
      break;
    }
    case kTxtFormat:
      ShowChosenFile(true);
      break;
    case kFileNameEntered:
      if (state.GetText(kFileName) != describedName_) ShowChosenFile(true);
      break;
    case kStartTime:
    case kStartUnits:
      state.SetChecked(kUseStartTime, true);
      if (id == kStartTime) state.HandleUnitLetter(kStartTime, kStartUnits);
      break;
    case kStopTime:
    case kStopUnits:
      state.SetChecked(kUseStopTime, true);
      if (id == kStopTime) state.HandleUnitLetter(kStopTime, kStopUnits);
      break;
    default:
      break;
  }
}

void CJInputForm::ShowChosenFile(bool reportErrors) {
  ShowFileParameters(State().GetText(kFileName), reportErrors);
  SetTimeLimits();
}

void CJInputForm::ShowFileParameters(const std::string& fileName, bool reportErrors) {
  CJFormState& state = State();
  summary_ = CJFileHeaderSummary();
  describedName_ = fileName;
  // No name, nothing to describe (a layout change before a file was chosen is no error).
  if (fileName.empty()) return;
  // Nothing of the file described before may stay beside the new name, whatever comes of reading it.
  state.ShowValueWithUnit(kTotalTime, kTotalTimeUnits, FormatTimeWithUnits(0.0));
  state.SetText(kNumPoints, "0");
  for (const int id : {kTimeOrigin, kSampleRate, kSampleRateUnits, kCenterFreq, kCenterFreqUnits}) {
    state.SetText(id, {});
  }
  state.SetItems(kModulation, {});
  try {
    summary_ = CJFileHeaderSummary::Read(fileName);
  } catch (CJError& error) {
    if (!reportErrors) return;
    ReportErrorWith(error, "CWKroInputDlg::ShowFileParameters");
    return;
  }
  if (summary_.IsDeferred()) {
    for (const int id : {kTotalTime, kNumPoints, kTimeOrigin, kSampleRate, kCenterFreq}) {
      state.SetText(id, CJFileHeaderSummary::kDeferredText);
    }
    return;
  }
  state.ShowValueWithUnit(kTotalTime, kTotalTimeUnits, FormatTimeWithUnits(summary_.DurationSec()));
  state.SetText(kNumPoints, summary_.SampleCountText());
  state.SetText(kTimeOrigin, summary_.TimeOriginText());
  state.ShowValueWithUnit(kSampleRate, kSampleRateUnits, FormatSampleRateWithUnits(summary_.Info().sampleRateHz));
  state.ShowValueWithUnit(kCenterFreq, kCenterFreqUnits, FormatFrequencyWithUnits(summary_.Info().centerFreqHz));
  state.SetItems(kModulation, summary_.DescriptionLines());
}

void CJInputForm::SetTimeLimits() {
  if (!summary_.IsRead()) return;
  CJFormState& state = State();
  if (!state.IsChecked(kUseStartTime)) state.ShowTimeWithUnits(kStartTime, kStartUnits, 0.0);
  if (!state.IsChecked(kUseStopTime)) state.ShowTimeWithUnits(kStopTime, kStopUnits, summary_.DurationSec());
}
