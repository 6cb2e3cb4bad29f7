#include "app/forms/CJCorrRcvrForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/OpenFileChooser.h"
#include "app/forms/RcvrFormRig.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CJIQTxtFile.h"
#include "datafiles/CJRSWvdhFile.h"
#include "datafiles/CJWriteRSWvFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/EngineTypes.h"
#include "support/TempFolder.h"

namespace {

// An engine that refuses every record it is sent.
class RefusingEngineThread final : public CWUIThread {
 public:
  RefusingEngineThread() : CWUIThread("CWRefusingEngineThread") {}
  // The shutdown belongs in this destructor, while the overridden handlers still exist. Once the
  // derived part is gone, a request still waiting would reach the base class's handlers instead.
  ~RefusingEngineThread() override { Shutdown(); }

 protected:
  // Like the engine, it holds a record, which Apply starts from.
  void OnMsgGetParam(CWGetSetData& request) override { request.SetValue(CJCorrRcvrMgrSettings{}); }
  // The exception is how the refusal gets back to the form, whose OnApply then returns false and
  // reports it.
  void OnMsgSetParam(CWGetSetData&) override { throw CJError("The record was refused."); }
};

// The form with the real data manager and a stand-in engine that holds a correlating record.
class CorrRcvrForm : public ::testing::Test {
 protected:
  CorrRcvrForm() {
    dataManager_.Start(rig_.mainWindow);
    rig_.engine.Preset(ENGINE_PARAM_CORR, CJCorrRcvrMgrSettings{});
  }

  // A reference of 2,000 samples at 4 Msps in the format that the name's extension names.
  std::string WriteReference(const std::string& name) {
    // 2,000 samples at 4 Msps last 2000 / 4e6 = 500 µs, the total time that the read-outs are
    // compared with.
    std::vector<CJComplex> samples(2000, CJComplex(0.5F, -0.25F));
    CJCArrayTD block;
    block.Set(samples.data(), static_cast<int>(samples.size()), 4e6, 0.0);
    block.SetCenterFreq(915e6);
    const std::string path = (tmp_.Path() / name).string();
    // The name needs a dot: without one rfind gives npos and substr throws std::out_of_range.
    const std::string extension = name.substr(name.rfind('.'));
    if (extension == ".iqbin") {
      CJIQBinFile writer;
      writer.SetFileName(path);
      writer.WriteToFile(block);
    } else if (extension == ".iqtxt") {
      CJIQTxtFile writer;
      writer.SetFileName(path);
      writer.WriteToFile(block);
    } else if (extension == ".wvd") {
      CJRSWvdhFile writer;
      // Rate and centre are given to the writer itself as well as to the block, because
      // WriteHeader runs before the writer has seen the block.
      writer.SetSampleRate(4e6);
      writer.SetCenterFreq(915e6);
      writer.SetScaleFactor(CJRSWvdhFile::CalcScaleFactor(1.0F));
      writer.SetFileName(path);
      writer.WriteHeader();
      writer.WriteData(block);
      writer.CloseDataFile();
    } else if (extension == ".wv") {
      CJWriteRSWvFile writer;
      writer.SetSampleRate(4e6);
      writer.SetCenterFreq(915e6);
      writer.SetFileName(path);
      writer.WriteHeader();
      writer.WriteData(block);
    } else {
      // A line of text is enough for the remaining extensions, as the dialog turns them down by
      // name.
      std::ofstream(path) << "0.5 -0.25\n";
    }
    return path;
  }
  // Asks the data manager directly, past the form, so a test sees what was sent and not what the
  // dialog displays.
  std::string SlotOneName() {
    std::string name;
    dataManager_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrReferenceSlot);
    return name;
  }
  // The expected lists rely on this order: time, its unit, sample count, rate, its unit.
  std::vector<std::string> ReadOut() const {
    return {state_.GetText(CJCorrRcvrForm::kTotalTime), state_.GetText(CJCorrRcvrForm::kTotalTimeUnits),
            state_.GetText(CJCorrRcvrForm::kNumSamples), state_.GetText(CJCorrRcvrForm::kSampleRate),
            state_.GetText(CJCorrRcvrForm::kSampleRateUnits)};
  }

  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the form, which uses the rig, the data manager and the chooser, comes after them
  // and goes before them. The state is a reference into the form and has to follow it.
  TempFolder tmp_;
  RcvrFormRig rig_;
  CWMultiDataMgrThread dataManager_;
  OpenFileChooser chooser_;
  // The data manager is passed as a callback that gives its address when asked. The form is built
  // before the constructor's body calls Start, so it must not need a running thread yet.
  CJCorrRcvrForm form_{rig_.link, [this] { return &dataManager_; }, chooser_};
  CJFormState& state_ = form_.State();
};

}  // namespace

