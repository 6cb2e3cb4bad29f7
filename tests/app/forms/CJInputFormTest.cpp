#include "app/forms/CJInputForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PresetEngineThread.h"
#include "app/forms/CJFileChooser.h"
#include "app/forms/CJInputTxtForm.h"
#include "app/forms/OpenFileChooser.h"
#include "core/CJCArrayTD.h"
#include "core/ThreadMessages.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJMultiDataMgr.h"
#include "datafiles/CJSlotReader.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

class InputForm : public ::testing::Test {
 protected:
  InputForm() {
    engine_.Start(mainWindow_);
    dataManager_.Start(mainWindow_);
  }

  // A QPSK capture of 100,000 samples at 1 Msps, 2.4 GHz.
  std::string WritePskCapture(const std::string& name) {
    CJModFileInfo mod;
    mod.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_PSK_QAM));
    mod.Set(CJModFileInfo::kSymbolCode, 2);
    mod.Set(CJModFileInfo::kSymbolRate, 100e3);
    mod.Set(CJModFileInfo::kFilterType, 2);
    mod.Set(CJModFileInfo::kFilterParam, 0.35F);
    std::vector<CJComplex> samples(100000, CJComplex(0.1F, 0.2F));
    CJCArrayTD block;
    block.Set(samples.data(), static_cast<int>(samples.size()), 1e6, 0.0);
    block.SetCenterFreq(2.4e9);
    CJIQBinFile writer;
    const std::string path = (tmp_.Path() / name).string();
    writer.SetFileName(path);
    writer.SetModFileInfo(mod);
    writer.WriteToFile(block);
    return path;
  }

  // Every read-out of the described file, in the dialog's order.
  std::vector<std::string> ReadOut() const {
    std::vector<std::string> texts;
    for (const int id : {CJInputForm::kTotalTime, CJInputForm::kTotalTimeUnits, CJInputForm::kNumPoints,
                         CJInputForm::kTimeOrigin, CJInputForm::kSampleRate, CJInputForm::kSampleRateUnits,
                         CJInputForm::kCenterFreq, CJInputForm::kCenterFreqUnits}) {
      texts.push_back(state_.GetText(id));
    }
    return texts;
  }

  // The text-file dialog, run by Apply: recorded with the layout chosen and what it asks; with typed
  // answers it is the dialog's own form, the answers typed into it and applied, else it answers
  // txtDialogAnswer_ untouched.
  bool RunTxtDialog(CJInputTxtForm::Asked asked, const std::string& fileName) {
    txtDialogRuns_.emplace_back(state_.GetIndex(CJInputForm::kTxtFormat), asked);
    if (!txtTyped_) return txtDialogAnswer_;
    CJInputTxtForm txt([this] { return &dataManager_; }, asked, fileName);
    txt.OnShow();
    const auto type = [&txt](int id, const std::string& text) {
      txt.State().SetText(id, text);
      txt.OnControlChanged(id);
    };
    if (asked == CJInputTxtForm::Asked::kAllParameters) type(CJInputTxtForm::kSampleRate, txtTyped_->sampleRate);
    type(CJInputTxtForm::kCenterFreq, txtTyped_->centerFreq);
    return txt.OnApply();
  }

  struct TxtAnswers {
    std::string sampleRate;
    std::string centerFreq;
  };
  CapturedErrors errors_;
  TempFolder tmp_;
  RecordingWindowPort mainWindow_;
  PresetEngineThread engine_;
  CWMultiDataMgrThread dataManager_;
  OpenFileChooser chooser_;
  int fileInputSelections_ = 0;
  std::vector<std::pair<int, CJInputTxtForm::Asked>> txtDialogRuns_;
  bool txtDialogAnswer_ = true;
  std::optional<TxtAnswers> txtTyped_;
  CJInputForm form_{CJInputForm::Links{[this] { return &engine_; }, [this] { return &dataManager_; },
                                       [this] { ++fileInputSelections_; },
                                       [this](CJInputTxtForm::Asked asked, const std::string& fileName) {
                                         return RunTxtDialog(asked, fileName);
                                       }},
                    chooser_};
  CJFormState& state_ = form_.State();
};

}  // namespace

