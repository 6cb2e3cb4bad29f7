#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/CWKroInputDlg.h"
#include "app/dialogs/CWKroInputProcDlg.h"
#include "app/dialogs/CWKroInputTxtDlg.h"
#include "app/dialogs/DialogShots.h"
#include "app/dialogs/DialogTyping.h"
#include "app/forms/OpenFileChooser.h"
#include "app/forms/PresetEngineThread.h"
#include "core/CJCArrayTD.h"
#include "core/ThreadMessages.h"
#include "datafiles/CJIQBinFile.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

class InputDialogs : public ::testing::Test {
 protected:
  InputDialogs() {
    engine_.Start(port_);
    dataManager_.Start(port_);
    mainWindow_.setGeometry(10, 50, 900, 800);
    mainWindow_.show();
  }

  // The sample capture of a new user: QPSK at 100 ksym/s, root raised cosine 0.35, 100,000 samples
  // at 1 Msps around 2.4 GHz.
  std::string WriteSample() {
    CJModFileInfo mod;
    mod.Set(CJModFileInfo::kKind, static_cast<std::int32_t>(CJModFileInfo::KIND_PSK_QAM));
    mod.Set(CJModFileInfo::kSymbolCode, 2);
    mod.Set(CJModFileInfo::kSymbolRate, 100e3);
    mod.Set(CJModFileInfo::kFilterType, 2);
    mod.Set(CJModFileInfo::kFilterParam, 0.35F);
    return WriteCapture("qpsk-demo.iqbin", 100000, CJComplex(0.3F, -0.1F), 1e6, 2.4e9, &mod);
  }

  // A capture of count equal samples at rateHz around centreHz, with its signal description when
  // one is given.
  std::string WriteCapture(const char* name, int count, CJComplex value, double rateHz, double centreHz,
                           const CJModFileInfo* mod = nullptr) {
    const std::vector<CJComplex> samples(static_cast<std::size_t>(count), value);
    CJCArrayTD block;
    block.Set(samples.data(), count, rateHz, 0.0);
    block.SetCenterFreq(centreHz);
    CJIQBinFile writer;
    const std::string path = (tmp_.Path() / name).string();
    writer.SetFileName(path);
    if (mod != nullptr) writer.SetModFileInfo(*mod);
    writer.WriteToFile(block);
    return path;
  }

  // The input dialog's links to this fixture's threads, without a text-file dialog.
  CJInputForm::Links InputLinks() {
    return {[this] { return &engine_; }, [this] { return &dataManager_; }, [this] { ++fileInputSelections_; }, {}};
  }

  CapturedErrors errors_;
  TempFolder tmp_;
  RecordingWindowPort port_;
  PresetEngineThread engine_;
  CWMultiDataMgrThread dataManager_;
  OpenFileChooser chooser_;
  QWidget mainWindow_;
  int fileInputSelections_ = 0;
};

}  // namespace

