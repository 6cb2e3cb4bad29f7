#include "app/forms/CJIIOBoardForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "app/forms/ParamStoreThread.h"
#include "app/forms/UnitFormatters.h"
#include "core/InstrParamIds.h"
#include "support/CapturedErrors.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

enum IIOBoardTestLayout { kAD936x, kAD937x, kADRV9009, kAD9081, kAD9082, kAD9467, kFMCDAQ2 };

class IIOBoardForm : public ::testing::Test {
 protected:
  IIOBoardForm() {
    manager_.Start(mainWindow_);
    manager_.Preset(IIO_PARAM_BASEBAND_DIR, folder_.Path().string());
  }

  // A form of the layout, shown with a stored record of every part marked.
  std::unique_ptr<CJIIOBoardForm> Shown(IIOBoardTestLayout layout, CJInstrIIOXcvrSettings stored) {
    stored.SetAllChanged(true);
    manager_.Preset(IIO_PARAM_SETTINGS, stored);
    auto form = std::make_unique<CJIIOBoardForm>(IIOBoardLayouts()[layout]);
    form->SetIIOManager(&manager_);
    form->OnShow();
    return form;
  }
  static CJInstrIIOXcvrSettings Stored(int model, int rateCode, int channel = 1) {
    CJInstrIIOXcvrSettings stored;
    stored.model.code = model;
    stored.rate.code = rateCode;
    stored.rcvr.channel = channel;
    stored.rcvr.centerFreqHz = 1e9;
    return stored;
  }
  // How many settings records the manager was sent.
  int Sets() {
    const auto served = manager_.Served();
    return static_cast<int>(
        std::count(served.begin(), served.end(), "iio set " + std::to_string(IIO_PARAM_SETTINGS)));
  }
  CJInstrIIOXcvrSettings Sent() { return manager_.Stored<CJInstrIIOXcvrSettings>(IIO_PARAM_SETTINGS); }
  // Chooses the item of text, as the user does.
  static void Choose(CJIIOBoardForm& form, int id, const std::string& text) {
    const auto& items = form.State().GetItems(id);
    const auto found = std::find(items.begin(), items.end(), text);
    ASSERT_NE(found, items.end()) << text;
    form.State().SetIndex(id, static_cast<int>(found - items.begin()));
    form.OnControlChanged(id);
  }

  CapturedErrors errors_;
  TempFolder folder_;
  RecordingWindowPort mainWindow_;
  ParamStoreThread manager_{"iio"};
};

}  // namespace

// A stored code that is not in the list shows the first preset and its rate and span.
TEST_F(IIOBoardForm, UnknownRateCodeShowsFirstPreset) {
  for (const int code : {0, 300}) {
    auto form = Shown(kAD936x, Stored(INSTR_FMCOMMS3, code));
    const CJIIOBoardLayout& layout = form->Layout();
    EXPECT_EQ(form->State().GetIndex(layout.configId), 0);
    EXPECT_EQ(form->State().GetItems(layout.configId)[0], "2 Msps");
    EXPECT_EQ(form->State().GetText(layout.sampleRateId), FormatSampleRateWithUnits(CJInstrADI::GetSampleRate(1)).value);
    EXPECT_EQ(form->State().GetText(layout.spanId), FormatFrequencyWithUnits(CJInstrADI::GetSpan(1)).value);
  }
  auto form = Shown(kADRV9009, Stored(INSTR_ADRV9009, 17));
  EXPECT_EQ(form->State().GetIndex(form->Layout().configId), 0);
  EXPECT_TRUE(errors_.Take().empty());
}