TEST(InputFormTables, TxtLayoutsMapBothWays) {
  const int types[] = {7, 8, 12, 13, 6, 10, 11};
  for (int index = 0; index < 7; ++index) {
    EXPECT_EQ(CJInputForm::TxtFileTypeOfIndex(index), types[index]);
    EXPECT_EQ(CJInputForm::IndexOfTxtFileType(types[index]), index);
  }
  EXPECT_EQ(CJInputForm::TxtFileTypeOfIndex(-1), 7);
  EXPECT_EQ(CJInputForm::TxtFileTypeOfIndex(7), 7);
  EXPECT_EQ(CJInputForm::IndexOfTxtFileType(9), 0);
  EXPECT_EQ(CJInputForm::IndexOfTxtFileType(0), 0);
}

// Browse offers the names that a reader reads, and only those: each offered name is recognised as a
// type that a reader serves (with some text layout), and every name that the data manager recognises
// as such a type, and whose file the reader reads, is offered, under "All Supported Files" and under
// its format's own filter.
TEST(InputFormTables, BrowseOffersWhatTheReadersReadAndNothingElse) {
  const std::vector<CJFileFilter> filters = ParseFileFilter(CJInputForm::MakeInputFileFilter());
  ASSERT_GE(filters.size(), 2U);
  EXPECT_EQ(filters.front().name, "All Supported Files");
  const std::vector<std::string>& all = filters.front().patterns;
  std::set<int> read;
  for (const CJSlotReaderKind& kind : StandardSlotReaderKinds()) {
    read.insert(kind.fileTypes.begin(), kind.fileTypes.end());
  }
  const auto readAs = [&](const std::string& pattern) {
    std::set<int> types;
    for (int layout = 0; layout < INPUT_FILE_TYPE_COUNT; ++layout) {
      const int type = CJMultiDataMgr::GetFileTypeFromName("capture" + pattern.substr(1), layout);
      if (read.contains(type)) types.insert(type);
    }
    return types;
  };

  std::set<int> offered;
  for (const std::string& pattern : all) {
    const std::set<int> types = readAs(pattern);
    EXPECT_FALSE(types.empty()) << pattern << " is offered but no reader reads it";
    offered.insert(types.begin(), types.end());
  }
  EXPECT_EQ(offered, read) << "every type that a reader serves is offered";
  for (const CJMultiDataMgr::NameMarker& marker : CJMultiDataMgr::GetNameMarkers()) {
    std::string pattern = "*" + std::string(marker.text);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(), [](char c) { return std::tolower(c); });
    const bool readByAReader = marker.readByReader && !readAs(pattern).empty();
    EXPECT_EQ(std::ranges::find(all, pattern) != all.end(), readByAReader) << pattern;
  }
  for (const char* name : {"*.xdat", "*.xhdr", "*.bin", "*.csv", "*.siqh", "*.wvh"}) {
    EXPECT_NE(std::ranges::find(all, name), all.end()) << name;
  }
  EXPECT_EQ(std::ranges::find(all, "*.iqtxt"), all.end()) << "no reader reads .iqtxt as input";
  EXPECT_EQ(std::ranges::find(all, "*.xmrk"), all.end()) << "the Xdat reader does not read the marker file";

  // One filter a format: the formats together offer exactly "All Supported Files", each name once.
  std::vector<std::string> formats;
  std::multiset<std::string> byFormat;
  for (std::size_t k = 1; k < filters.size(); ++k) {
    formats.push_back(filters[k].name);
    byFormat.insert(filters[k].patterns.begin(), filters[k].patterns.end());
  }
  EXPECT_EQ(byFormat, std::multiset<std::string>(all.begin(), all.end()));
  EXPECT_EQ(std::set<std::string>(formats.begin(), formats.end()).size(), formats.size());
}