// As a new user: Browse to the sample shows its header and description; Apply with the box checked
// selects file input and the PSK/QAM receiver, and hides the dialog.
TEST_F(InputDialogs, BrowseToTheSampleAndApplyItsSignalInformation) {
  CWKroInputDlg dialog(&mainWindow_, {}, InputLinks(), chooser_);
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Input File");
  EXPECT_EQ(dialog.txtFormat->count(), 7);
  chooser_.answer = WriteSample();
  dialog.browseButton->click();
  EXPECT_EQ(dialog.fileName->text().toStdString(), *chooser_.answer);
  EXPECT_EQ(dialog.totalTime->text(), "100");
  EXPECT_EQ(dialog.numPoints->text(), "100,000");
  EXPECT_EQ(dialog.sampleRate->text(), "1");
  EXPECT_EQ(dialog.centerFreq->text(), "2.4");
  ASSERT_EQ(dialog.modulation->count(), 4);
  EXPECT_EQ(dialog.modulation->item(0)->text(), "Modulation: QPSK");
  EXPECT_EQ(dialog.modulation->item(1)->text(), "Symbol rate: 100 ksym/sec");
  EXPECT_EQ(dialog.modulation->item(2)->text(), "Filter: Root Raised Cosine");
  EXPECT_EQ(dialog.modulation->item(3)->text(), "Filter Parameter: 0.35");
  SaveShotIfAsked(dialog, "InputFile");

  TypeInto(dialog.startTime, "2.5m");
  EXPECT_TRUE(dialog.useStartTime->isChecked());
  dialog.useSignalInfo->click();
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(fileInputSelections_, 1);
  EXPECT_EQ(engine_.ReceiversSelected(), std::vector<int>{RCVR_TYPE_PSK});
  EXPECT_DOUBLE_EQ(engine_.settings.fileStartTimeSec, 0.0025);
  EXPECT_EQ(engine_.psk.symbolType, 2);
  EXPECT_DOUBLE_EQ(engine_.psk.symbolRateSps, 100e3);
  EXPECT_TRUE(errors_.Take().empty());
}