TEST_F(IIOBoardForm, Pluto2R2TRefusesRatesAbove3072Msps) {
  auto form = Shown(kAD936x, Stored(INSTR_PLUTO_2R2T, 1));
  const int config = form->Layout().configId;
  Choose(*form, config, "40 Msps");
  EXPECT_FALSE(form->OnApply());
  auto errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(),
            "The maximum sample rate for Pluto 2Rx 2Tx, is 30.72 Msps.\nPlease choose a lower sample rate "
            "configuration.");
  EXPECT_EQ(Sets(), 0);

  Choose(*form, config, "LTE 20: 30.72 Msps");
  EXPECT_TRUE(form->OnApply());
  EXPECT_EQ(Sent().rate.code, 12);

  Choose(*form, config, "User Defined");
  errors_.Take();  // the missing user filter file
  EXPECT_FALSE(form->OnApply());
  errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid filter / sample rate configuration.");
  EXPECT_EQ(Sets(), 1);
}

// Without the user filter file choosing "User Defined" reports the file, and Apply still sends 17;
// with it, both fields show its receive rate; an empty one is named as a file without rates.
TEST_F(IIOBoardForm, UserDefinedReadsTheUserFilterFile) {
  auto form = Shown(kAD936x, Stored(INSTR_FMCOMMS3, 1));
  const CJIIOBoardLayout& layout = form->Layout();
  Choose(*form, layout.configId, "User Defined");
  auto errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  const std::string file = (folder_.Path() / "AD9361_user.ftr").string();
  EXPECT_EQ(errors[0].GetMessage(), "Error opening baseband rate file \"" + file + "\".");
  EXPECT_TRUE(form->OnApply());
  EXPECT_EQ(Sent().rate.code, 17);

  std::ofstream(file) << "RX 3 GAIN 0 DEC 4\nTX 3 GAIN 0 INT 4\n"
                         "RTX 983040000 245760000 122880000 61440000 30720000 7680000\n"
                         "RRX 983040000 245760000 122880000 61440000 30720000 7680000\n"
                         "BWTX 5000000\nBWRX 5000000\n";
  form->OnControlChanged(layout.configId);
  EXPECT_EQ(form->State().GetText(layout.sampleRateId), FormatSampleRateWithUnits(7.68e6).value);
  EXPECT_EQ(form->State().GetText(layout.spanId), FormatFrequencyWithUnits(7.68e6).value);
  EXPECT_TRUE(errors_.Take().empty());

  std::ofstream(file, std::ios::trunc).close();
  form->OnControlChanged(layout.configId);
  errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), "The baseband rate file \"" + file + "\" holds no rates.");
  EXPECT_EQ(errors[0].GetCallStack(), "CJInstrIIOXcvr::ParseUserRateFile\nCWKroInstrRcvrAD936XDlg::DisplayFilterConfig\n"
                                      "CWKroInstrRcvrAD936XDlg::OnFilterConfigChange\n");
}

TEST_F(IIOBoardForm, CenterFrequencyRoundTripsInGHz) {
  auto form = Shown(kAD936x, Stored(INSTR_FMCOMMS3, 1));
  const CJIIOBoardLayout& layout = form->Layout();
  form->State().SetText(layout.centerFreqId, "2.4");
  form->State().SetIndex(layout.gainModeId, 1);
  ASSERT_TRUE(form->OnApply());
  CJInstrIIOXcvrSettings sent = Sent();
  EXPECT_DOUBLE_EQ(sent.rcvr.centerFreqHz, 2.4e9);
  EXPECT_EQ(sent.rcvr.gainControlMode, GAIN_CONTROL_AUTOMATIC);
  EXPECT_TRUE(sent.rcvr.changed && sent.rate.changed);
  EXPECT_FALSE(sent.model.changed || sent.xmtr.changed || sent.connection.changed);

  auto again = Shown(kAD936x, sent);
  EXPECT_EQ(again->State().GetText(layout.centerFreqId), "2.400000");
  EXPECT_STREQ(again->State().Units(layout.freqUnitsId).GetLabel(), "GHz");
  sent.rcvr.centerFreqHz = 433.92e6;
  again = Shown(kAD936x, sent);
  EXPECT_EQ(again->State().GetText(layout.centerFreqId), "433.920");
}