// Browse describes the chosen file as the data manager will read it, and sets the time limits to
// the whole file; nothing is sent until Apply.
TEST_F(InputForm, BrowseShowsTheHeaderAndTheSignalDescription) {
  chooser_.answer = WritePskCapture("sample.iqbin");
  form_.OnControlChanged(CJInputForm::kBrowse);
  EXPECT_EQ(chooser_.filter, CJInputForm::MakeInputFileFilter());
  EXPECT_EQ(state_.GetText(CJInputForm::kFileName), *chooser_.answer);
  EXPECT_EQ(state_.GetText(CJInputForm::kTotalTime), "100");
  EXPECT_EQ(state_.GetText(CJInputForm::kTotalTimeUnits), "msec");
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "100,000");
  EXPECT_EQ(state_.GetText(CJInputForm::kSampleRate), "1");
  EXPECT_EQ(state_.GetText(CJInputForm::kSampleRateUnits), "Msps");
  EXPECT_EQ(state_.GetText(CJInputForm::kCenterFreq), "2.4");
  EXPECT_EQ(state_.GetText(CJInputForm::kCenterFreqUnits), "GHz");
  EXPECT_EQ(state_.GetItems(CJInputForm::kModulation),
            (std::vector<std::string>{"Modulation: QPSK", "Symbol rate: 100 ksym/sec", "Filter: Root Raised Cosine",
                                      "Filter Parameter: 0.35"}));
  EXPECT_EQ(state_.GetText(CJInputForm::kStartTime), "0.000");
  EXPECT_EQ(state_.GetText(CJInputForm::kStopTime), "100.000");
  EXPECT_FALSE(state_.IsChecked(CJInputForm::kUseStopTime));
  EXPECT_TRUE(engine_.Sets().empty());

  chooser_.answer = (tmp_.Path() / "notes.txt").string();
  form_.OnControlChanged(CJInputForm::kBrowse);
  for (const int id : {CJInputForm::kTotalTime, CJInputForm::kNumPoints, CJInputForm::kTimeOrigin,
                       CJInputForm::kSampleRate, CJInputForm::kCenterFreq}) {
    EXPECT_EQ(state_.GetText(id), "deferred");
  }
  EXPECT_TRUE(state_.GetItems(CJInputForm::kModulation).empty());
  EXPECT_TRUE(errors_.Take().empty());
}

// An unknown extension is reported after Browse, silently left at zero on show.
TEST_F(InputForm, AnUnknownExtensionIsReportedOnlyAfterBrowse) {
  const std::string unknown = (tmp_.Path() / "capture.dat").string();
  dataManager_.SetParam(unknown, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "0");
  EXPECT_TRUE(errors_.Take().empty());
  chooser_.answer = unknown;
  form_.OnControlChanged(CJInputForm::kBrowse);
  ASSERT_TRUE(errors_.WaitFor(1));
  const std::vector<CJError> reported = errors_.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(), CJFileHeaderSummary::kUnsupportedExtensionMessage);
  EXPECT_NE(reported[0].GetCallStack().find("CWKroInputDlg::ShowFileParameters"), std::string::npos);
}

// A file that cannot be described (a reader's error, an unknown extension) leaves nothing of the
// file described before beside its name: duration and count at zero, every other read-out empty.
TEST_F(InputForm, AFailedDescribeEmptiesEveryReadOut) {
  for (const char* failing : {"missing.iqbin", "capture.dat"}) {
    SCOPED_TRACE(failing);
    chooser_.answer = WritePskCapture("described.iqbin");
    form_.OnControlChanged(CJInputForm::kBrowse);
    ASSERT_EQ(ReadOut(), (std::vector<std::string>{"100", "msec", "100,000", "00:00:0.000000", "1", "Msps", "2.4",
                                                   "GHz"}));
    chooser_.answer = (tmp_.Path() / failing).string();
    form_.OnControlChanged(CJInputForm::kBrowse);
    ASSERT_TRUE(errors_.WaitFor(1));
    EXPECT_EQ(errors_.Take().size(), 1U);
    EXPECT_EQ(ReadOut(), (std::vector<std::string>{"0", "psec", "0", "", "", "", "", ""}));
    EXPECT_TRUE(state_.GetItems(CJInputForm::kModulation).empty());
    EXPECT_FALSE(form_.Summary().IsRead());
  }
}