// The unit of the three frequencies follows the step, with the decimals of a tenth of a hertz.
TEST(CorrRcvrFormTables, SteppingDecimalsFollowTheUnit) {
  // In kHz, MHz and GHz the last decimal is worth 1 Hz, as 0.001 kHz or 0.000001 MHz, and in Hz it
  // is worth 0.1 Hz. A unit that is no frequency, such as seconds, gets one decimal like Hz.
  const std::pair<int, int> decimals[] = {{CJUnitsModel::kHz, 1},
                                          {CJUnitsModel::kKHz, 3},
                                          {CJUnitsModel::kMHz, 6},
                                          {CJUnitsModel::kGHz, 9},
                                          {CJUnitsModel::kSec, 1}};
  for (const auto& [unit, expected] : decimals) EXPECT_EQ(CJCorrRcvrForm::SteppingDecimals(unit), expected) << unit;
}

// Show writes the record in the step's unit; Apply gives back the same record, the interpolation,
// which the dialog does not offer, as the engine held it.
TEST_F(CorrRcvrForm, FrequenciesShareTheStepsUnitBothWays) {
  struct Case {
    double startHz, stopHz, stepHz;
    const char* unit;
    const char* start;
    const char* stop;
    const char* step;
  };
  // The step alone picks the unit, however large the other two are: 2 and 3 MHz are written in Hz
  // because the step is 500 Hz, and -1 MHz becomes -1000.000 beside a step of 25 kHz. A step of 0
  // gives Hz.
  const Case cases[] = {
      {2e6, 3e6, 500.0, "Hz", "2000000.0", "3000000.0", "500.0"},
      {-1e6, 1e6, 25e3, "kHz", "-1000.000", "1000.000", "25.000"},
      {-5e6, 5e6, 1.5e6, "MHz", "-5.000000", "5.000000", "1.500000"},
      {0.0, 4e9, 2e9, "GHz", "0.000000000", "4.000000000", "2.000000000"},
      {0.0, 0.0, 0.0, "Hz", "0.0", "0.0", "0.0"},
  };
  for (const Case& c : cases) {
    CJCorrRcvrMgrSettings held;
    held.interpolationOn = true;
    held.interpolationRate = 4;
    // Stepping is off only in the case with a step of 0, so the check box is tested in both
    // states.
    held.jtfOn = c.stepHz > 0.0;
    held.jtfStartFreqHz = c.startHz;
    held.jtfStopFreqHz = c.stopHz;
    held.jtfDeltaFreqHz = c.stepHz;
    rig_.engine.Preset(ENGINE_PARAM_CORR, held);
    form_.OnShow();
    EXPECT_STREQ(state_.Units(CJCorrRcvrForm::kFreqUnits).GetLabel(), c.unit);
    EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kStartFreq), c.start);
    EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kStopFreq), c.stop);
    EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kStepFreq), c.step);
    EXPECT_EQ(state_.IsChecked(CJCorrRcvrForm::kUseStepping), held.jtfOn);
    ASSERT_TRUE(form_.OnApply()) << c.step;
    // Nothing is edited between show and Apply, so the record has to survive the way through the
    // controls: "1.500000" with MHz must be 1.5e6 again.
    EXPECT_EQ(rig_.engine.Stored<CJCorrRcvrMgrSettings>(ENGINE_PARAM_CORR), held) << c.step;
  }
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// The reference formats whose header the dialog reads, and those it refuses after Browse (and
// passes over silently on show).
TEST_F(CorrRcvrForm, BrowseDescribesOnlyTheReferenceFormats) {
  for (const char* name : {"ref.iqbin", "ref.iqtxt", "ref.wvd"}) {
    chooser_.answer = WriteReference(name);
    form_.OnControlChanged(CJCorrRcvrForm::kBrowse);
    EXPECT_EQ(chooser_.filter, CJCorrRcvrForm::kReferenceFileFilter);
    EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kFileName), *chooser_.answer);
    EXPECT_EQ(ReadOut(), (std::vector<std::string>{"500", "µsec", "2,000", "4", "Msps"})) << name;
  }
  EXPECT_TRUE(rig_.errors.Take().empty());
  EXPECT_EQ(SlotOneName(), "");  // nothing is sent until Apply

  // The .wv file is well formed, and CJFileHeaderSummary reads that format in its own tests, so
  // the refusal is the dialog's. The summary merely defers the .txt and .csv files, which the
  // dialog refuses too.
  for (const char* name : {"ref.wv", "ref.txt", "ref.csv"}) {
    chooser_.answer = WriteReference(name);
    form_.OnControlChanged(CJCorrRcvrForm::kBrowse);
    // Wait for the report before taking it. Take also empties the collection, so the count of 1
    // below belongs to this round's file alone.
    ASSERT_TRUE(rig_.errors.WaitFor(1)) << name;
    const std::vector<CJError> reported = rig_.errors.Take();
    ASSERT_EQ(reported.size(), 1U) << name;
    EXPECT_EQ(reported[0].GetMessage(), CJFileHeaderSummary::kUnsupportedExtensionMessage);
    EXPECT_NE(reported[0].GetCallStack().find("CWKroCorrRcvrDlg::ShowFileParameters"), std::string::npos);
    // Nothing of the reference described before stays.
    EXPECT_EQ(ReadOut(), (std::vector<std::string>{"0", "psec", "0", "", ""})) << name;
    // An earlier round read a file with this same form, so the summary itself must have been reset
    // and not just the texts.
    EXPECT_FALSE(form_.Summary().IsRead());

    // The name is copied for the data manager, which leaves the chooser's answer intact for the
    // comparison after the show.
    dataManager_.SetParam(std::string(*chooser_.answer), DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrReferenceSlot);
    form_.OnShow();
    EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kFileName), *chooser_.answer);
    EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kNumSamples), "0") << name;
    EXPECT_TRUE(rig_.errors.Take().empty()) << name;
  }
}