// A name typed over the sample's shows its own header once it is complete: when the field is left,
// and with Enter, which also applies it.
TEST_F(InputDialogs, ATypedNameShowsItsOwnHeader) {
  CWKroInputDlg dialog(&mainWindow_, {}, InputLinks(), chooser_);
  dialog.ShowResident();
  chooser_.answer = WriteSample();
  dialog.browseButton->click();
  ASSERT_EQ(dialog.numPoints->text(), "100,000");
  const auto writeCapture = [this](const char* name, int samples, double rateHz) {
    return QString::fromStdString(WriteCapture(name, samples, CJComplex(0.1F, 0.1F), rateHz, 915e6));
  };

  TypeInto(dialog.fileName, writeCapture("left.iqbin", 2000, 4e6));
  EXPECT_EQ(dialog.numPoints->text(), "100,000") << "a name being typed is not read";
  emit dialog.fileName->editingFinished();
  EXPECT_EQ(dialog.numPoints->text(), "2,000");
  EXPECT_EQ(dialog.sampleRate->text(), "4");
  EXPECT_EQ(dialog.centerFreq->text(), "915");
  EXPECT_EQ(dialog.modulation->count(), 0);

  const QString entered = writeCapture("entered.iqbin", 3000, 2e6);
  TypeInto(dialog.fileName, entered);
  QTest::keyClick(dialog.fileName, Qt::Key_Return);
  EXPECT_EQ(dialog.numPoints->text(), "3,000");
  EXPECT_EQ(dialog.sampleRate->text(), "2");
  std::string applied;
  dataManager_.GetParam(applied, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(applied, entered.toStdString());
  EXPECT_TRUE(errors_.Take().empty());
}

// One value, one unit: a centre of 999,999,999.7 Hz reads "1 GHz" (not "1000 MHz"), a rate of
// 999,999.99999 samples/s "1 Msps", as the measured results write them.
TEST_F(InputDialogs, AValueThatWouldReadAThousandOfItsUnitReadsInTheNextOne) {
  CWKroInputDlg dialog(&mainWindow_, {}, InputLinks(), chooser_);
  dialog.ShowResident();
  chooser_.answer = WriteCapture("edge.iqbin", 1000, CJComplex(0.3F, -0.1F), 999999.99999, 999999999.7);
  dialog.browseButton->click();
  const CJFormState& state = dialog.Form().State();
  EXPECT_EQ(dialog.centerFreq->text(), "1");
  EXPECT_EQ(state.GetText(CJInputForm::kCenterFreqUnits), "GHz");
  EXPECT_EQ(dialog.sampleRate->text(), "1");
  EXPECT_EQ(state.GetText(CJInputForm::kSampleRateUnits), "Msps");
  QCoreApplication::processEvents();
  SaveShotIfAsked(dialog, "InputFileUnits");
}

// A path over 259 characters shows whole and is refused on Apply: the dialog stays with it, nothing is
// sent. A file that then cannot be described leaves no read-out of the sample beside its name.
TEST_F(InputDialogs, ALongPathIsShownWholeAndRefusedAndAFailedDescribeEmptiesTheReadOuts) {
  CWKroInputDlg dialog(&mainWindow_, {}, InputLinks(), chooser_);
  dialog.ShowResident();
  const std::filesystem::path deep = tmp_.Path() / std::string(150, 'd') / std::string(150, 'e');
  std::filesystem::create_directories(deep);
  const std::filesystem::path sample = WriteSample();
  std::filesystem::rename(sample, deep / sample.filename());
  chooser_.answer = (deep / sample.filename()).string();
  dialog.browseButton->click();
  EXPECT_EQ(dialog.fileName->text().toStdString(), *chooser_.answer);
  EXPECT_EQ(dialog.numPoints->text(), "100,000");
  dialog.useSignalInfo->click();
  dialog.applyButton->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_TRUE(errors_.WaitFor(1));
  const std::vector<CJError> reported = errors_.Take();
  ASSERT_EQ(reported.size(), 1U);
  EXPECT_EQ(reported[0].GetMessage(), "The field \"File Name\" holds " + std::to_string(chooser_.answer->size()) +
                                          " characters; it takes at most 259.");
  EXPECT_EQ(dialog.fileName->text().toStdString(), *chooser_.answer);
  EXPECT_EQ(fileInputSelections_, 0);
  EXPECT_TRUE(engine_.Sets().empty());

  chooser_.answer = (tmp_.Path() / "gone.iqbin").string();
  dialog.browseButton->click();
  ASSERT_TRUE(errors_.WaitFor(1));
  errors_.Take();
  EXPECT_EQ(dialog.numPoints->text(), "0");
  for (const QLineEdit* readOut : {dialog.sampleRate, dialog.centerFreq}) EXPECT_EQ(readOut->text(), "");
  EXPECT_EQ(dialog.modulation->count(), 0);
  SaveShotIfAsked(dialog, "InputFileFailedDescribe");
}

// Typing a rate checks the stage; Apply sends it.
TEST_F(InputDialogs, InputProcessingTypingChecksTheStage) {
  CWKroInputProcDlg dialog(&mainWindow_, {}, [this] { return &engine_; });
  dialog.ShowResident();
  EXPECT_EQ(dialog.windowTitle(), "Input Processing");
  EXPECT_EQ(dialog.passband->count(), 29);
  EXPECT_FALSE(dialog.decimate->isChecked());
  TypeInto(dialog.decimationRate, "4");
  EXPECT_TRUE(dialog.decimate->isChecked());
  SaveShotIfAsked(dialog, "InputProcessing");
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(engine_.inputProc.decimationOn);
  EXPECT_EQ(engine_.inputProc.decimationRate, 4);
  // The order of the stages, which the dialog does not show, stays as it was.
  EXPECT_FALSE(engine_.inputProc.freqShiftFirst);
}

// A text file: Apply runs the modal text-file dialog with what its layout lacks. An ADI DPG text file
// is asked for sample rate and centre frequency, and the Cancel keeps the input dialog open; its Apply
// writes the slot's numbers and lets the input dialog close. A generic csv capture opened next is asked
// for its centre frequency alone (its time column gives its rate), and is described at that frequency.
TEST_F(InputDialogs, TextFilesAskForWhatTheirLayoutLacks) {
  CWKroInputDlg dialog(
      &mainWindow_, {},
      CJInputForm::Links{[this] { return &engine_; }, [this] { return &dataManager_; }, {}, {}}, chooser_);
  dialog.ShowResident();
  const auto choose = [&dialog](int layout, const std::filesystem::path& file) {
    dialog.txtFormat->setCurrentIndex(layout);
    emit dialog.txtFormat->activated(layout);
    TypeInto(dialog.fileName, QString::fromStdString(file.string()));
  };
  struct Answer {
    bool apply = true;
    const char* sampleRate = nullptr;  // null: the row must be absent
    const char* centerFreq = nullptr;
    const char* shot = nullptr;
  };
  const auto answerTxtDialog = [](Answer answer) {
    QTimer::singleShot(0, [answer] {
      auto* txt = dynamic_cast<CWKroInputTxtDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(txt, nullptr);
      EXPECT_EQ(txt->windowTitle(), "Txt File Parameters");
      EXPECT_EQ(txt->sampleRate != nullptr, answer.sampleRate != nullptr);
      EXPECT_EQ(txt->normalize != nullptr, answer.sampleRate != nullptr);
      if (answer.shot != nullptr) SaveShotIfAsked(*txt, answer.shot);
      if (!answer.apply) {
        txt->cancelButton->click();
        return;
      }
      if (answer.sampleRate != nullptr) TypeInto(txt->sampleRate, answer.sampleRate);
      TypeInto(txt->centerFreq, answer.centerFreq);
      txt->applyButton->click();
    });
  };
  choose(3, tmp_.Path() / "dpg.txt");
  answerTxtDialog({false, "", nullptr, "TxtFileParameters"});
  dialog.applyButton->click();
  EXPECT_TRUE(dialog.isVisible());
  std::string name;
  dataManager_.GetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(name, "") << "Cancel sends nothing";
  answerTxtDialog({true, "2.5M", "2.4G"});
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  double rate = 0.0;
  dataManager_.GetParam(rate, DATAMGR_PARAM_TXT_SAMPLE_RATE, 0);
  EXPECT_DOUBLE_EQ(rate, 2.5e6);

  const std::filesystem::path csv = tmp_.Path() / "capture.csv";
  TempFolder::Write(csv, "Time,I,Q\n0,0.1,0.2\n0.5,0.3,0.4\n1.0,0.5,0.6\n");
  dialog.ShowResident();
  choose(6, csv);
  answerTxtDialog({true, nullptr, "915M", "TxtFileParametersCenterFrequency"});
  dialog.applyButton->click();
  EXPECT_FALSE(dialog.isVisible());
  CJDataFileInfo info;
  dataManager_.GetParam(info, DATAMGR_PARAM_IQ_FILE_INFO, 0);
  EXPECT_DOUBLE_EQ(info.sampleRateHz, 2.0);
  EXPECT_DOUBLE_EQ(info.centerFreqHz, 915e6);
  EXPECT_TRUE(errors_.Take().empty());
}

// A csv capture under another layout: Apply reports the message naming "Generic csv" and the dialog
// stays open with nothing sent.
TEST_F(InputDialogs, ACsvCaptureUnderAnotherLayoutIsRefused) {
  CWKroInputDlg dialog(
      &mainWindow_, {},
      CJInputForm::Links{[this] { return &engine_; }, [this] { return &dataManager_; }, {}, {}}, chooser_);
  dialog.ShowResident();
  dialog.txtFormat->setCurrentIndex(5);
  emit dialog.txtFormat->activated(5);
  TypeInto(dialog.fileName, QString::fromStdString((tmp_.Path() / "capture.csv").string()));
  dialog.applyButton->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_TRUE(errors_.WaitFor(1));
  const std::vector<CJError> reported = errors_.Take();
  ASSERT_EQ(reported.size(), 1U);
  const std::string& message = reported[0].GetMessage();
  EXPECT_NE(message.find("\"Generic csv: Time,I,Q\""), std::string::npos) << message;
  EXPECT_NE(message.find("\"Generic: Time I Q\""), std::string::npos) << message;
  std::string sent;
  dataManager_.GetParam(sent, DATAMGR_PARAM_IQ_FILE_NAME, 0);
  EXPECT_EQ(sent, "");
}