// A name over 259 characters is refused whole, before anything is sent, and stays as typed: cut, it
// would name another file (here a folder that holds no capture).
TEST_F(InputForm, ANameOverTheLimitIsRefusedBeforeAnythingIsSent) {
  const std::filesystem::path folder = tmp_.Path() / std::string(150, 'd') / std::string(150, 'e');
  std::filesystem::create_directories(folder);
  const std::string path = WritePskCapture((folder / "long.iqbin").lexically_relative(tmp_.Path()).string());
  ASSERT_GT(path.size(), CJInputForm::kMaxPathLength);
  chooser_.answer = path;
  form_.OnControlChanged(CJInputForm::kBrowse);
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "100,000");
  state_.SetChecked(CJInputForm::kUseSignalInfo, true);
  EXPECT_FALSE(form_.OnApply());
  ASSERT_TRUE(errors_.WaitFor(1));
  const std::vector<CJError> reported = errors_.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(),
            "The field \"File Name\" holds " + std::to_string(path.size()) + " characters; it takes at most 259.");
  EXPECT_EQ(reported[0].GetCallStack(), "CWKroInputDlg::OnApplyButton\n");
  EXPECT_EQ(state_.GetText(CJInputForm::kFileName), path);
  std::string sent;
  dataManager_.GetParam(sent, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(sent, "");
  EXPECT_TRUE(engine_.Sets().empty());
  EXPECT_EQ(fileInputSelections_, 0);
  EXPECT_TRUE(engine_.ReceiversSelected().empty());
}

// Show reads the data manager's layout and name and the engine's file-times group.
TEST_F(InputForm, ShowReadsTheSlotAndTheFileTimes) {
  dataManager_.SetParam(13, DATAMGR_PARAM_TXT_FILE_TYPE, 0);
  dataManager_.SetParam(WritePskCapture("shown.iqbin"), DATAMGR_PARAM_IQ_FILE_NAME, 0);
  engine_.settings.fileValid = true;
  engine_.settings.useFileStartTime = true;
  engine_.settings.fileStartTimeSec = 0.0025;
  engine_.settings.fileStopTimeSec = 0.05;
  engine_.settings.useFileModInfo = true;
  form_.OnShow();
  EXPECT_EQ(state_.GetIndex(CJInputForm::kTxtFormat), 3);
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "100,000");
  EXPECT_EQ(state_.GetText(CJInputForm::kStartTime), "2.500");
  EXPECT_STREQ(state_.Units(CJInputForm::kStartUnits).GetLabel(), "msec");
  EXPECT_TRUE(state_.IsChecked(CJInputForm::kUseStartTime));
  EXPECT_EQ(state_.GetText(CJInputForm::kStopTime), "50.000");
  EXPECT_FALSE(state_.IsChecked(CJInputForm::kUseStopTime));
  EXPECT_TRUE(state_.IsChecked(CJInputForm::kUseSignalInfo));
}

// Apply: layout and name to slot 0, then the file-times group; with the box checked, file input and
// the file's receiver preset.
TEST_F(InputForm, ApplySendsTheFileThenTheTimesThenThePreset) {
  const std::string path = WritePskCapture("applied.iqbin");
  state_.SetText(CJInputForm::kFileName, path);
  state_.SetIndex(CJInputForm::kTxtFormat, 4);
  state_.SetText(CJInputForm::kStartTime, "2.5m");
  form_.OnControlChanged(CJInputForm::kStartTime);
  EXPECT_TRUE(state_.IsChecked(CJInputForm::kUseStartTime));
  state_.SetChecked(CJInputForm::kUseSignalInfo, true);
  ASSERT_TRUE(form_.OnApply());

  std::string name;
  dataManager_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(name, path);
  int txtType = 0;
  dataManager_.GetParam(txtType, DATAMGR_PARAM_TXT_FILE_TYPE, 0);
  EXPECT_EQ(txtType, 6);
  EXPECT_TRUE(engine_.settings.fileValid);
  EXPECT_FALSE(engine_.settings.repeatValid);
  EXPECT_TRUE(engine_.settings.useFileStartTime);
  EXPECT_DOUBLE_EQ(engine_.settings.fileStartTimeSec, 0.0025);
  EXPECT_FALSE(engine_.settings.useFileStopTime);
  EXPECT_TRUE(engine_.settings.useFileModInfo);
  EXPECT_EQ(fileInputSelections_, 1);
  EXPECT_EQ(engine_.Sets(), (std::vector<int>{ENGINE_PARAM_SETTINGS, ENGINE_PARAM_PSK}));
  EXPECT_EQ(engine_.psk.symbolType, 2);
  EXPECT_EQ(engine_.ReceiversSelected(), std::vector<int>{RCVR_TYPE_PSK});
  EXPECT_TRUE(txtDialogRuns_.empty());
  EXPECT_TRUE(errors_.Take().empty());
}