// Show describes the reference named in slot 1; a cancelled Browse changes nothing.
TEST_F(CorrRcvrForm, ShowDescribesTheReferenceOfSlotOne) {
  const std::string path = WriteReference("slot.iqbin");
  dataManager_.SetParam(path, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrReferenceSlot);
  form_.OnShow();
  EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kFileName), path);
  EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kNumSamples), "2,000");
  // An answer without a value plays the user's cancel.
  chooser_.answer.reset();
  form_.OnControlChanged(CJCorrRcvrForm::kBrowse);
  EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kFileName), path);
  EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kNumSamples), "2,000");
}

// Apply names the reference in slot 1, then sends the record, then selects the receiver at once.
TEST_F(CorrRcvrForm, ApplySetsSlotOneThenTheRecordThenTheReceiverType) {
  // The show fills the start and stop frequencies with numbers that Apply can read; the test then
  // changes only the step.
  form_.OnShow();
  const std::string path = WriteReference("applied.iqbin");
  state_.SetText(CJCorrRcvrForm::kFileName, path);
  state_.SetChecked(CJCorrRcvrForm::kUseStepping, true);
  state_.SetText(CJCorrRcvrForm::kStepFreq, "2.5");
  // Setting the unit does not convert the text, so "2.5" now means 2.5 kHz and is sent as 2500 Hz.
  state_.Units(CJCorrRcvrForm::kFreqUnits).SetCode(CJUnitsModel::kKHz);
  ASSERT_TRUE(form_.OnApply());
  EXPECT_EQ(SlotOneName(), path);
  // This log covers the engine alone and cannot show that the slot was set earlier. That order is
  // seen in the test with the refusing engine, where the name arrives although the record fails.
  EXPECT_EQ(rig_.EngineSets(), (std::vector<std::string>{"engine set 12", "engine nowait 14"}));
  EXPECT_EQ(rig_.engine.Stored<int>(ENGINE_PARAM_RCVR_TYPE), RCVR_TYPE_CORR);
  EXPECT_EQ(rig_.SelectedRcvrTypes(), std::vector<int>{RCVR_TYPE_CORR});
  const CJCorrRcvrMgrSettings sent = rig_.engine.Stored<CJCorrRcvrMgrSettings>(ENGINE_PARAM_CORR);
  EXPECT_TRUE(sent.jtfOn);
  EXPECT_DOUBLE_EQ(sent.jtfDeltaFreqHz, 2500.0);
  EXPECT_TRUE(rig_.errors.Take().empty());
}