// The receiver part travels whole: what a board's dialog has no control for (the gain adjustment and
// the port; the converter boards' centre frequency and gain mode) keeps the manager's value, and so
// does a centre frequency shown to the kilohertz that the user leaves as shown.
TEST_F(IIOBoardForm, ApplyKeepsWhatTheDialogDoesNotShowOrTheUserLeft) {
  struct Case {
    IIOBoardTestLayout layout;
    int model;
    int rateCode;
    int channel;
  };
  for (const Case& c : {Case{kAD936x, INSTR_FMCOMMS3, 1, 2}, Case{kAD9081, INSTR_AD9081, RATE_AD9081_250MSPS, 0}}) {
    CJInstrIIOXcvrSettings stored = Stored(c.model, c.rateCode, c.channel);
    stored.rcvr.centerFreqHz = 2400000123.4;
    stored.rcvr.gainControlMode = GAIN_CONTROL_AUTOMATIC;
    stored.rcvr.gainAdjdB = -1.5F;
    stored.rcvr.port = 2;
    auto form = Shown(c.layout, stored);
    ASSERT_TRUE(form->OnApply()) << form->Layout().className;
    CJInstrIIOXcvrSettings::RcvrPart sent = Sent().rcvr;
    sent.changed = false;
    EXPECT_EQ(sent, stored.rcvr) << form->Layout().className;
  }
  EXPECT_TRUE(errors_.Take().empty());
}

// Each member sends the channel code of its list and shows it again; the AD9467 also marks its
// transmitter, with channel 0. A stored channel not in the list shows the first entry.
TEST_F(IIOBoardForm, ChannelsRoundTripPerMember) {
  struct Case {
    IIOBoardTestLayout layout;
    std::string text;
    int channel;
    int rateCode;
  };
  const Case cases[] = {{kAD9081, "ADC 2", 2, RATE_AD9081_250MSPS}, {kFMCDAQ2, "ADC 2", 1, RATE_FMCDAQ2_500MSPS},
                        {kAD9467, "Amp In", 2, RATE_AD9467_250MSPS}, {kAD9082, "ADC 1", 1, RATE_AD9082_1P5GSPS},
                        {kAD937x, "2", 2, 100},                      {kADRV9009, "2", 2, 200}};
  for (const Case& c : cases) {
    auto form = Shown(c.layout, Stored(INSTR_AD9081, 0, 9));
    const CJIIOBoardLayout& layout = form->Layout();
    EXPECT_EQ(form->State().GetIndex(layout.channelId), 0) << layout.className;
    Choose(*form, layout.channelId, c.text);
    ASSERT_TRUE(form->OnApply()) << layout.className;
    const CJInstrIIOXcvrSettings sent = Sent();
    EXPECT_EQ(sent.rcvr.channel, c.channel) << layout.className;
    EXPECT_EQ(sent.rate.code, c.rateCode) << layout.className;
    EXPECT_EQ(sent.xmtr.changed, c.layout == kAD9467) << layout.className;
    EXPECT_EQ(sent.xmtr.channel, 0);
    auto again = Shown(c.layout, sent);
    EXPECT_EQ(again->State().GetItems(layout.channelId)[again->State().GetIndex(layout.channelId)], c.text);
  }
  EXPECT_TRUE(errors_.Take().empty());
}

TEST_F(IIOBoardForm, NumberThatDoesNotParseSendsNothing) {
  auto form = Shown(kAD936x, Stored(INSTR_FMCOMMS3, 1));
  form->State().SetText(form->Layout().numSamplesId, "many");
  EXPECT_FALSE(form->OnApply());
  auto errors = errors_.Take();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].GetMessage(), "Invalid number in the field \"Number of samples\": it takes a whole number.");
  EXPECT_EQ(Sets(), 0);
}