// Without signal information the box selects the fixed spectrum analyser.
TEST_F(InputForm, ApplyWithoutSignalInformationSelectsTheSpectrumAnalyser) {
  state_.SetText(CJInputForm::kFileName, (tmp_.Path() / "plain.txt").string());
  state_.SetChecked(CJInputForm::kUseSignalInfo, true);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_EQ(engine_.ReceiversSelected(), std::vector<int>{RCVR_TYPE_SPEC_AN});
  EXPECT_EQ(engine_.Sets(), (std::vector<int>{ENGINE_PARAM_SETTINGS}));
}

// The text-file dialog runs for the text layouts that lack a number: the two ADI DPG layouts ask for
// sample rate and centre frequency, the generic ones (whose time column gives the rate) for the centre
// frequency; its Cancel keeps the dialog open with nothing sent and no error: the input stays as it
// was before Apply.
TEST_F(InputForm, TheTxtDialogAsksWhatTheLayoutLacks) {
  using Asked = CJInputTxtForm::Asked;
  state_.SetText(CJInputForm::kFileName, (tmp_.Path() / "capture.txt").string());
  for (int index = 0; index < 7; ++index) {
    state_.SetIndex(CJInputForm::kTxtFormat, index);
    EXPECT_TRUE(form_.OnApply());
  }
  state_.SetText(CJInputForm::kFileName, (tmp_.Path() / "capture.csv").string());
  EXPECT_TRUE(form_.OnApply());
  state_.SetText(CJInputForm::kFileName, (tmp_.Path() / "capture.iqbin").string());
  EXPECT_TRUE(form_.OnApply());
  EXPECT_EQ(txtDialogRuns_, (std::vector<std::pair<int, Asked>>{{2, Asked::kAllParameters},
                                                                {3, Asked::kAllParameters},
                                                                {5, Asked::kCenterFreqOnly},
                                                                {6, Asked::kCenterFreqOnly},
                                                                {6, Asked::kCenterFreqOnly}}));

  const std::size_t setsBefore = engine_.Sets().size();
  txtDialogAnswer_ = false;
  state_.SetText(CJInputForm::kFileName, (tmp_.Path() / "dpg.txt").string());
  state_.SetIndex(CJInputForm::kTxtFormat, 2);
  state_.SetChecked(CJInputForm::kUseSignalInfo, true);
  state_.SetChecked(CJInputForm::kUseStartTime, true);
  EXPECT_FALSE(form_.OnApply());
  EXPECT_EQ(fileInputSelections_, 0);
  int txtType = 0;
  dataManager_.GetParam(txtType, DATAMGR_PARAM_TXT_FILE_TYPE, 0);
  EXPECT_EQ(txtType, 11);
  std::string name;
  dataManager_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(name, (tmp_.Path() / "capture.iqbin").string());
  EXPECT_EQ(engine_.Sets().size(), setsBefore);
  EXPECT_TRUE(engine_.ReceiversSelected().empty());
  EXPECT_TRUE(errors_.Take().empty());
}

