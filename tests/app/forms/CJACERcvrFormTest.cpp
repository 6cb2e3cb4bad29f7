#include "app/forms/CJACERcvrForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/forms/ParamStoreThread.h"
#include "core/InstrParamIds.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"

namespace {

class ACERcvrForm : public ::testing::Test {
 protected:
  ACERcvrForm() {
    manager_.Start(mainWindow_);
    adrv9040_.SetACEManager(&manager_);
    ad908x_.SetACEManager(&manager_);
  }

  // Takes the record by value, so the caller's copy stays unmarked and can be reused. Every
  // changed flag is set in the preset, so a flag found false after Apply was cleared by the form.
  void ShowStored(CJACERcvrForm& form, CWInstrACEXcvrSettings stored) {
    stored.SetAllChanged(true);
    manager_.Preset(IIO_PARAM_SETTINGS, stored);
    form.OnShow();
  }
  // Compares by label, not position. The index is not range checked, so a channel must be
  // selected.
  static std::string Chosen(CJACERcvrForm& form) {
    return form.State().GetItems(form.ChannelId())[form.State().GetIndex(form.ChannelId())];
  }
  // Counts log lines that match exactly; the "ace" prefix is the name given to manager_ below, and
  // the two must agree.
  int Sets() {
    const auto served = manager_.Served();
    return static_cast<int>(std::count(served.begin(), served.end(), "ace set " + std::to_string(IIO_PARAM_SETTINGS)));
  }
  CWInstrACEXcvrSettings Sent() { return manager_.Stored<CWInstrACEXcvrSettings>(IIO_PARAM_SETTINGS); }

  CapturedErrors errors_;
  RecordingWindowPort mainWindow_;
  ParamStoreThread manager_{"ace"};
  CJACERcvrForm adrv9040_{CJACERcvrForm::Board::ADRV9040};
  CJACERcvrForm ad908x_{CJACERcvrForm::Board::AD908x};
};

}  // namespace

TEST_F(ACERcvrForm, ObservationChannelRoundTripsAndOutOfRangeShowsFirst) {
  CWInstrACEXcvrSettings stored;
  ShowStored(adrv9040_, stored);
  EXPECT_EQ(adrv9040_.State().GetText(CJACERcvrForm::kADRV9040FileDelay), "10.000");
  EXPECT_EQ(adrv9040_.State().GetText(CJACERcvrForm::kADRV9040GainAdj), "0.00");
  // Entry 9 is sent as channel 1 with the observation flag set, and comes back as ORx1.
  adrv9040_.State().SetIndex(CJACERcvrForm::kADRV9040Channel, 9);
  adrv9040_.State().SetText(CJACERcvrForm::kADRV9040GainAdj, "-3.5");
  ASSERT_TRUE(adrv9040_.OnApply());
  CWInstrACEXcvrSettings sent = Sent();
  EXPECT_EQ(sent.rcvr.channel, 1);
  EXPECT_TRUE(sent.rcvr.isObservation);
  EXPECT_FLOAT_EQ(sent.rcvr.gainAdjdB, -3.5F);
  EXPECT_TRUE(sent.rcvr.changed);
  EXPECT_FALSE(sent.model.changed || sent.connection.changed || sent.directories.changed || sent.rate.changed);
  ShowStored(adrv9040_, sent);
  EXPECT_EQ(Chosen(adrv9040_), "ORx1");

  // An unknown channel falls back to the first one of its own kind: observation channel 5 shows
  // ORx0, and plain channel 9 shows Rx0.
  stored.rcvr.isObservation = true;
  stored.rcvr.channel = 5;
  ShowStored(adrv9040_, stored);
  EXPECT_EQ(Chosen(adrv9040_), "ORx0");
  stored.rcvr.isObservation = false;
  stored.rcvr.channel = 9;
  ShowStored(adrv9040_, stored);
  EXPECT_EQ(Chosen(adrv9040_), "Rx0");
  EXPECT_TRUE(errors_.Take().empty());
}

// Trailing text is ignored and leading blanks are skipped, so "2.5x" reads as 2.5 and " 250" as
// 250, while "abc" and "dB" have no number to start with and are refused.
TEST_F(ACERcvrForm, NumbersReadAsTheirLeadingNumber) {
  ShowStored(adrv9040_, CWInstrACEXcvrSettings{});
  adrv9040_.State().SetText(CJACERcvrForm::kADRV9040FileDelay, "abc");
  EXPECT_FALSE(adrv9040_.OnApply());
  auto errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid value for file delay.");
  adrv9040_.State().SetText(CJACERcvrForm::kADRV9040FileDelay, "2.5x");
  adrv9040_.State().SetText(CJACERcvrForm::kADRV9040GainAdj, "dB");
  EXPECT_FALSE(adrv9040_.OnApply());
  errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid value for gain adjustment.");
  // Neither refused Apply may send anything, including the one whose file delay was good.
  EXPECT_EQ(Sets(), 0);
  adrv9040_.State().SetText(CJACERcvrForm::kADRV9040GainAdj, " 250");
  ASSERT_TRUE(adrv9040_.OnApply());
  // The delay was typed before the second refusal, so this also shows that a refusal leaves the
  // fields alone.
  EXPECT_FLOAT_EQ(Sent().rcvr.fileDelaySec, 2.5F);
  EXPECT_FLOAT_EQ(Sent().rcvr.gainAdjdB, 250.0F);
}

// The receiver part travels whole: an AD908x Apply keeps the ADRV9040-only fields as the manager holds
// them.
TEST_F(ACERcvrForm, AD908xApplyKeepsTheADRV9040Fields) {
  CWInstrACEXcvrSettings stored;
  stored.rcvr.rescale = false;
  stored.rcvr.channel = 7;
  ShowStored(ad908x_, stored);
  // Stored channel 7 is not offered for this board, so the first entry is shown instead.
  EXPECT_EQ(Chosen(ad908x_), "0");
  ad908x_.State().SetIndex(CJACERcvrForm::kAD908xChannel, 3);
  ASSERT_TRUE(ad908x_.OnApply());
  EXPECT_FALSE(Sent().rcvr.rescale);
  EXPECT_EQ(Sent().rcvr.channel, 3);
}