// A reference name over 259 characters is refused whole before anything is sent, and stays as typed.
TEST_F(CorrRcvrForm, ANameOverTheLimitIsRefusedBeforeAnythingIsSent) {
  form_.OnShow();
  // The length is spread over two folders because common file systems limit a single name to 255
  // bytes. The folders, the separators and "long.iqbin" already make 150 + 1 + 150 + 1 + 10 = 312
  // characters.
  const std::filesystem::path folder = tmp_.Path() / std::string(150, 'd') / std::string(150, 'e');
  std::filesystem::create_directories(folder);
  // WriteReference puts the temporary folder in front of the name, so it is given the path
  // relative to that folder.
  const std::string path = WriteReference((folder / "long.iqbin").lexically_relative(tmp_.Path()).string());
  ASSERT_GT(path.size(), CJCorrRcvrForm::kMaxPathLength);
  chooser_.answer = path;
  form_.OnControlChanged(CJCorrRcvrForm::kBrowse);
  // The limit applies on Apply only; Browse still reads the header of a file with a longer path.
  EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kNumSamples), "2,000");
  EXPECT_FALSE(form_.OnApply());
  ASSERT_TRUE(rig_.errors.WaitFor(1));
  const std::vector<CJError> reported = rig_.errors.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(),
            "The field \"File Name\" holds " + std::to_string(path.size()) + " characters; it takes at most 259.");
  EXPECT_EQ(state_.GetText(CJCorrRcvrForm::kFileName), path);
  EXPECT_EQ(SlotOneName(), "");
  EXPECT_TRUE(rig_.EngineSets().empty());
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());
}

// A frequency that is no number sends nothing; an engine that refuses the record leaves the name
// set in slot 1 and selects no receiver.
TEST_F(CorrRcvrForm, FailuresKeepTheDialogOpenAndWhatWasSent) {
  form_.OnShow();
  state_.SetText(CJCorrRcvrForm::kFileName, WriteReference("first.iqbin"));
  // The file name is good and only this field is wrong, so the slot left unset shows that the
  // numbers are checked before the name is sent.
  state_.SetText(CJCorrRcvrForm::kStopFreq, "abc");
  EXPECT_FALSE(form_.OnApply());
  ASSERT_TRUE(rig_.errors.WaitFor(1));
  EXPECT_EQ(rig_.errors.Take()[0].GetMessage(), "Invalid number in the field \"Stop frequency\".");
  EXPECT_EQ(SlotOneName(), "");
  EXPECT_TRUE(rig_.EngineSets().empty());

  // The thread is declared before the form whose callback refers to it, so it outlives that form.
  // The data manager is the fixture's own, which lets SlotOneName see what this second form sends.
  RefusingEngineThread refusing;
  refusing.Start(rig_.mainWindow);
  CJCorrRcvrForm refused([&refusing] { return &refusing; }, [this] { return &dataManager_; },
                         chooser_);
  const std::string path = WriteReference("kept.iqbin");
  refused.State().SetText(CJCorrRcvrForm::kFileName, path);
  // This form was not shown, so its frequencies are filled in by hand. Otherwise Apply could stop
  // at a field that holds no number and not reach the engine.
  for (const int id : {CJCorrRcvrForm::kStartFreq, CJCorrRcvrForm::kStopFreq, CJCorrRcvrForm::kStepFreq}) {
    refused.State().SetText(id, "0");
  }
  EXPECT_FALSE(refused.OnApply());
  ASSERT_TRUE(rig_.errors.WaitFor(1));
  const std::vector<CJError> reported = rig_.errors.Take();
  EXPECT_NE(reported[0].GetCallStack().find("CWKroCorrRcvrDlg::OnApplyButton"), std::string::npos);
  EXPECT_EQ(SlotOneName(), path);
  EXPECT_TRUE(rig_.SelectedRcvrTypes().empty());
}