// Cancel in the text-file dialog that a generic csv capture runs leaves the input exactly as it was
// before Apply: the centre frequency and the file applied before stay, and the capture applied before
// reads as it did.
TEST_F(InputForm, CancelInTheTxtDialogLeavesTheInputAsItWas) {
  const std::filesystem::path first = tmp_.Path() / "first.csv";
  TempFolder::Write(first, "Time,I,Q\n0,0.1,0.2\n0.001,0.3,0.4\n");
  state_.SetIndex(CJInputForm::kTxtFormat, 6);
  state_.SetText(CJInputForm::kFileName, first.string());
  txtTyped_ = TxtAnswers{"", "915M"};
  ASSERT_TRUE(form_.OnApply());
  CJDataFileInfo before;
  dataManager_.GetParam(before, DATAMGR_PARAM_IQ_FILE_INFO, 0);

  const std::filesystem::path second = tmp_.Path() / "second.csv";
  TempFolder::Write(second, "Time,I,Q\n0,0.1,0.2\n0.5,0.3,0.4\n");
  state_.SetText(CJInputForm::kFileName, second.string());
  txtTyped_.reset();
  txtDialogAnswer_ = false;
  EXPECT_FALSE(form_.OnApply());
  std::string name;
  dataManager_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(name, first.string());
  CJDataFileInfo after;
  dataManager_.GetParam(after, DATAMGR_PARAM_IQ_FILE_INFO, 0);
  EXPECT_EQ(after.centerFreqHz, 915e6);
  EXPECT_EQ(after.sampleRateHz, before.sampleRateHz);
  EXPECT_EQ(engine_.Sets(), (std::vector<int>{ENGINE_PARAM_SETTINGS}));
  EXPECT_EQ(txtDialogRuns_.size(), 2U);
  EXPECT_TRUE(errors_.Take().empty());
}

// The text-file dialog starts from the numbers entered for the file when it is the file already
// applied, and empty for another file: the last file's centre frequency is not offered as this one's.
TEST_F(InputForm, TheTxtDialogStartsFromTheFilesOwnNumbersOrEmpty) {
  const std::string applied = (tmp_.Path() / "applied.txt").string();
  dataManager_.SetParam(12, DATAMGR_PARAM_TXT_FILE_TYPE, 0);
  dataManager_.SetParam(applied, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  dataManager_.SetParam(30.72e6, DATAMGR_PARAM_TXT_SAMPLE_RATE, 0);
  dataManager_.SetParam(915e6, DATAMGR_PARAM_TXT_CENTER_FREQ, 0);
  CJInputTxtForm same([this] { return &dataManager_; }, CJInputTxtForm::Asked::kAllParameters, applied);
  same.OnShow();
  EXPECT_EQ(same.State().GetText(CJInputTxtForm::kSampleRate), "30.720000");
  EXPECT_EQ(same.State().GetText(CJInputTxtForm::kCenterFreq), "915.000000");
  CJInputTxtForm other([this] { return &dataManager_; }, CJInputTxtForm::Asked::kAllParameters,
                       (tmp_.Path() / "other.txt").string());
  other.OnShow();
  EXPECT_EQ(other.State().GetText(CJInputTxtForm::kSampleRate), "");
  EXPECT_EQ(other.State().GetText(CJInputTxtForm::kCenterFreq), "");
  // Applied empty, it is refused and sends nothing.
  EXPECT_FALSE(other.OnApply());
  ASSERT_TRUE(errors_.WaitFor(1));
  errors_.Take();
  double center = 0.0;
  dataManager_.GetParam(center, DATAMGR_PARAM_TXT_CENTER_FREQ, 0);
  EXPECT_EQ(center, 915e6);
}

// A typed name, once complete (the field left, Enter, Apply), is described by its own header: no
// read-out of the file described before stays beside it. The start and stop choices the user made
// stay through Browse and typed names; a time whose box is cleared shows the new file's limit.
TEST_F(InputForm, ATypedNameShowsItsOwnHeaderAndTheTimeChoicesStay) {
  chooser_.answer = WritePskCapture("first.iqbin");
  form_.OnControlChanged(CJInputForm::kBrowse);
  ASSERT_EQ(state_.GetText(CJInputForm::kNumPoints), "100,000");
  state_.SetText(CJInputForm::kStartTime, "2.5m");
  form_.OnControlChanged(CJInputForm::kStartTime);
  ASSERT_TRUE(state_.IsChecked(CJInputForm::kUseStartTime));
  const std::string start = state_.GetText(CJInputForm::kStartTime);

  const std::filesystem::path typed = tmp_.Path() / "typed.iqbin";
  {
    std::vector<CJComplex> samples(4000, CJComplex(0.1F, 0.2F));
    CJCArrayTD block;
    block.Set(samples.data(), static_cast<int>(samples.size()), 4e6, 0.0);
    block.SetCenterFreq(915e6);
    CJIQBinFile writer;
    writer.SetFileName(typed.string());
    writer.WriteToFile(block);
  }
  state_.SetText(CJInputForm::kFileName, typed.string());
  form_.OnControlChanged(CJInputForm::kFileName);
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "100,000") << "typing alone reads nothing";
  form_.OnControlChanged(CJInputForm::kFileNameEntered);
  EXPECT_EQ(ReadOut(), (std::vector<std::string>{"1", "msec", "4,000", "00:00:0.000000", "4", "Msps", "915",
                                                 "MHz"}));
  EXPECT_TRUE(state_.GetItems(CJInputForm::kModulation).empty());
  EXPECT_TRUE(state_.IsChecked(CJInputForm::kUseStartTime));
  EXPECT_EQ(state_.GetText(CJInputForm::kStartTime), start);
  EXPECT_FALSE(state_.IsChecked(CJInputForm::kUseStopTime));
  EXPECT_EQ(state_.GetText(CJInputForm::kStopTime), "1.000");

  // Browse keeps the choices too.
  chooser_.answer = WritePskCapture("browsed.iqbin");
  form_.OnControlChanged(CJInputForm::kBrowse);
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "100,000");
  EXPECT_TRUE(state_.IsChecked(CJInputForm::kUseStartTime));
  EXPECT_EQ(state_.GetText(CJInputForm::kStartTime), start);
  EXPECT_EQ(state_.GetText(CJInputForm::kStopTime), "100.000");

  // Apply describes a name typed and applied at once.
  state_.SetText(CJInputForm::kFileName, typed.string());
  ASSERT_TRUE(form_.OnApply());
  EXPECT_EQ(state_.GetText(CJInputForm::kNumPoints), "4,000");
  EXPECT_DOUBLE_EQ(engine_.settings.fileStartTimeSec, 0.0025);
  EXPECT_TRUE(errors_.Take().empty());
}


// A generic csv capture opened after a DPG capture that was given 2.4 GHz is described at the centre
// frequency entered for it, not at the one left from the DPG capture; its sample rate is its own.
TEST_F(InputForm, AGenericCaptureGetsTheCentreFrequencyEnteredForIt) {
  const std::filesystem::path dpg = tmp_.Path() / "dpg.txt";
  TempFolder::Write(dpg, "0.1\n0.2\n0.3\n0.4\n");
  const std::filesystem::path csv = tmp_.Path() / "capture.csv";
  TempFolder::Write(csv, "Time,I,Q\n0,0.1,0.2\n0.001,0.3,0.4\n0.002,0.5,0.6\n");
  const auto applied = [&](const std::filesystem::path& file, int layout, TxtAnswers typed) {
    state_.SetText(CJInputForm::kFileName, file.string());
    state_.SetIndex(CJInputForm::kTxtFormat, layout);
    txtTyped_ = std::move(typed);
    EXPECT_TRUE(form_.OnApply());
    CJDataFileInfo info;
    dataManager_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 0);
    return std::pair(info.sampleRateHz, info.centerFreqHz);
  };
  EXPECT_EQ(applied(dpg, 2, {"1M", "2.4G"}), std::pair(1e6, 2.4e9));
  const std::pair<double, double> csvRateAndFreq = applied(csv, 6, {"", "915M"});
  EXPECT_NEAR(csvRateAndFreq.first, 1e3, 1e-6);
  EXPECT_EQ(csvRateAndFreq.second, 915e6);
  EXPECT_EQ(txtDialogRuns_.size(), 2U);
  double slotRate = 0.0;
  dataManager_.GetParam(slotRate, DATAMGR_PARAM_TXT_SAMPLE_RATE, 0);
  EXPECT_EQ(slotRate, 1e6) << "the csv capture's dialog did not ask for a rate, so none was sent";
  EXPECT_TRUE(errors_.Take().empty());
}

// Only the csv layout reads a ".csv" name: under any other, Apply is refused before anything is sent,
// with a message that names the layout chosen and "Generic csv".
TEST_F(InputForm, ACsvFileUnderAnotherLayoutIsRefusedNamingGenericCsv) {
  state_.SetText(CJInputForm::kFileName, (tmp_.Path() / "capture.csv").string());
  state_.SetChecked(CJInputForm::kUseSignalInfo, true);
  const std::vector<std::string> layouts = state_.GetItems(CJInputForm::kTxtFormat);
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(layouts[static_cast<std::size_t>(index)]);
    state_.SetIndex(CJInputForm::kTxtFormat, index);
    EXPECT_FALSE(form_.OnApply());
    ASSERT_TRUE(errors_.WaitFor(1));
    const std::vector<CJError> reported = errors_.Take();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0].GetMessage(), "The field \".txt file format\" holds \"" +
                                            layouts[static_cast<std::size_t>(index)] +
                                            "\"; a .csv file takes \"Generic csv: Time,I,Q\".");
    EXPECT_EQ(reported[0].GetCallStack(), "CWKroInputDlg::OnApplyButton\n");
  }
  std::string sent;
  dataManager_.GetParam(sent, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(sent, "");
  EXPECT_TRUE(engine_.Sets().empty());
  EXPECT_EQ(fileInputSelections_, 0);
  EXPECT_TRUE(txtDialogRuns_.empty());
}

// The text-file dialog: show reads the slot's text settings, Apply writes them in the units shown;
// asked for the centre frequency alone, it writes nothing else.
TEST_F(InputForm, TxtFileParametersRoundTrip) {
  dataManager_.SetParam(30.72e6, DATAMGR_PARAM_TXT_SAMPLE_RATE, 0);
  dataManager_.SetParam(915e6, DATAMGR_PARAM_TXT_CENTER_FREQ, 0);
  const std::string applied = (tmp_.Path() / "applied.txt").string();
  dataManager_.SetParam(applied, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  CJInputTxtForm txt([this] { return &dataManager_; }, CJInputTxtForm::Asked::kAllParameters, applied);
  txt.OnShow();
  CJFormState& state = txt.State();
  EXPECT_EQ(state.GetText(CJInputTxtForm::kSampleRate), "30.720000");
  EXPECT_EQ(state.GetText(CJInputTxtForm::kCenterFreq), "915.000000");
  EXPECT_FALSE(state.IsChecked(CJInputTxtForm::kNormalize));
  state.SetText(CJInputTxtForm::kSampleRate, "2k");
  txt.OnControlChanged(CJInputTxtForm::kSampleRate);
  state.SetText(CJInputTxtForm::kCenterFreq, "1.5");
  state.SetChecked(CJInputTxtForm::kNormalize, true);
  ASSERT_TRUE(txt.OnApply());
  double rate = 0.0;
  dataManager_.GetParam(rate, DATAMGR_PARAM_TXT_SAMPLE_RATE, 0);
  EXPECT_DOUBLE_EQ(rate, 2e3);
  double center = 0.0;
  dataManager_.GetParam(center, DATAMGR_PARAM_TXT_CENTER_FREQ, 0);
  EXPECT_DOUBLE_EQ(center, 1.5e6);
  bool normalize = false;
  dataManager_.GetParam(normalize, DATAMGR_PARAM_NORMALIZE, 0);
  EXPECT_TRUE(normalize);

  CJInputTxtForm centerOnly([this] { return &dataManager_; }, CJInputTxtForm::Asked::kCenterFreqOnly, applied);
  centerOnly.OnShow();
  CJFormState& asked = centerOnly.State();
  asked.SetText(CJInputTxtForm::kSampleRate, "not asked");
  asked.SetChecked(CJInputTxtForm::kNormalize, false);
  asked.SetText(CJInputTxtForm::kCenterFreq, "2.4G");
  centerOnly.OnControlChanged(CJInputTxtForm::kCenterFreq);
  ASSERT_TRUE(centerOnly.OnApply());
  dataManager_.GetParam(center, DATAMGR_PARAM_TXT_CENTER_FREQ, 0);
  EXPECT_DOUBLE_EQ(center, 2.4e9);
  dataManager_.GetParam(rate, DATAMGR_PARAM_TXT_SAMPLE_RATE, 0);
  EXPECT_DOUBLE_EQ(rate, 2e3);
  dataManager_.GetParam(normalize, DATAMGR_PARAM_NORMALIZE, 0);
  EXPECT_TRUE(normalize);
}
